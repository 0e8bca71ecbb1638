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

using platform::Control;

// BeginCommand and the socket check; true when the command may go on.
bool Start(engine::Session& s) {
    engine::BeginCommand(s);
    SocketCheck(s);
    return s.engine.CheckPassed == 1;
}

void Announce(engine::Session& s, const char* status) {
    s.window().setEnabled(Control::ProgressButton, true);
    s.window().setCaption(Control::StatusLine, status);
}

}  // namespace

void BlankCheckCommand(engine::Session& s) {
    if (Start(s)) {
        Announce(s, "Checking to see if Device is erased....");
        engine::BlankCheckScan(s);
    }
    engine::EndCommand(s);
}

void VerifyCommand(engine::Session& s) {
    if (Start(s)) VerifyDevice(s);  // opens and closes a frame of its own
    engine::EndCommand(s);
}

void MoveCommand(engine::Session& s) {
    if (Start(s)) {
        Announce(s, "Moving Device to Buffer....");
        engine::ReadIntoBuffer(s);
        engine::ShowChecksum(s);  // also marks the buffer loaded
    }
    engine::EndCommand(s);
}

void CompareCommand(engine::Session& s) {
    if (Start(s)) {
        Announce(s, "Comparing Device for Re-Progamablity....");
        engine::CompareForReprogram(s);
    }
    engine::EndCommand(s);
}

void ProgramCommand(engine::Session& s) {
    Start(s);
    if (s.image.BufferLoaded == 0 && !s.window().confirm(UnloadedBufferQuestion, platform::ScreenPos{375, 300})) s.engine.CheckPassed = 0;
    if (s.engine.CheckPassed == 1) {
        qlink::RaisePriority(s.link);
        Announce(s, "Programming Device from Buffer....");
        ProgramDevice(s);
        qlink::LowerPriority(s.link);
        if (s.options.AutoVerify == 1 && s.engine.CheckPassed == 1) VerifyDevice(s);
    }
    engine::EndCommand(s);
}

// The Quit button stays disabled: an erase is not interrupted half way.
void EraseCommand(engine::Session& s) {
    if (Start(s)) {
        EraseDevice(s);
        s.window().setCaption(Control::StatusLine, s.link.FailureMarker == 1 ? EraseFailedText : ErasedText);
    }
    engine::EndCommand(s);
}

}  // namespace algorithms
