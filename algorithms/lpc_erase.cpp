#include "algorithms/lpc_erase.h"

#include "algorithms/chip_steps.h"
#include "algorithms/intel_flash_erase.h"
#include "algorithms/status_register.h"
#include "engine/bus.h"
#include "engine/control_states.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr int32_t FwhBlockBytes = 0x10000;
constexpr uint32_t FwhBlockEraseMs = 1000;
constexpr uint32_t FwhLateLookMs = 10;

bool FwhBlockEraseAt(engine::Session& s) {
    auto& e = s.engine;
    const int32_t address = s.image.CurrentAddress;
    engine::LoadAddress(s);
    engine::Put(s, Latch::Latch1, e.Latch1Image);
    engine::Put(s, Latch::Latch2, e.StateLatch2);
    MuxWriteAt(s, address, 0x50);  // clear status
    MuxWriteAt(s, address, 0x20);  // block erase
    MuxWriteAt(s, address, 0xD0);  // confirm
    engine::Put(s, Latch::Latch2, e.AfterPulseLatch2);
    qlink::SleepMs(s.link, FwhBlockEraseMs);
    engine::Put(s, Latch::Latch1, e.Latch1Image & 0xEF);
    qlink::ReadStatusByte(s.link);
    // A block takes about a second (the parts' typical time), so a single look after exactly one
    // second fails a typical chip about as often as not: a block still busy then is given further
    // looks, 10 ms apart, until it is ready or the block budget is spent.
    ErasePollClock clock{BlockEraseBudgetMs};
    clock.slept(FwhBlockEraseMs);
    while ((s.link.ReadByte & ReadyBit) == 0 && !clock.budgetSpent()) {
        qlink::SleepMs(s.link, FwhLateLookMs);
        clock.slept(FwhLateLookMs);
        qlink::ReadStatusByte(s.link);
    }
    return (s.link.ReadByte & ReadyBit) != 0;
}

}  // namespace

void LpcChipErase(engine::Session& s) {
    auto& e = s.engine;
    engine::SetProgramMode(s);
    ShowStatus(s, ErasingText);
    ChipEraseSequence(s, 0x5555, 0x2AAA, CycleKind::Mux);
    engine::Put(s, Latch::Latch2, e.AfterPulseLatch2);
    s.image.QuitRequested = 0;
    e.PollCount = 0;
    bool done = false;
    do {
        ++e.PollCount;
        e.Latch1Image &= 0xEF;
        engine::Put(s, Latch::Latch1, e.Latch1Image);
        qlink::ReadStatusByte(s.link);
        e.Latch1Image |= 0x04;
        engine::Put(s, Latch::Latch1, e.Latch1Image);
        done = (s.link.ReadByte & ReadyBit) != 0;
    } while (!done && e.PollCount < LpcPollLimit);
    if (!done) MarkFailure(s);
}

void FwhBlockErase(engine::Session& s) {
    engine::SetProgramMode(s);
    const int32_t blocks = s.image.DeviceEnd / FwhBlockBytes + 1;
    for (int32_t i = 0; i < blocks; ++i) {
        s.image.CurrentAddress = i * FwhBlockBytes;
        if (!FwhBlockEraseAt(s)) {
            MarkFailure(s);
            return;
        }
    }
}

}  // namespace algorithms
