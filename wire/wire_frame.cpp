/*
 * Wraps each quarnwire command in a frame. BeginCommand resets the counters from DeviceStart and
 * DeviceEnd, disables all three button groups and shows the address panel. EndCommand reports the
 * outcome, re-enables the buttons and resets again. Between the two, a command steps with
 * NextAddress, which raises QuitRequested once LastAddress is passed, while QuitClick sets it to
 * StopQuit. The link's FailureMarker, cleared at the start, decides between Done and Failed and
 * sets the status colour.
 */
#include "wire/wire_frame.h"

#include <algorithm>
#include <string>

#include "image/checksum.h"
#include "wire/rom_search.h"
#include "wire/wire_text.h"

namespace wire {

std::string WireDifferenceLine(const platform::Difference& d) {
    return Hex(static_cast<uint32_t>(d.address), 4) + " EXPECTED-" + Hex(d.expected, 2) + " FOUND-" +
           Hex(d.found, 2);
}

void ResetOperation(WireSession& s) {
    qlink::SetSafeState(s.link);
    s.image.CurrentAddress = s.image.DeviceStart;
    s.state.LastAddress = s.image.DeviceEnd;
    s.image.QuitRequested = 0;
    s.state.RetryCount = 0;
    s.image.BufferIndex = 0;
}

void NextAddress(WireSession& s) {
    // For example, with LastAddress 0x7F, the call made at 0x7F sets QuitRequested to 1 and moves
    // CurrentAddress to 0x80, so a loop that tests QuitRequested stops after 0x7F.
    if (s.image.CurrentAddress >= s.state.LastAddress) s.image.QuitRequested += 1;
    s.image.CurrentAddress += 1;
    s.image.BufferIndex += 1;
}

std::string QuitCaption(const WireSession& s) {
    return "&Quit = " + Hex(static_cast<uint32_t>(s.image.CurrentAddress), 5);
}

void ShowProgress(WireSession& s) {
    // The total counts both ends: DeviceStart 0 and LastAddress 0x7F give 128. Done is clamped, so
    // CurrentAddress 0x80 after the last step shows 128 of 128.
    const int64_t total = int64_t{s.state.LastAddress} - s.image.DeviceStart + 1;
    if (total <= 0) return;
    const int64_t done = std::clamp<int64_t>(int64_t{s.image.CurrentAddress} - s.image.DeviceStart, 0, total);
    s.view.progress({platform::Phase::None, static_cast<uint64_t>(done), static_cast<uint64_t>(total),
                     s.image.CurrentAddress, 0, 1});
}

void BeginCommand(WireSession& s) {
    ResetOperation(s);
    s.view.setGroupEnabled(ButtonGroup::Quit, false);
    s.view.setGroupEnabled(ButtonGroup::DeviceCommands, false);
    s.view.setGroupEnabled(ButtonGroup::BufferCommands, false);
    s.view.setVisible(platform::Control::Log, false);
    s.view.setVisible(platform::Control::AddressPanel, true);
    s.view.setStatusColour(StatusColour::Yellow);
    // Cleared after the reset, so only failures marked from here on colour the status line red.
    s.link.FailureMarker = 0;
    s.view.setCaption(platform::Control::ProgressButton, QuitCaption(s));
    s.view.commandStarted();
    ShowProgress(s);
    s.view.processMessages();
}

// Reads that never matched their CRC while the commands go by Skip ROM: two parts answering at
// once garble each other's answers, and only a search can tell that from noise. Said when it
// finds more than one part (nothing changes for one part alone).
static void explainSpoiledReads(WireSession& s) {
    auto& st = s.state;
    const bool spoiled = st.ReadSpoiled;
    st.ReadSpoiled = false;
    if (!spoiled || st.Rom || st.DevicePresent != 1 || st.PartLost || s.image.QuitRequested == StopQuit)
        return;
    // The command's own stop code is saved and cleared so the search is not cut short, then
    // restored so EndCommand still sees it.
    const int32_t stop = s.image.QuitRequested;
    s.image.QuitRequested = 0;  // the search walks every branch
    const LineSearch found = SearchRoms(s);
    s.image.QuitRequested = stop;
    if (found.roms.size() <= 1) return;
    s.view.addLog(
        std::to_string(found.roms.size()) + " Devices Answer on the Line: Choose One with Find Parts...",
        platform::LogEnd::Bottom);
    s.view.setVisible(platform::Control::Log, true);
}

void EndCommand(WireSession& s) {
    explainSpoiledReads(s);
    // How the command ended; a Quit stops a scan at the page in work, which it names.
    platform::Outcome outcome;
    if (s.image.QuitRequested == StopQuit) {
        outcome.kind = platform::StatusKind::Stopped;
        outcome.stoppedAt = s.image.CurrentAddress;
    } else {
        outcome.kind = s.link.FailureMarker == 0 ? platform::StatusKind::Done : platform::StatusKind::Failed;
    }
    s.view.outcome(outcome);
    // The device commands come back only when a programmer was found; the buffer commands are
    // enabled in every case.
    if (s.link.ProgrammerFound > 0) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        s.view.setGroupEnabled(ButtonGroup::DeviceCommands, true);
    }
    s.view.setGroupEnabled(ButtonGroup::BufferCommands, true);
    s.view.commandEnded();  // hides FillBox and Fill_Edit
    s.view.setVisible(platform::Control::AddressPanel, true);
    s.view.setCaption(platform::Control::ProgressButton, QuitCaption(s));
    ShowProgress(s);
    s.view.setStatusColour(s.link.FailureMarker == 0 ? StatusColour::Lime : StatusColour::Red);
    qlink::LowerPriority(s.link);
    // The reset comes after the caption and progress are shown, so those still show where this
    // command stopped.
    ResetOperation(s);
    s.view.processMessages();
}

void QuitClick(WireSession& s) {
    // Only sets the stop code. A running command sees it at its next check, and EndCommand then
    // reports Stopped at CurrentAddress.
    s.image.QuitRequested = StopQuit;
    s.view.processMessages();
}

void ShowChecksum(WireSession& s) {
    s.view.setCaption(platform::Control::ChecksumButton,
                      image::WireChecksumCaption(image::WireChecksum(s.image)));
}

void ChecksumClick(WireSession& s) {
    BeginCommand(s);
    ShowChecksum(s);
    EndCommand(s);
}

}  // namespace wire
