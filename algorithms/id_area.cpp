#include "algorithms/id_area.h"

#include "algorithms/chip_steps.h"
#include "algorithms/socket_check.h"
#include "engine/bus.h"
#include "engine/bus_table.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/state_table.h"
#include "engine/voltage.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr int32_t IdPollLimit = 4096;
constexpr uint32_t ProtectSettleMs = 50;
constexpr const char* NotProgrammedBox = "Device DID NOT Program....";

// Latch3 with the high voltage on A9: the ID area answers instead of the main array.
int32_t IdAreaLatch3(const engine::Session& s) { return s.engine.VppLatch3 | 0x60; }

bool LoadsLatch3(engine::Family family) {
    const engine::BusRow* row = engine::FindBusRow(family);
    return row && row->addressClass == engine::AddressClass::J;
}

// Data polling for an ID byte, with each match read a second time. The page-write parts gather a
// single load for their byte-load window before they start writing, and a two-nibble read that
// straddles that start takes its high nibble from the old byte and its low nibble from the
// busy pattern (which keeps the low bits of the byte): when the old high nibble happens to equal
// the new one, that read matches although nothing is written yet, and the next ID byte would be
// loaded while the chip is busy and be lost. A second read sees the busy pattern then.
bool PollIdByte(engine::Session& s) {
    auto& e = s.engine;
    e.PollCount = 0;
    bool matchedBefore = false;
    for (;;) {
        qlink::ReadStatusByte(s.link);
        ++e.PollCount;
        s.window().processMessages();
        const bool match = s.link.ReadByte == e.DataByte;
        if (match && matchedBefore) {
            e.CheckPassed = 1;
            return true;
        }
        matchedBefore = match;
        if (e.PollCount >= IdPollLimit) {
            e.CheckPassed = 0;
            return false;
        }
    }
}

// Whose program-state values Protect enters for a family: the 28C16's for the large RAMs, the
// 28C64's for the page-write 28C64B and 28C256.
engine::Family ProtectStateFamily(engine::Family family) {
    using F = engine::Family;
    switch (family) {
        case F::Eeprom28C16:
        case F::BatteryRam128K:
            return F::Eeprom28C16;
        case F::Eeprom28C64:
        case F::PageEeprom28C256:
            return F::Eeprom28C64;
        // The 28C010's own program values: the values once named for it belong to no family,
        // so nothing was entered and the sequence ran on whatever state the last command left.
        case F::PageEeprom28C010:
            return F::PageEeprom28C010;
        default:
            return F::None;
    }
}

}  // namespace

// Three changes make the command sound. A failed socket check stops it, as it stops every other
// command: writing to a chip that sits the wrong way round can only harm it. The verdict covers
// every ID byte (the loop still writes them all), so an earlier byte that never read back is not
// hidden by a good last one. And the parts whose address loader rewrites Latch3 (the byte-wide
// layout) get the A9 high voltage back after each page change: without it the first load drops
// A9 to its normal level and the ID bytes land in the top of the main array. (Each polled match
// is also read twice, see PollIdByte.) A stop ends the writes after the byte in hand, as failed.
void ProgramIdArea(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    auto& window = s.window();
    SocketCheck(s);
    engine::BeginCommand(s);
    if (e.CheckPassed == 0) {
        engine::ShowFailure(s, SocketFailedText);  // a failed socket check ends the command red
        engine::EndCommand(s);
        return;
    }
    engine::ShowWorking(s, platform::Phase::Program, "Programming Device from Buffer....");
    window.setEnabled(platform::Control::ProgressButton, true);

    engine::ApplyVpp(s);
    engine::SetProgramMode(s);
    engine::Put(s, Latch::Latch3, IdAreaLatch3(s));
    const bool reassertLatch3 = LoadsLatch3(s.device.FamilyCode);

    im.CurrentAddress = im.DeviceTop - s.device.IdTop;
    im.BufferIndex = im.DeviceTop + 1;
    bool allPassed = true;
    bool stopped = false;
    for (int i = 0; i <= s.device.IdTop; ++i) {
        // A stop (Quit, the window's close) ends the writes after the byte in hand, as failed.
        if (engine::CommandStopped(s)) {
            stopped = true;
            allPassed = false;
            break;
        }
        if (!im.holds(im.BufferIndex)) {  // no buffer byte for it: not written, and a failure
            allPassed = false;
        } else {
            e.DataByte = im.Buffer[static_cast<uint32_t>(im.BufferIndex)];
            const uint16_t pageBefore = e.LoadedPage;
            const uint32_t bankBefore = e.LoadedBank;
            engine::LoadAddress(s);
            const bool reloaded = e.LoadedPage != pageBefore || e.LoadedBank != bankBefore;
            if (reassertLatch3 && reloaded) engine::Put(s, Latch::Latch3, IdAreaLatch3(s));
            engine::Put(s, Latch::Latch10, e.DataByte);
            engine::ProgramStrobe(s);
            s.link.DelayMultiplier = 1;
            if (!PollIdByte(s)) allPassed = false;
        }
        im.CurrentAddress += 1;
        im.BufferIndex += 1;
    }
    e.CheckPassed = allPassed ? 1 : 0;
    engine::ResetOperation(s);

    if (allPassed) {
        engine::ShowStatus(s, platform::StatusKind::Done, IdProgrammedText);
    } else {
        engine::ShowFailure(s, IdNotProgrammedText);
        if (!stopped) window.warning(NotProgrammedBox);  // the stop was asked for: no box
    }
    engine::EndCommand(s);
}

void ProtectDevice(engine::Session& s) {
    auto& e = s.engine;
    e.StateLatch2 = e.VppLatch2 & 0xF7;
    qlink::RaisePriority(s.link);
    if (const engine::StateRow* row = engine::FindStateRow(ProtectStateFamily(s.device.FamilyCode))) {
        e.StateLatch11 = row->program.latch11;
        e.StateLatch1 = row->program.latch1;
        e.StateLatch2 = row->program.latch2.apply(e.VppLatch2);
        engine::ApplyControlState(s);
        if (row->program.latch1Then) {
            e.StateLatch1 = *row->program.latch1Then;
            engine::ApplyControlState(s);
        }
    }
    const int32_t addresses[] = {0x5555, 0x2AAA, 0x5555};
    const uint8_t data[] = {0xAA, 0x55, 0xA0};
    for (size_t i = 0; i < std::size(addresses); ++i) {
        s.image.CurrentAddress = addresses[i];
        s.link.LatchByte = data[i];
        engine::WriteEepromCommand(s);
    }
    qlink::SleepMs(s.link, ProtectSettleMs);
    engine::ShowStatus(s, platform::StatusKind::Done, ProtectedText);
    engine::EndCommand(s);
}

}  // namespace algorithms
