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
using platform::Phase;

// BeginCommand, then the address window: one that runs past the buffer is refused before the
// chip is touched (a box naming the window, the status line red). True when it fits.
bool Begin(engine::Session& s, BufferUse use) {
    engine::BeginCommand(s);
    const auto refusal = engine::WindowPastBuffer(s, use);
    if (!refusal) return true;
    s.engine.CheckPassed = 0;
    s.window().warning(*refusal);
    engine::ShowFailure(s, *refusal);
    return false;
}

// The socket check; true when the command may go on. A failed check is a failed command: the
// status line ends red with the check's own text, not an earlier text in the colour of success.
bool SocketPassed(engine::Session& s) {
    SocketCheck(s);
    if (s.engine.CheckPassed != 1) engine::ShowFailure(s, SocketFailedText);
    return s.engine.CheckPassed == 1;
}

bool Start(engine::Session& s, BufferUse use) { return Begin(s, use) && SocketPassed(s); }

void Announce(engine::Session& s, Phase phase, const char* status) {
    s.window().setEnabled(Control::ProgressButton, true);
    engine::ShowWorking(s, phase, status);
}

// A read-only scan that found nothing wrong proves nothing on a board that stopped answering
// half way (its reads all come back FF): the scan's verdict stands only when the programmer
// still answers at its end.
void CheckTheProgrammerAfterAPass(engine::Session& s) {
    if (s.link.FailureMarker != 0 || engine::CommandStopped(s)) return;
    if (!engine::ProgrammerStillAnswers(s)) engine::ShowFailure(s, engine::ProgrammerGoneStatus);
}

}  // namespace

void BlankCheckCommand(engine::Session& s) {
    if (Start(s, BufferUse::None)) {
        Announce(s, Phase::Blank, "Checking to see if Device is erased....");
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
        Announce(s, Phase::Read, "Moving Device to Buffer....");
        engine::ReadIntoBuffer(s);
        CheckTheProgrammerAfterAPass(s);
        // The checksum (which also marks the buffer loaded) runs in a frame of its own, which
        // clears the marks: a move that could not store every byte, or was stopped, stays
        // marked for the command's end.
        const bool failed = s.link.FailureMarker != 0;
        const bool stopped = s.engine.Stopped;
        const int32_t reached = s.engine.AddressInWork;
        engine::ShowChecksum(s);
        if (failed) s.link.FailureMarker = 1;
        s.engine.Stopped = stopped;
        s.engine.AddressInWork = reached;
    }
    engine::EndCommand(s);
}

void CompareCommand(engine::Session& s) {
    if (Start(s, BufferUse::ByAddress)) {
        Announce(s, Phase::Compare, "Comparing Device for Re-Progamablity....");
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
        // With Auto Verify the command is two passes over the window, shown as one run.
        s.engine.Passes = s.options.AutoVerify == 1 ? 2 : 1;
        s.engine.Pass = 0;
        Announce(s, Phase::Program, "Programming Device from Buffer....");
        ProgramDevice(s);
        qlink::LowerPriority(s.link);
        // A stop during programming (Quit, the window's close) ends the command: ProgramDevice
        // leaves CheckPassed 0, and no verify runs.
        if (s.options.AutoVerify == 1 && s.engine.CheckPassed == 1 && !s.engine.Stopped) {
            s.engine.Pass = 1;
            VerifyDevice(s);
        }
        s.engine.Pass = 0;
        s.engine.Passes = 1;
    }
    engine::EndCommand(s);
}

// The Quit button stays disabled: an erase is not interrupted half way.
void EraseCommand(engine::Session& s) {
    if (Start(s, BufferUse::None)) {
        EraseDevice(s);
        if (s.link.FailureMarker == 1)
            engine::ShowFailure(s, EraseFailedText);
        else
            engine::ShowStatus(s, platform::StatusKind::Done, ErasedText);
    }
    engine::EndCommand(s);
}

}  // namespace algorithms
