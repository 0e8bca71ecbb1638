#pragma once
// The frame around every command: the per-command reset, the core side of BeginCommand and
// EndCommand (the widget side is Window::commandStarted/commandEnded), the progress caption and
// the display of the address window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/session.h"
#include "image/quit_codes.h"

namespace engine {

// Safe state, counters from the address window, page cache emptied, stop code cleared,
// DelayMultiplier back to 1, sector byte counter cleared.
void ResetOperation(Session& session);

// The progress caption for `address`: "&Quit = 00100" on quarndesk's Quit button, the bare
// "00100" on quarnbatch's address box.
std::string ProgressCaption(qlink::Variant variant, int32_t address);
// Shows CurrentAddress on the progress control, and tells the window the progress of the
// step in hand.
void ShowProgress(Session& session);

// The status line: `text`, of `kind`. A Working status names the step (`phase`) that the
// progress then counts.
void ShowStatus(Session& session, platform::StatusKind kind, std::string_view text);
void ShowWorking(Session& session, platform::Phase phase, std::string_view text);
// A failure: the failure marker set, and the failure's own text on the status line.
void ShowFailure(Session& session, std::string_view text);

// The status of a stopped command: how far it got.
std::string StoppedText(int32_t address);

void BeginCommand(Session& session);
void EndCommand(Session& session);

// Clamp the window (DeviceStart not above DeviceEnd, BufferStart not above 0xFFFFF), show the
// six captions, then EndCommand.
void ShowAddressWindow(Session& session);

// Quit_Func_ButClick: stop the running loop after the address in hand.
inline constexpr int32_t QuitByUser = image::QuitByUser;
void RequestQuit(Session& session);
// A stop while a device command runs (the Quit button, the window's close, a stop signal): the
// loop stops after the address in hand, and the command counts as stopped until the next
// BeginCommand: no further step (the verify after programming) runs, and every EndCommand
// marks the failure, after the command has chosen its own status text, so the status line
// ends red. Takes no messages: safe inside a close.
void StopCommand(Session& session);
// Whether the command in hand has been stopped from outside: StopCommand, or a stop code of
// the Quit button or a port failure still standing. A stopped command has failed, whatever its
// last location gave, and no later step of it may run.
bool CommandStopped(const Session& session);

// Which buffer positions a device command takes from the address window: none (blank check,
// erase), BufferStart on for DeviceStart..DeviceEnd (program, verify, move), or the device
// addresses themselves (the reprogram check). quarndesk's word lanes double them.
enum class BufferUse { None, ByBufferIndex, ByAddress };
// The window of a device command must keep every device address inside the largest part's
// range (the buffer's size) and every buffer position it uses inside the buffer; otherwise the
// command must not start: a Device End mistyped as 7FFFFFF would walk the chip's address lines
// far past any part, and the buffer has no place for those bytes. Returns the refusal, naming
// the window, or nothing when the window fits.
std::optional<std::string> WindowPastBuffer(const Session& session, BufferUse use);

}  // namespace engine
