#include "engine/control_states.h"

#include "engine/bus.h"
#include "engine/state_table.h"

namespace engine {

using qlink::Latch;

namespace {

constexpr uint32_t StateSettleMs = 100;

// Sets the three state values of one mode and applies them, twice when the mode has a second
// Latch1 value.
void enterMode(Session& session, const ModeValues& mode) {
    auto& e = session.engine;
    e.StateLatch11 = mode.latch11;
    e.StateLatch1 = mode.latch1;
    e.StateLatch2 = mode.latch2.apply(e.VppLatch2);
    ApplyControlState(session);
    if (mode.latch1Then) {
        e.StateLatch1 = *mode.latch1Then;
        ApplyControlState(session);
    }
}

ModeValues programValues(const Session& session, const StateRow& row) {
    ModeValues mode = row.program;
    if (session.isBatch() && row.batchProgramLatch1) mode.latch1 = *row.batchProgramLatch1;
    return mode;
}

}  // namespace

void ApplyControlState(Session& session) {
    auto& e = session.engine;
    const StateRow* row = FindStateRow(session.device.FamilyCode);
    if (row && row->latch9Twice) Put(session, Latch::Latch9, 0xFF);
    Put(session, Latch::Latch9, 0xFF);
    Put(session, Latch::Latch11, e.StateLatch11);
    Put(session, Latch::Latch1, e.StateLatch1);
    Put(session, Latch::Latch2, e.StateLatch2);
    // In every program, quarnbatch too: the safe state leaves the supply at 5 V, and a 3 V part
    // (the AT29LV/BV, AT49LV/BV, LPC and firmware-hub parts) read there runs outside its supply
    // range, past the absolute maximum of some.
    Put(session, Latch::Latch3, e.VppLatch3);
    qlink::SleepMs(session.link, StateSettleMs);
}

// The 512 KiB members of a family whose smaller members hold pin 1 (RESET#) high in reading take
// A18 there (MX29F040, MX29F4000): with pin 1 held high they would read the chip's upper half
// at every address.
void SetReadMode(Session& session) {
    const StateRow* row = FindStateRow(session.device.FamilyCode);
    if (!row) return;
    ModeValues mode = row->read;
    if (row->readLatch1WithA18 && session.image.DeviceTop >= 0x40000) mode.latch1 = *row->readLatch1WithA18;
    enterMode(session, mode);
}

void SetProgramMode(Session& session) {
    const StateRow* row = FindStateRow(session.device.FamilyCode);
    if (!row) return;
    if (row->extra == ExtraStep::SstUnprotectFirst) SstUnprotect(session);

    enterMode(session, programValues(session, *row));
    auto& e = session.engine;
    e.AfterPulseLatch2 = applyAfterPulse(row->afterPulse, static_cast<uint8_t>(e.StateLatch2));

    switch (row->extra) {
        case ExtraStep::None:
        case ExtraStep::SstUnprotectFirst:
            break;
        case ExtraStep::EepromProtectionDisable:
            DisableDataProtection(session, ProtectionForm::Eeprom);
            break;
        case ExtraStep::ShortProtectionDisable:
            DisableDataProtection(session, ProtectionForm::Short);
            break;
        case ExtraStep::LongProtectionDisable:
            DisableDataProtection(session, ProtectionForm::Long);
            break;
        case ExtraStep::LongDisableThenRewrite:
            DisableDataProtection(session, ProtectionForm::Long);
            // Leave the chip with the state's Latch2 value, not what the sequence left
            // (quarnbatch does not).
            if (!session.isBatch()) {
                Put(session, Latch::Latch1, e.Latch1Image);
                Put(session, Latch::Latch2, e.StateLatch2);
            }
            break;
    }
}

}  // namespace engine
