#include "batch/device_commands.h"

#include <string>

#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "algorithms/socket_check.h"
#include "engine/command_frame.h"
#include "engine/scans.h"

namespace batch {

namespace {

constexpr const char* NotProgrammedText = "Device DID NOT Program....";

using engine::BufferUse;

void log(engine::Session& session, const std::string& line) {
    session.window().addLog(line, platform::LogEnd::Top);
}

// A refusal: the log and standard error.
void refuse(engine::Session& session, const std::string& line) { session.window().message(line); }

enum class Needs { Chip, ChipAndDevice };

// Whether the command may touch the programmer at all; says why not.
bool Ready(engine::Session& session, const BatchState& state, BufferUse use, Needs needs) {
    const auto& link = session.link;
    if (link.ProgrammerFound <= qlink::NotFound) {
        refuse(session, NoProgrammerText);
        return false;
    }
    if (link.PortClosed) {
        refuse(session, PortReleasedText);
        return false;
    }
    if (auto refusal = engine::WindowPastBuffer(session, use)) {
        refuse(session, *refusal);
        return false;
    }
    if (needs == Needs::ChipAndDevice) {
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

// The socket check, then the command's own steps; their verdict stands unless a stop arrived.
template <typename Steps>
bool Run(engine::Session& session, const BatchState& state, Steps steps) {
    if (!SocketPassed(session) || Stopped(session, state)) return false;
    const bool succeeded = steps();
    return !Stopped(session, state) && succeeded;
}

}  // namespace

bool BlankCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, BufferUse::None, Needs::Chip)) return false;
    return Run(session, state, [&] { return engine::BatchBlankCheck(session); });
}

bool VerifyCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, BufferUse::ByBufferIndex, Needs::Chip)) return false;
    return Run(session, state, [&] { return engine::BatchVerify(session); });
}

bool MoveCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, BufferUse::ByBufferIndex, Needs::Chip)) return false;
    return Run(session, state, [&] { return engine::BatchMove(session); });
}

bool ProgramCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, BufferUse::ByBufferIndex, Needs::ChipAndDevice)) {
        log(session, NotProgrammedText);
        return false;
    }
    return Run(session, state, [&] {
        qlink::RaisePriority(session.link);
        log(session, "Programming Device from Buffer....");
        // The core's ProgramDevice counts a stop as a failure and logs the verdict.
        algorithms::ProgramDevice(session);
        qlink::LowerPriority(session.link);
        return session.engine.CheckPassed != 0;
    });
}

bool EraseCommand(engine::Session& session, const BatchState& state) {
    if (!Ready(session, state, BufferUse::None, Needs::ChipAndDevice)) {
        log(session, algorithms::EraseFailedText);
        return false;
    }
    // Running nothing and calling the chip erased would be a success that never happened.
    if (!algorithms::EraseAlgorithmFor(session.device.FamilyCode)) {
        refuse(session, NoEraseText);
        log(session, algorithms::EraseFailedText);
        return false;
    }
    return Run(session, state, [&] {
        session.link.FailureMarker = 0;
        algorithms::EraseDevice(session);
        // A stop is told by Run, after the erase's own verdict.
        if (session.link.FailureMarker != 0 || state.StopRequested) {
            log(session, algorithms::EraseFailedText);
            return false;
        }
        log(session, algorithms::ErasedText);
        return true;
    });
}

}  // namespace batch
