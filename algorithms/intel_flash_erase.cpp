#include "algorithms/intel_flash_erase.h"

#include <string>

#include "algorithms/chip_steps.h"
#include "algorithms/status_register.h"
#include "engine/bus.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using qlink::Latch;

// FlashQuickErase's limits.
constexpr int32_t ZeroPulseLimit = 500;  // PollCount past this: 501 pulses given
constexpr int ErasePassLimit = 1000;     // pass past this: 1001 erase pulses given
constexpr uint32_t ErasePulseMs = 10;

// BootBlockErase's block starts (bottom and top boot-block layouts) and poll.
constexpr int32_t BootBlockStarts[] = {0x00000, 0x02000, 0x03000, 0x04000, 0x1C000, 0x1D000, 0x1E000};
constexpr int32_t BootBlockPolls = 600;
constexpr uint32_t BootBlockPollMs = 2;

constexpr int32_t MxPollLimit = 600;
constexpr uint32_t MxPollMs = 5;

constexpr int32_t X16BlockBytes = 0x2000;
constexpr int32_t X16PollLimit = 1000;
constexpr uint32_t X16PollMs = 1;
constexpr uint8_t X16EraseErrors = 0x61;  // bit 6 erase suspended, bit 5 erase error, bit 0

// The chip must hold 0x00 everywhere before it is erased. Returns with CheckPassed = 0 when a
// location could not be programmed to 0x00.
void ProgramAllZero(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    do {
        engine::LoadAddress(s);
        e.PollCount = 0;
        do {
            Command(s, 0x40);
            Command(s, 0x00);
            qlink::WaitPortDelay(s.link);
            Command(s, 0xC0);
            qlink::WaitPortDelay(s.link);
            engine::Put(s, Latch::Latch1, e.Latch1Image & 0x6F);
            qlink::ReadStatusByte(s.link);
            e.CheckPassed = s.link.ReadByte == 0x00 ? 1 : 0;
            ++e.PollCount;
        } while (e.CheckPassed != 1 && e.PollCount <= ZeroPulseLimit);
        if (e.CheckPassed == 0) im.QuitRequested += 1;
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);
}

// Erase verify from CurrentAddress on: each blank location moves on, the first that is not yet
// blank stays (CheckPassed = 0) for the next pass.
void EraseVerifyFromHere(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    do {
        engine::LoadAddress(s);
        Command(s, 0xA0);
        qlink::WaitDelayUnits(s.link);
        engine::Put(s, Latch::Latch1, e.Latch1Image & 0x6F);
        qlink::ReadStatusByte(s.link);
        if (s.link.ReadByte == 0xFF) {
            e.CheckPassed = 1;
            image::NextAddress(im);
        } else {
            e.CheckPassed = 0;
        }
    } while (im.QuitRequested <= 0 && e.CheckPassed == 1);
}

// One block erase of the boot-block part at CurrentAddress; true when the status shows ready
// without an error bit.
bool BootBlockEraseAt(engine::Session& s) {
    auto& e = s.engine;
    if (s.isBatch()) qlink::SetSafeState(s.link);
    engine::SetProgramMode(s);
    engine::LoadAddress(s);
    // quarnbatch keeps bit 6: its block erases ran with OE# at its normal level.
    if (!s.isBatch()) e.Latch1Image &= 0xBF;
    Command(s, 0x20);  // block erase
    Command(s, 0xD0);  // confirm
    Command(s, 0x70);  // read status register
    e.PollCount = 0;
    ErasePollClock clock{BlockEraseBudgetMs};
    do {
        clock.wait(s, BootBlockPollMs);
        ++e.PollCount;
        engine::Put(s, Latch::Latch1, e.Latch1Image | 0xC0);
        engine::Put(s, Latch::Latch1, (e.Latch1Image & 0x6F) | 0x40);
        qlink::ReadStatusByte(s.link);
        engine::Put(s, Latch::Latch1, e.Latch1Image | 0xD0);
        engine::Put(s, Latch::Latch1, e.Latch1Image | 0x90);
    } while ((e.PollCount < BootBlockPolls || !clock.budgetSpent()) && (s.link.ReadByte & ReadyBit) == 0);
    const bool passed = (s.link.ReadByte & 0xF8) == 0x80;  // ready, no error bit 6 to 3
    Command(s, 0x50);                                      // clear status register
    return passed;
}

bool X16BlockEraseAt(engine::Session& s) {
    auto& e = s.engine;
    ShowStatus(s, ErasingText);
    engine::LoadAddress(s);
    Command(s, 0x20);
    Command(s, 0xD0);
    e.PollCount = 0;
    ErasePollClock clock{BlockEraseBudgetMs};
    do {
        qlink::SleepMs(s.link, X16PollMs);
        clock.slept(X16PollMs);
        engine::Put(s, Latch::Latch1, e.Latch1Image & 0x6F);
        qlink::ReadStatusByte(s.link);
        engine::Put(s, Latch::Latch1, e.Latch1Image);
        ++e.PollCount;
    } while ((s.link.ReadByte & ReadyBit) == 0 && (e.PollCount <= X16PollLimit || !clock.budgetSpent()));
    return (s.link.ReadByte & ReadyBit) != 0 && (s.link.ReadByte & X16EraseErrors) == 0;
}

}  // namespace

void FlashQuickErase(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    ShowStatus(s, ZeroingText);
    e.LoadedPage = 3;
    im.CurrentAddress = 0;
    engine::SetProgramMode(s);
    ProgramAllZero(s);

    engine::SetProgramMode(s);
    e.LoadedPage = 3;
    im.CurrentAddress = 0;
    im.QuitRequested = 0;
    if (e.CheckPassed == 1) {
        int pass = 0;
        do {
            // Erase set-up and erase, at whatever address is on the latches.
            Command(s, 0x20);
            Command(s, 0x20);
            AlgorithmWaitMs(s, ErasePulseMs);
            ShowStatus(s, ErasePassText + std::to_string(pass));
            EraseVerifyFromHere(s);
            ++pass;
        } while (im.QuitRequested <= 0 && pass <= ErasePassLimit);
    }
    if (e.CheckPassed == 0) MarkFailure(s);
}

void BootBlockErase(engine::Session& s) {
    ShowStatus(s, ErasingText);
    bool failed = false;
    for (int32_t start : BootBlockStarts) {
        s.image.CurrentAddress = start;
        if (!BootBlockEraseAt(s)) failed = true;
    }
    if (failed) MarkFailure(s);
}

void MxChipErase(engine::Session& s) {
    auto& e = s.engine;
    ShowStatus(s, ErasingText);
    s.window().processMessages();
    engine::SetProgramMode(s);
    e.LoadedPage = 3;
    s.image.CurrentAddress = 0;
    e.PollCount = 0;
    engine::LoadAddress(s);
    Command(s, 0x30);
    Command(s, 0x30);  // chip erase
    ErasePollClock clock{ChipEraseBudgetMs};
    do {
        clock.wait(s, MxPollMs);
        engine::Put(s, Latch::Latch1, e.Latch1Image & 0x6F);
        qlink::ReadStatusByte(s.link);
        ++e.PollCount;
    } while ((s.link.ReadByte & ReadyBit) == 0 && (e.PollCount <= MxPollLimit || !clock.budgetSpent()));
    if ((s.link.ReadByte & ReadyBit) == 0) MarkFailure(s);
}

void IntelX16BlockErase(engine::Session& s) {
    engine::SetProgramMode(s);
    const int32_t blocks = s.image.DeviceEnd / X16BlockBytes + 1;
    for (int32_t i = 0; i < blocks; ++i) {
        s.image.CurrentAddress = i * X16BlockBytes;
        if (!X16BlockEraseAt(s)) {
            MarkFailure(s);
            return;
        }
    }
}

}  // namespace algorithms
