#include "batch/device_commands.h"

#include <string>

#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "algorithms/socket_check.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/scans.h"
#include "engine/voltage.h"

namespace batch {

namespace {

constexpr const char* ProgrammedText = "Device is Programmed....";
constexpr const char* NotProgrammedText = "Device DID NOT Program....";

void log(engine::Session& session, const std::string& line) {
    session.window().addLog(line, platform::LogEnd::Top);
}

// A refusal: the log and standard error.
void refuse(engine::Session& session, const std::string& line) { session.window().message(line); }

enum class Needs { Chip, ChipAndBuffer, ChipBufferAndDevice, ChipAndDevice };

// Whether the command may touch the programmer at all; says why not.
bool Ready(engine::Session& session, const BatchState& state, Needs needs) {
    const auto& link = session.link;
    if (link.ProgrammerFound <= qlink::NotFound) {
        refuse(session, NoProgrammerText);
        return false;
    }
    if (link.PortClosed) {
        refuse(session, PortReleasedText);
        return false;
    }
    if (needs == Needs::ChipAndBuffer || needs == Needs::ChipBufferAndDevice) {
        // The buffer positions run from BufferStart for DeviceStart..DeviceEnd.
        const auto& image = session.image;
        const int64_t last = int64_t{image.BufferStart} + (int64_t{image.DeviceEnd} - image.DeviceStart);
        if (image.BufferStart < 0 || last >= int64_t{image.size()}) {
            refuse(session, PastBufferText);
            return false;
        }
    }
    if (needs == Needs::ChipAndDevice || needs == Needs::ChipBufferAndDevice) {
        if (!state.DeviceSelected) {
            refuse(session, NoDeviceLineText);
            return false;
        }
        if (state.DeviceWithoutRow) {
            refuse(session, UnknownDevicePrefix + std::to_string(engine::Code(session.device.FamilyCode)) +
                                ", Command Not Carried Out....");
            return false;
        }
        if (session.device.FamilyCode == engine::Family::None) {
            refuse(session, NoDeviceText);
            return false;
        }
    }
    return true;
}

// The socket check every device command begins with; true when the command may go on.
bool SocketPassed(engine::Session& session) {
    algorithms::SocketCheck(session);
    return session.engine.CheckPassed != 0;
}

// True, with the line that says so, when a stop arrived: the command then counts as failed.
// Asked after the socket check (whose closing reset clears the quit request) and after the
// command's own steps.
bool Stopped(engine::Session& session, const BatchState& state) {
    if (!state.StopRequested) return false;
    refuse(session, StoppedText);
    return true;
}

}  // namespace

bool BlankCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, Needs::Chip) || !SocketPassed(session) || Stopped(session, state))
        return false;
    return engine::BatchBlankCheck(session) && !Stopped(session, state);
}

bool VerifyCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, Needs::ChipAndBuffer) || !SocketPassed(session) || Stopped(session, state))
        return false;
    return engine::BatchVerify(session) && !Stopped(session, state);
}

bool MoveCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, Needs::ChipAndBuffer) || !SocketPassed(session) || Stopped(session, state))
        return false;
    return engine::BatchMove(session) && !Stopped(session, state);
}

bool ProgramCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, Needs::ChipBufferAndDevice)) {
        log(session, NotProgrammedText);
        return false;
    }
    if (!SocketPassed(session) || Stopped(session, state)) return false;
    qlink::RaisePriority(session.link);
    log(session, "Programming Device from Buffer....");
    // quarnbatch's ProgramDevice, with the verdict taken after a stop is known: an algorithm
    // that left its loop at the quit request may still hold a passed verdict for the last
    // byte it wrote.
    engine::ApplyVpp(session);
    engine::SetProgramMode(session);
    session.image.CurrentAddress = session.image.DeviceStart;
    if (auto algorithm = algorithms::ProgramAlgorithmFor(session.device.FamilyCode, session.variant()))
        algorithms::RunProgramAlgorithm(session, *algorithm);
    engine::ResetOperation(session);
    qlink::LowerPriority(session.link);
    if (Stopped(session, state) || session.engine.CheckPassed == 0) {
        log(session, NotProgrammedText);
        return false;
    }
    log(session, ProgrammedText);
    return true;
}

bool EraseCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, Needs::ChipAndDevice)) {
        log(session, algorithms::EraseFailedText);
        return false;
    }
    if (!SocketPassed(session) || Stopped(session, state)) return false;
    session.link.FailureMarker = 0;
    algorithms::EraseDevice(session);
    if (session.link.FailureMarker != 0 || Stopped(session, state)) {
        log(session, algorithms::EraseFailedText);
        return false;
    }
    log(session, algorithms::ErasedText);
    return true;
}

}  // namespace batch
