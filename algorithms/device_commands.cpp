#include "algorithms/device_commands.h"

#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "algorithms/socket_check.h"
#include "algorithms/verify_device.h"
#include "engine/buffer_commands.h"
#include "engine/command_frame.h"
#include "engine/scans.h"

namespace algorithms {

namespace {

using engine::BufferUse;
using platform::Control;

// BeginCommand, then the address window: one that runs past the buffer is refused before the
// chip is touched (a box naming the window, the status line red). True when it fits.
bool Begin(engine::Session& s, BufferUse use) {
    engine::BeginCommand(s);
    const auto refusal = engine::WindowPastBuffer(s, use);
    if (!refusal) return true;
    s.engine.CheckPassed = 0;
    s.link.FailureMarker = 1;
    s.window().message(*refusal);
    return false;
}

// The socket check; true when the command may go on. A failed check is a failed command: the
// status line ends red, not in the colour of success.
bool SocketPassed(engine::Session& s) {
    SocketCheck(s);
    if (s.engine.CheckPassed != 1) s.link.FailureMarker = 1;
    return s.engine.CheckPassed == 1;
}

bool Start(engine::Session& s, BufferUse use) { return Begin(s, use) && SocketPassed(s); }

void Announce(engine::Session& s, const char* status) {
    s.window().setEnabled(Control::ProgressButton, true);
    s.window().setCaption(Control::StatusLine, status);
}

// A read-only scan that found nothing wrong proves nothing on a board that stopped answering
// half way (its reads all come back FF): the scan's verdict stands only when the programmer
// still answers at its end.
void CheckTheProgrammerAfterAPass(engine::Session& s) {
    if (s.link.FailureMarker != 0 || engine::CommandStopped(s)) return;
    if (!engine::ProgrammerStillAnswers(s))
        s.window().setCaption(Control::StatusLine, engine::ProgrammerGoneStatus);
}

}  // namespace

void BlankCheckCommand(engine::Session& s) {
    if (Start(s, BufferUse::None)) {
        Announce(s, "Checking to see if Device is erased....");
        engine::BlankCheckScan(s);
        CheckTheProgrammerAfterAPass(s);
    }
    engine::EndCommand(s);
}

void VerifyCommand(engine::Session& s) {
    if (Start(s, BufferUse::ByBufferIndex)) VerifyDevice(s);  // opens and closes a frame of its own
    engine::EndCommand(s);
}

void MoveCommand(engine::Session& s) {
    if (Start(s, BufferUse::ByBufferIndex)) {
        Announce(s, "Moving Device to Buffer....");
        engine::ReadIntoBuffer(s);
        CheckTheProgrammerAfterAPass(s);
        // The checksum (which also marks the buffer loaded) runs in a frame of its own, which
        // clears the marks: a move that could not store every byte, or was stopped, stays
        // marked for the command's end.
        const bool failed = s.link.FailureMarker != 0;
        const bool stopped = s.engine.Stopped;
        engine::ShowChecksum(s);
        if (failed) s.link.FailureMarker = 1;
        s.engine.Stopped = stopped;
    }
    engine::EndCommand(s);
}

void CompareCommand(engine::Session& s) {
    if (Start(s, BufferUse::ByAddress)) {
        Announce(s, "Comparing Device for Re-Progamablity....");
        engine::CompareForReprogram(s);
    }
    engine::EndCommand(s);
}

void ProgramCommand(engine::Session& s) {
    if (!Begin(s, BufferUse::ByBufferIndex)) {
        engine::EndCommand(s);
        return;
    }
    SocketPassed(s);  // a failed check still asks about an unloaded buffer, then does nothing
    if (s.image.BufferLoaded == 0 &&
        !s.window().confirm(UnloadedBufferQuestion, platform::BoxPlace::UnloadedBuffer))
        s.engine.CheckPassed = 0;
    if (s.engine.CheckPassed == 1) {
        qlink::RaisePriority(s.link);
        Announce(s, "Programming Device from Buffer....");
        ProgramDevice(s);
        qlink::LowerPriority(s.link);
        // A stop during programming (Quit, the window's close) ends the command: ProgramDevice
        // leaves CheckPassed 0, and no verify runs.
        if (s.options.AutoVerify == 1 && s.engine.CheckPassed == 1 && !s.engine.Stopped) VerifyDevice(s);
    }
    engine::EndCommand(s);
}

// The Quit button stays disabled: an erase is not interrupted half way.
void EraseCommand(engine::Session& s) {
    if (Start(s, BufferUse::None)) {
        EraseDevice(s);
        s.window().setCaption(Control::StatusLine, s.link.FailureMarker == 1 ? EraseFailedText : ErasedText);
    }
    engine::EndCommand(s);
}

}  // namespace algorithms
