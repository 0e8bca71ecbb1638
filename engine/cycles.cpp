// The read cycle, the write cycles built on the address loader and the strobes, and the
// protection sequences that program mode runs for some families.

#include "engine/cycles.h"

#include <array>

#include "engine/address_classes.h"
#include "engine/bus.h"
#include "engine/bus_table.h"
#include "engine/control_states.h"

namespace engine {

using qlink::Latch;

namespace {

// The address-multiplexed layout reads with Latch1 bit 4 low.
bool multiplexed(const Session& session) {
    const BusRow* row = FindBusRow(session.device.FamilyCode);
    return row && row->addressClass == AddressClass::M;
}

// The next LoadAddress sees a page change whatever the address: one more than the page it will
// compare (as a 32-bit sum stored in 16 bits, so 0xFF gives 0x100) differs from that page, so
// every address bit goes out again, A16 and up included. The word-addressed layout compares the
// page of the word, not of the byte address; taking the byte page there could land exactly on
// the word page (byte page 0xFE + 1 at word page 0xFF) and skip the reload, writing to stale
// high address bits, so that layout takes its own page.
void forceFullLoad(Session& session) {
    const auto a = static_cast<uint32_t>(session.image.CurrentAddress);
    const BusRow* row = FindBusRow(session.device.FamilyCode);
    const uint32_t page =
        row && row->addressClass == AddressClass::W ? address::PageOf(a >> 1) : address::PageOf(a);
    session.engine.LoadedPage = static_cast<uint16_t>(page + 1u);
}

void putData(Session& session) { qlink::WriteLatch(session.link, Latch::Latch10); }

}  // namespace

void ReadDeviceByte(Session& session) {
    LoadAddress(session);
    // The multiplexed parts read with Latch1 bit 4 low; the next address load rewrites Latch1.
    if (multiplexed(session)) Put(session, Latch::Latch1, session.engine.Latch1Image & 0xEF);
    qlink::ReadStatusByte(session.link);
}

void LeaveOnTheBus(Session& session, uint8_t value) {
    Put(session, Latch::Latch2, session.engine.StateLatch2 & 0xF7);
    Put(session, Latch::Latch10, value);
    Put(session, Latch::Latch2, session.engine.StateLatch2);
}

bool BusHolds(Session& session, uint8_t value) {
    LeaveOnTheBus(session, value);
    qlink::ReadStatusByte(session.link);
    return session.link.ReadByte == value;
}

void WriteDeviceByte(Session& session) {
    putData(session);
    forceFullLoad(session);
    LoadAddress(session);
    ProgramStrobe(session);
}

void WriteCommandCycle(Session& session) {
    auto& e = session.engine;
    putData(session);
    Put(session, Latch::Latch2, e.StateLatch2);
    Put(session, Latch::Latch1, e.Latch1Image);
    Put(session, Latch::Latch1, e.Latch1Image & 0xFB);
    Put(session, Latch::Latch1, e.Latch1Image);
    Put(session, Latch::Latch1, e.Latch1Image | 0x80);
    Put(session, Latch::Latch2, e.AfterPulseLatch2);
}

void WriteMuxCycle(Session& session) {
    putData(session);
    LoadAddress(session);
    Put(session, Latch::Latch11, session.engine.Latch11Image & 0xFB);
    Put(session, Latch::Latch11, session.engine.Latch11Image);
}

void WriteEepromCommand(Session& session) {
    auto& e = session.engine;
    putData(session);
    forceFullLoad(session);
    LoadAddress(session);
    Put(session, Latch::Latch2, e.StateLatch2);
    Put(session, Latch::Latch1, e.Latch1Image);
    switch (EepromWriteOf(session.device.FamilyCode)) {
        case EepromWrite::Latch1Bit2:
            Put(session, Latch::Latch1, e.Latch1Image & 0x7B);
            Put(session, Latch::Latch1, e.Latch1Image);
            break;
        case EepromWrite::Latch11Bit6:
            Put(session, Latch::Latch11, e.Latch11Image & 0xBF);
            Put(session, Latch::Latch11, e.Latch11Image);
            break;
    }
}

void DisableDataProtection(Session& session, ProtectionForm form) {
    int32_t x = 0x5555, y = 0x2AAA;
    uint32_t sleepMs = 300;
    switch (form) {
        case ProtectionForm::Short:
            x = 0x555, y = 0x2AA;
            break;
        case ProtectionForm::Eeprom:
            y = 0xAAAA, sleepMs = 50;
            break;
        case ProtectionForm::Long:
            break;
    }
    const std::array<int32_t, 6> addresses{x, y, x, x, y, x};
    const std::array<uint8_t, 6> data{0xAA, 0x55, 0x80, 0xAA, 0x55, 0x20};
    for (size_t i = 0; i < addresses.size(); ++i) {
        session.image.CurrentAddress = addresses[i];
        session.link.LatchByte = data[i];
        if (form == ProtectionForm::Eeprom)
            WriteEepromCommand(session);
        else
            WriteDeviceByte(session);
    }
    qlink::SleepMs(session.link, sleepMs);
}

void SstUnprotect(Session& session) {
    SetReadMode(session);
    for (int32_t a : {0x1823, 0x1820, 0x1822, 0x0418, 0x041B, 0x0419, 0x041A}) {
        session.image.CurrentAddress = a;
        ReadDeviceByte(session);
    }
}

}  // namespace engine
