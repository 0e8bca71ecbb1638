// The write strobes, kept as data: each is a short list of latch writes built from the address
// images and state values, with the pulse (DelayMultiplier x DelayUnit control reads) and the
// settle (PortDelay reads) between them. ProgramStrobe plays the family's list.

#include "engine/strobes.h"

#include <array>
#include <span>

#include "engine/bus.h"
#include "engine/bus_table.h"

namespace engine {

namespace {

using qlink::Latch;

// Write puts a computed byte on a latch. Pulse waits DelayMultiplier x DelayUnit reads, and Settle
// waits the PortDelay reads. Pass sets CheckPassed without touching the bus.
enum class Op { Write, Pulse, Settle, Pass };
// What a write starts from before its masks: the address images, the state's Latch2 values,
// or a constant.
enum class From { L1, L11, State2, After, Const };

// For a write, the value is (base AND andMask) OR orMask. The defaults let a bare Step{Op::...}
// serve the non-write ops, which ignore latch, from and masks.
struct Step {
    Op op;
    Latch latch = Latch::Latch1;
    From from = From::Const;
    // 0xFF keeps every bit of the base. l1(0x6F) clears bits 4 and 7, turning an image of 0xFF
    // into 0x6F.
    uint8_t andMask = 0xFF;
    uint8_t orMask = 0x00;  // the value itself for From::Const
};

// l1(0xFF, 0x80) sets bit 7 over the image, so 0x25 becomes 0xA5.
constexpr Step l1(uint8_t andMask = 0xFF, uint8_t orMask = 0) {
    return {Op::Write, Latch::Latch1, From::L1, andMask, orMask};
}
constexpr Step l1Const(uint8_t v) { return {Op::Write, Latch::Latch1, From::Const, 0xFF, v}; }
constexpr Step l11(uint8_t andMask = 0xFF) { return {Op::Write, Latch::Latch11, From::L11, andMask, 0}; }
constexpr Step l2State(uint8_t orMask = 0) { return {Op::Write, Latch::Latch2, From::State2, 0xFF, orMask}; }
constexpr Step l2After(uint8_t orMask = 0) { return {Op::Write, Latch::Latch2, From::After, 0xFF, orMask}; }
constexpr Step l2Const(uint8_t v) { return {Op::Write, Latch::Latch2, From::Const, 0xFF, v}; }
constexpr Step l10Const(uint8_t v) { return {Op::Write, Latch::Latch10, From::Const, 0xFF, v}; }
// Only op matters in these three steps.
constexpr Step pulse{Op::Pulse};
constexpr Step settle{Op::Settle};
constexpr Step pass{Op::Pass};  // CheckPassed := 1

// "enter" is Latch1 := L1, Latch2 := StateLatch2; "finish" is settle, Latch2 := AfterPulseLatch2,
// Latch1 := L1 AND 0x6F ("finish with v" ends with Latch1 := v instead).
// clang-format off
constexpr std::array S1{l1(), l2State(), l1(0xFF, 0x80), pulse, l1(), settle, l2After(), l1(0x6F)};
// Traced with an image of 0xFF, Latch1 goes 0xFF, 0xBF, 0x3F, then the pulse, then 0xBF and 0xFF.
// Bit 6 then bit 7 drop for the pulse and return in reverse order before settle.
constexpr std::array S2{l1(), l2State(), l1(0xBF), l1(0x3F), pulse, l1(0xBF), l1(), settle, l2After(), l1(0x6F)};
// quarnbatch's S2 goes straight from Latch1 := L1 AND 0xBF to finish.
constexpr std::array S2Batch{l1(), l2State(), l1(0xBF), l1(0x3F), pulse, l1(0xBF), settle, l2After(), l1(0x6F)};
// The pulse is on bit 6 of the Latch11 image rather than on Latch1.
constexpr std::array S3{l1(), l2State(), l11(0xBF), pulse, l11(), settle, l2After(), l1(0x6F)};
constexpr std::array S4{l1(), l2State(), l1(0x7F), pulse, l1(), settle, l2After(), l1(0xEF)};
constexpr std::array S5{l1(), l2State(), l1(0xFB), pulse, l1(), settle, l2After(), l1(0x6F)};
// This list has no AfterPulseLatch2 write; after settle only Latch1 := L1 AND 0xEF follows.
constexpr std::array S6{l1(), l2State(), l1(0xEF), l1(), l1(0x7F), pulse, l1(), settle, l1(0xEF)};
constexpr std::array S7{l1(), l2State(), l1(0xFB), pulse, l1(), settle, l2After(), l1(0x7E)};
constexpr std::array S8{l1(), l2State(), l1(0xCF), pulse, l1(0xFF, 0x10), settle, l2After(), l1(0xEF)};
// StateLatch2 is written twice and there is no settle. After the pulse Latch2 gets StateLatch2 OR
// 0x0A, so 0x30 becomes 0x3A.
constexpr std::array S9{l1(), l2State(), l2State(), l1(0xEF), pulse, l1(), l2State(0x0A), l1(0xEF)};
constexpr std::array S10{l1(), l2State(), l1(0xBF), pulse, l1(0xFF, 0x30), settle, l2After(), l1(0xEF)};
// This list starts from StateLatch2 and the Latch11 image, not from L1. Latch1 takes constants
// 0xF2, 0xB2 and 0x32, dropping bit 6 and then bit 7, and the pulse happens at 0x32. Those bits
// are then raised in reverse order. Latch11 loses bit 2 before settle, and the list ends with the
// constant 0xB2.
constexpr std::array S11{l2State(), l11(), l1Const(0xF2), l1Const(0xB2), l1Const(0x32), pulse, l1Const(0xB2),
                         l1Const(0xF2), l11(0xFB), settle, l2After(), l1Const(0xB2)};
// The same as S3 except that after settle Latch2 gets AfterPulseLatch2 OR 0x02.
constexpr std::array S12{l1(), l2State(), l11(0xBF), pulse, l11(), settle, l2After(0x02), l1(0x6F)};
// S13 and S14 end by setting CheckPassed instead of finishing. Latch1 stays as restored after the
// pulse and Latch2 stays at StateLatch2.
constexpr std::array S13{l1(), l2State(), l1(0x7F), pulse, l1(), settle, pass};
constexpr std::array S14{l1(), l2State(), l1(0xBF), l1(0x3F), pulse, l1(0xBF), settle, pass};
// S15 and S16 hold two pulse waits and no settle, and Latch10 is cleared to 0 before the finish
// writes.
constexpr std::array S15{l1(), l2State(), l11(0xF7), pulse, l11(), pulse, l10Const(0x00), l2After(), l1(0x6F)};
constexpr std::array S16{l1(), l2State(), l11(0xBF), pulse, l11(), pulse, l10Const(0x00), l2After(), l1(0x6F)};
// S17 and S18 have no waits. The bit is dropped and restored in back-to-back writes, then Latch2
// takes the constant 0x3B.
constexpr std::array S17{l1(), l2State(), l1(0xFB), l1(), l2Const(0x3B), l1(0x6F)};
constexpr std::array S18{l1(), l2State(), l11(0xBF), l11(), l2Const(0x3B), l1(0x6F)};
// S19 and S20 are bare drop-and-restore pairs, on bit 7 of Latch11 and bit 2 of Latch1, with no
// enter, waits or finish.
constexpr std::array S19{l11(0x7F), l11()};
constexpr std::array S20{l1(0xFB), l1()};
// The same shape as S18, but on bit 7 of Latch11 and with Latch2 := 0x3F.
constexpr std::array Batch60{l1(), l2State(), l11(0x7F), l11(), l2Const(0x3F), l1(0x6F)};
// clang-format on

std::span<const Step> stepsOf(Strobe strobe, bool batch) {
    // Strobe::None yields an empty span, so nothing is played. S2 is the only strobe whose list
    // depends on batch.
    switch (strobe) {
        case Strobe::None:
            return {};
        case Strobe::S1:
            return S1;
        case Strobe::S2:
            return batch ? std::span<const Step>(S2Batch) : std::span<const Step>(S2);
        case Strobe::S3:
            return S3;
        case Strobe::S4:
            return S4;
        case Strobe::S5:
            return S5;
        case Strobe::S6:
            return S6;
        case Strobe::S7:
            return S7;
        case Strobe::S8:
            return S8;
        case Strobe::S9:
            return S9;
        case Strobe::S10:
            return S10;
        case Strobe::S11:
            return S11;
        case Strobe::S12:
            return S12;
        case Strobe::S13:
            return S13;
        case Strobe::S14:
            return S14;
        case Strobe::S15:
            return S15;
        case Strobe::S16:
            return S16;
        case Strobe::S17:
            return S17;
        case Strobe::S18:
            return S18;
        case Strobe::S19:
            return S19;
        case Strobe::S20:
            return S20;
        case Strobe::Batch60:
            return Batch60;
    }
    // A value outside the enumerators also plays nothing.
    return {};
}

// andMask is at most 0xFF, so a write's result always lies in 0..0xFF whatever higher bits the
// int32_t base holds.
int32_t base(const Session& session, From from) {
    const auto& e = session.engine;
    switch (from) {
        case From::L1:
            return e.Latch1Image;
        case From::L11:
            return e.Latch11Image;
        case From::State2:
            return e.StateLatch2;
        case From::After:
            return e.AfterPulseLatch2;
        // A base of 0 makes orMask alone the written value.
        case From::Const:
            return 0;
    }
    return 0;
}

}  // namespace

// No strobe for the variant and family means the function returns before any latch is written.
// Otherwise the steps play strictly in list order, and each write reads its base from the engine
// state only when it is reached.
void ProgramStrobe(Session& session) {
    const auto strobe = StrobeFor(session.variant(), session.device.FamilyCode);
    if (!strobe) return;
    for (const Step& step : stepsOf(*strobe, session.isBatch())) {
        switch (step.op) {
            case Op::Write:
                Put(session, step.latch, (base(session, step.from) & step.andMask) | step.orMask);
                break;
            case Op::Pulse:
                qlink::WaitDelayUnits(session.link);
                break;
            case Op::Settle:
                qlink::WaitPortDelay(session.link);
                break;
            case Op::Pass:
                session.engine.CheckPassed = 1;
                break;
        }
    }
}

}  // namespace engine
