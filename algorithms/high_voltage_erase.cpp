/*
 * Drives the electrical erase. A HighVoltageSetups row for the device family, when one exists,
 * supplies StateLatch1 and the mask that turns VppLatch2 into StateLatch2. The latches are then
 * written in a fixed order, the state is held 500 ms, and the operation is reset.
 */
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

}  // namespace

void HighVoltageErase(engine::Session& s) {
    auto& e = s.engine;
    const bool batch = s.isBatch();
    const HighVoltageSetup* setup = engine::FindFamilyRow(HighVoltageSetups, s.device.FamilyCode);
    engine::SetReadMode(s);
    // Outside batch mode, parts with VppCode 11 have VppLatch3 replaced by 0xB0 before Latch3 is
    // written with bit 6 added.
    if (!batch && s.device.VppCode == WinbondVppCode) e.VppLatch3 = 0xB0;
    // With no row, StateLatch1 and StateLatch2 keep whatever the previous command left in them.
    if (setup) {
        e.StateLatch1 = setup->stateLatch1;
        e.StateLatch2 = e.VppLatch2 & setup->latch2Mask;
    }
    engine::Put(s, Latch::Latch10, 0xFF);
    if (!batch) engine::Put(s, Latch::Latch9, 0x00);
    engine::Put(s, Latch::Latch11, 0x20);
    engine::Put(s, Latch::Latch1, e.StateLatch1 | 0x80);
    engine::Put(s, Latch::Latch3, e.VppLatch3 | 0x40);
    engine::Put(s, Latch::Latch2, e.StateLatch2);
    engine::Put(s, Latch::Latch1, e.StateLatch1);
    // Only the 27SF010 row has holdLatch1, so only that row changes Latch1 for the hold and again
    // after it.
    if (setup && setup->holdLatch1) engine::Put(s, Latch::Latch1, *setup->holdLatch1);
    qlink::SleepMs(s.link, EraseHoldMs);
    if (setup && setup->afterHoldLatch1) engine::Put(s, Latch::Latch1, *setup->afterHoldLatch1);
    engine::Put(s, Latch::Latch1, e.StateLatch1 | 0x80);
    if (!batch) qlink::SleepMs(s.link, AfterEraseMs);
    engine::ResetOperation(s);
}

}  // namespace algorithms
