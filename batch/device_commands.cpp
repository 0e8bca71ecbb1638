#include "batch/device_commands.h"

#include <string>

#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "algorithms/socket_check.h"
#include "engine/scans.h"

namespace batch {

namespace {

void log(engine::Session& session, const std::string& line) {
    session.window().addLog(line, platform::LogEnd::Top);
}

enum class Needs { Chip, ChipAndBuffer, ChipBufferAndDevice, ChipAndDevice };

// Whether the command may touch the programmer at all; logs why not.
bool Ready(engine::Session& session, const BatchState& state, Needs needs) {
    const auto& link = session.link;
    if (link.ProgrammerFound <= qlink::NotFound) {
        log(session, NoProgrammerText);
        return false;
    }
    if (link.PortClosed) {
        log(session, PortReleasedText);
        return false;
    }
    if (needs == Needs::ChipAndBuffer || needs == Needs::ChipBufferAndDevice) {
        // The buffer positions run from BufferStart for DeviceStart..DeviceEnd.
        const auto& image = session.image;
        const int64_t last = int64_t{image.BufferStart} + (int64_t{image.DeviceEnd} - image.DeviceStart);
        if (image.BufferStart < 0 || last >= int64_t{image.size()}) {
            log(session, PastBufferText);
            return false;
        }
    }
    if (needs == Needs::ChipAndDevice || needs == Needs::ChipBufferAndDevice) {
        if (state.DeviceWithoutRow) {
            log(session, UnknownDevicePrefix + std::to_string(engine::Code(session.device.FamilyCode)) +
                             ", Command Not Carried Out....");
            return false;
        }
        if (session.device.FamilyCode == engine::Family::None) {
            log(session, NoDeviceText);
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

}  // namespace

void BlankCommand(engine::Session& session, BatchState& state) {
    if (!Ready(session, state, Needs::Chip) || !SocketPassed(session)) return;
    if (engine::BatchBlankCheck(session)) state.DevBlank = 1;
}

void VerifyCommand(engine::Session& session, BatchState& state) {
    if (!Ready(session, state, Needs::ChipAndBuffer) || !SocketPassed(session)) return;
    if (engine::BatchVerify(session)) state.DevVerified = 1;
}

void MoveCommand(engine::Session& session, BatchState& state) {
    if (!Ready(session, state, Needs::ChipAndBuffer) || !SocketPassed(session)) return;
    if (engine::BatchMove(session)) state.DevMoved = 1;
}

void ProgramCommand(engine::Session& session, BatchState& state) {
    if (!Ready(session, state, Needs::ChipBufferAndDevice)) {
        log(session, "Device DID NOT Program....");
        return;
    }
    if (!SocketPassed(session)) return;
    qlink::RaisePriority(session.link);
    log(session, "Programming Device from Buffer....");
    algorithms::ProgramDevice(session);
    qlink::LowerPriority(session.link);
}

void EraseCommand(engine::Session& session, BatchState& state) {
    if (!Ready(session, state, Needs::ChipAndDevice)) {
        log(session, algorithms::EraseFailedText);
        return;
    }
    if (!SocketPassed(session)) return;
    session.link.FailureMarker = 0;
    algorithms::EraseDevice(session);
    if (session.link.FailureMarker != 0) {
        log(session, algorithms::EraseFailedText);
    } else {
        log(session, algorithms::ErasedText);
        state.DevErased = 1;
    }
}

}  // namespace batch
