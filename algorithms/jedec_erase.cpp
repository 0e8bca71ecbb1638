#include "algorithms/jedec_erase.h"

#include "algorithms/chip_steps.h"
#include "algorithms/intel_flash_erase.h"
#include "engine/bus.h"
#include "engine/control_states.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

constexpr uint8_t DoneBit = 0x80;       // data polling: bit 7 of an erased byte
constexpr uint8_t TimeLimitBit = 0x20;  // the chip's internal time limit ran out

constexpr int32_t JedecPollLimit = 600;
constexpr int32_t BatchJedec555PollLimit = 500;
constexpr int32_t AmdX16PollLimit = 5000;

// QuitRequested as the polling state of the chip erases.
constexpr int32_t Busy = 0;
constexpr int32_t Done = 1;
constexpr int32_t TimeLimit = 2;

void JedecChipErase(engine::Session& s, int32_t x, int32_t y, int32_t pollLimit) {
    auto& e = s.engine;
    engine::SetProgramMode(s);
    ShowStatus(s, ErasingText);
    ChipEraseSequence(s, x, y, CycleKind::Device);
    s.image.QuitRequested = Busy;
    e.PollCount = 0;
    ErasePollClock clock{ChipEraseBudgetMs};
    bool ended = false;
    do {
        clock.wait(s, JedecPollMs(s.link.DelayUnit));
        ++e.PollCount;
        qlink::ReadStatusByte(s.link);
        ended = (s.link.ReadByte & (DoneBit | TimeLimitBit)) != 0;
    } while (!ended && (e.PollCount <= pollLimit || !clock.budgetSpent()));
    // An end through the time-limit bit counts as erased: the chip stopped by itself.
    if (!ended) MarkFailure(s);
}

}  // namespace

uint32_t JedecPollMs(uint16_t delayUnit) { return delayUnit > 30 ? delayUnit / 10u : delayUnit; }

void JedecChipErase5555(engine::Session& s) { JedecChipErase(s, 0x5555, 0x2AAA, JedecPollLimit); }

void JedecChipErase555(engine::Session& s) {
    JedecChipErase(s, 0x555, 0x2AA, s.isBatch() ? BatchJedec555PollLimit : JedecPollLimit);
}

void Sst28sfChipErase(engine::Session& s) {
    auto& im = s.image;
    engine::SetProgramMode(s);
    ShowStatus(s, ErasingText);
    im.CurrentAddress = 0;
    engine::LoadAddress(s);
    Command(s, 0x30);
    Command(s, 0x30);  // chip erase
    ShowStatus(s, CheckingErasedText);
    engine::SetReadMode(s);  // its settling wait is the only wait for the erase
    im.CurrentAddress = 0;
    do {
        engine::ReadDeviceByte(s);
        if (s.link.ReadByte != s.device.BlankValue) {
            im.QuitRequested = 2;  // the scan stops at the first byte that is not blank
            MarkFailure(s);
        }
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);
}

void AmdX16ChipErase(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    engine::SetProgramMode(s);
    ShowStatus(s, ErasingText);
    s.window().processMessages();
    ChipEraseSequence(s, 0xAAA, 0x555, CycleKind::Device);
    im.QuitRequested = Busy;
    e.PollCount = 0;
    ErasePollClock clock{ChipEraseBudgetMs};
    do {
        ++e.PollCount;
        clock.wait(s, s.link.DelayUnit);
        qlink::ReadStatusByte(s.link);
        if (s.link.ReadByte & TimeLimitBit) im.QuitRequested = TimeLimit;
        if (s.link.ReadByte & DoneBit) im.QuitRequested = Done;
    } while (im.QuitRequested == Busy && (e.PollCount <= AmdX16PollLimit || !clock.budgetSpent()));
    if (im.QuitRequested != Done) MarkFailure(s);
}

}  // namespace algorithms
