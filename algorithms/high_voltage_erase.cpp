#include "algorithms/high_voltage_erase.h"

#include "engine/bus.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr uint32_t EraseHoldMs = 500;
constexpr uint32_t AfterEraseMs = 50;
constexpr int WinbondVppCode = 11;  // the 27E parts

struct EraseSetup {
    int family;
    int32_t stateLatch1;
    uint8_t latch2Mask;  // applied to VppLatch2
};

constexpr EraseSetup EraseSetups[] = {{16, 0x78, 0xF4}, {17, 0x38, 0xF6}, {18, 0x7C, 0xF2}};

}  // namespace

void HighVoltageErase(engine::Session& s) {
    auto& e = s.engine;
    const bool batch = s.isBatch();
    const int family = s.device.FamilyCode;
    engine::SetReadMode(s);
    if (!batch && s.device.VppCode == WinbondVppCode) e.VppLatch3 = 0xB0;
    for (const auto& setup : EraseSetups) {
        if (setup.family != family) continue;
        e.StateLatch1 = setup.stateLatch1;
        e.StateLatch2 = e.VppLatch2 & setup.latch2Mask;
    }
    engine::Put(s, Latch::Latch10, 0xFF);
    if (!batch) engine::Put(s, Latch::Latch9, 0x00);
    engine::Put(s, Latch::Latch11, 0x20);
    engine::Put(s, Latch::Latch1, e.StateLatch1 | 0x80);
    engine::Put(s, Latch::Latch3, e.VppLatch3 | 0x40);
    engine::Put(s, Latch::Latch2, e.StateLatch2);
    engine::Put(s, Latch::Latch1, e.StateLatch1);
    if (family == 18) engine::Put(s, Latch::Latch1, 0x78);
    qlink::SleepMs(s.link, EraseHoldMs);
    if (family == 18) engine::Put(s, Latch::Latch1, 0x7C);
    engine::Put(s, Latch::Latch1, e.StateLatch1 | 0x80);
    if (!batch) qlink::SleepMs(s.link, AfterEraseMs);
    engine::ResetOperation(s);
}

}  // namespace algorithms
