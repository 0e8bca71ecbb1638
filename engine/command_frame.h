#pragma once
// The frame around every command: the per-command reset, the core side of BeginCommand and
// EndCommand (the widget side is Window::commandStarted/commandEnded), the progress caption and
// the display of the address window.

#include <cstdint>
#include <string>

#include "engine/session.h"
#include "image/quit_codes.h"

namespace engine {

// Safe state, counters from the address window, page cache emptied, stop code cleared,
// DelayMultiplier back to 1, sector byte counter cleared.
void ResetOperation(Session& session);

// The progress caption for `address`: "&Quit = 00100" on quarndesk's Quit button, the bare
// "00100" on quarnbatch's address box.
std::string ProgressCaption(qlink::Variant variant, int32_t address);
// Shows CurrentAddress on the progress control.
void ShowProgress(Session& session);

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

}  // namespace engine
