#include "algorithms/socket_check.h"

#include "engine/address_loader.h"
#include "engine/bus.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/cycles.h"

namespace algorithms {

namespace {

using qlink::Latch;

}  // namespace

void SocketCheck(engine::Session& s) {
    auto& e = s.engine;
    const bool batch = s.isBatch();
    const bool enabled = batch ? s.options.SocketTest > 0 : s.options.SocketTest == 1;
    if (enabled) {
        e.CheckPassed = 1;
        engine::SetReadMode(s);
        engine::Put(s, Latch::Latch1, e.StateLatch1 | 0x90);
        // Both bytes are always tried, so the log of a trace shows the whole test.
        if (!engine::BusHolds(s, 0x5A)) e.CheckPassed = 0;
        if (!engine::BusHolds(s, 0xA5)) e.CheckPassed = 0;
        engine::ResetOperation(s);
        if (batch) {
            if (e.CheckPassed == 0) {
                s.window().addLog(BatchSocketFailedText, platform::LogEnd::Top);
                s.options.SocketTest = 3;
            } else {
                s.options.SocketTest = 1;
            }
        } else if (e.CheckPassed == 0) {
            s.window().warning(SocketFailedText, platform::BoxPlace::SocketCheck);
        }
    } else {
        e.CheckPassed = 1;
    }
    engine::ResetOperation(s);
}

bool AChipAnswers(engine::Session& s) {
    engine::SetReadMode(s);
    // The address first: a paged part's page register is written over the data bus, which would
    // leave the page number there instead of the byte left on it.
    engine::LoadAddress(s);
    int held = 0;
    for (const uint8_t probe : {uint8_t{0x5A}, uint8_t{0xA5}}) {
        engine::LeaveOnTheBus(s, probe);
        engine::ReadDeviceByte(s);
        if (s.link.ReadByte == probe) ++held;
    }
    return held < 2;
}

}  // namespace algorithms
