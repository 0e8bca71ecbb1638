/*
 * Checks engine::ProgramStrobe against expected port traces. runStrobe loads a device family, four
 * latch images and the link's delay settings into a SessionHarness, clears its port log and runs
 * the strobe; each test then compares the harness's trace with an expected one. The table gives
 * each strobe's trace for one family that uses it, run once with one set of images and once with a
 * second set, so a step that ignores an image or takes a bit from the wrong latch shows up in at
 * least one run. The other tests cover families that share a strobe, Batch family 61, which
 * strobes set CheckPassed, and families that write nothing.
 */
#include "engine/bus.h"
#include "engine_fixture.h"

namespace engine_tests {
namespace {

// One row per strobe: strobe labels failures through SCOPED_TRACE, and family is the FamilyCode
// set before each call. Each trace entry is either a latch write such as "L1=B5" or a delay such
// as "wait 6".
struct StrobeCase {
    const char* strobe;
    // Passed to SessionHarness, so a Batch row can expect a different trace for the same family:
    // family 2 on Desk writes "L1=B5" twice after the pulse, while S2Batch writes it once.
    qlink::Variant variant;
    int family;    // a family that uses the strobe
    Trace first;   // with Latch1Image 0xB5, Latch11Image 0xE9, StateLatch2 0x33, AfterPulseLatch2 0x31
    Trace second;  // with the complements 0x4A, 0x16, 0xCC, 0x0E
};

// Pulse = DelayMultiplier 2 x DelayUnit 3 control reads ("wait 6"), settle = PortDelay 4.
// clang-format off
const StrobeCase strobeCases[] = {
    {"S1", qlink::Variant::Desk, 1,
     {"L1=B5", "L2=33", "L1=B5", "wait 6", "L1=B5", "wait 4", "L2=31", "L1=25"},
     {"L1=4A", "L2=CC", "L1=CA", "wait 6", "L1=4A", "wait 4", "L2=0E", "L1=4A"}},
    {"S2", qlink::Variant::Desk, 2,
     {"L1=B5", "L2=33", "L1=B5", "L1=35", "wait 6", "L1=B5", "L1=B5", "wait 4", "L2=31", "L1=25"},
     {"L1=4A", "L2=CC", "L1=0A", "L1=0A", "wait 6", "L1=0A", "L1=4A", "wait 4", "L2=0E", "L1=4A"}},
    {"S3", qlink::Variant::Desk, 3,
     {"L1=B5", "L2=33", "L11=A9", "wait 6", "L11=E9", "wait 4", "L2=31", "L1=25"},
     {"L1=4A", "L2=CC", "L11=16", "wait 6", "L11=16", "wait 4", "L2=0E", "L1=4A"}},
    {"S4", qlink::Variant::Desk, 4,
     {"L1=B5", "L2=33", "L1=35", "wait 6", "L1=B5", "wait 4", "L2=31", "L1=A5"},
     {"L1=4A", "L2=CC", "L1=4A", "wait 6", "L1=4A", "wait 4", "L2=0E", "L1=4A"}},
    {"S5", qlink::Variant::Desk, 18,
     {"L1=B5", "L2=33", "L1=B1", "wait 6", "L1=B5", "wait 4", "L2=31", "L1=25"},
     {"L1=4A", "L2=CC", "L1=4A", "wait 6", "L1=4A", "wait 4", "L2=0E", "L1=4A"}},
    {"S6", qlink::Variant::Desk, 21,
     {"L1=B5", "L2=33", "L1=A5", "L1=B5", "L1=35", "wait 6", "L1=B5", "wait 4", "L1=A5"},
     {"L1=4A", "L2=CC", "L1=4A", "L1=4A", "L1=4A", "wait 6", "L1=4A", "wait 4", "L1=4A"}},
    {"S7", qlink::Variant::Desk, 15,
     {"L1=B5", "L2=33", "L1=B1", "wait 6", "L1=B5", "wait 4", "L2=31", "L1=34"},
     {"L1=4A", "L2=CC", "L1=4A", "wait 6", "L1=4A", "wait 4", "L2=0E", "L1=4A"}},
    {"S8", qlink::Variant::Desk, 6,
     {"L1=B5", "L2=33", "L1=85", "wait 6", "L1=B5", "wait 4", "L2=31", "L1=A5"},
     {"L1=4A", "L2=CC", "L1=4A", "wait 6", "L1=5A", "wait 4", "L2=0E", "L1=4A"}},
    {"S9", qlink::Variant::Desk, 7,
     {"L1=B5", "L2=33", "L2=33", "L1=A5", "wait 6", "L1=B5", "L2=3B", "L1=A5"},
     {"L1=4A", "L2=CC", "L2=CC", "L1=4A", "wait 6", "L1=4A", "L2=CE", "L1=4A"}},
    {"S10", qlink::Variant::Desk, 8,
     {"L1=B5", "L2=33", "L1=B5", "wait 6", "L1=B5", "wait 4", "L2=31", "L1=A5"},
     {"L1=4A", "L2=CC", "L1=0A", "wait 6", "L1=7A", "wait 4", "L2=0E", "L1=4A"}},
    {"S11", qlink::Variant::Desk, 9,
     {"L2=33", "L11=E9", "L1=F2", "L1=B2", "L1=32", "wait 6", "L1=B2", "L1=F2", "L11=E9", "wait 4", "L2=31", "L1=B2"},
     {"L2=CC", "L11=16", "L1=F2", "L1=B2", "L1=32", "wait 6", "L1=B2", "L1=F2", "L11=12", "wait 4", "L2=0E", "L1=B2"}},
    {"S12", qlink::Variant::Desk, 13,
     {"L1=B5", "L2=33", "L11=A9", "wait 6", "L11=E9", "wait 4", "L2=33", "L1=25"},
     {"L1=4A", "L2=CC", "L11=16", "wait 6", "L11=16", "wait 4", "L2=0E", "L1=4A"}},
    {"S13", qlink::Variant::Desk, 11,
     {"L1=B5", "L2=33", "L1=35", "wait 6", "L1=B5", "wait 4"},
     {"L1=4A", "L2=CC", "L1=4A", "wait 6", "L1=4A", "wait 4"}},
    {"S14", qlink::Variant::Desk, 12,
     {"L1=B5", "L2=33", "L1=B5", "L1=35", "wait 6", "L1=B5", "wait 4"},
     {"L1=4A", "L2=CC", "L1=0A", "L1=0A", "wait 6", "L1=0A", "wait 4"}},
    {"S15", qlink::Variant::Desk, 30,
     {"L1=B5", "L2=33", "L11=E1", "wait 6", "L11=E9", "wait 6", "L10=00", "L2=31", "L1=25"},
     {"L1=4A", "L2=CC", "L11=16", "wait 6", "L11=16", "wait 6", "L10=00", "L2=0E", "L1=4A"}},
    {"S16", qlink::Variant::Desk, 31,
     {"L1=B5", "L2=33", "L11=A9", "wait 6", "L11=E9", "wait 6", "L10=00", "L2=31", "L1=25"},
     {"L1=4A", "L2=CC", "L11=16", "wait 6", "L11=16", "wait 6", "L10=00", "L2=0E", "L1=4A"}},
    {"S17", qlink::Variant::Desk, 38,
     {"L1=B5", "L2=33", "L1=B1", "L1=B5", "L2=3B", "L1=25"},
     {"L1=4A", "L2=CC", "L1=4A", "L1=4A", "L2=3B", "L1=4A"}},
    {"S18", qlink::Variant::Desk, 36,
     {"L1=B5", "L2=33", "L11=A9", "L11=E9", "L2=3B", "L1=25"},
     {"L1=4A", "L2=CC", "L11=16", "L11=16", "L2=3B", "L1=4A"}},
    {"S19", qlink::Variant::Desk, 60,
     {"L11=69", "L11=E9"},
     {"L11=16", "L11=16"}},
    {"S20", qlink::Variant::Desk, 61,
     {"L1=B1", "L1=B5"},
     {"L1=4A", "L1=4A"}},
    {"Batch60", qlink::Variant::Batch, 60,
     {"L1=B5", "L2=33", "L11=69", "L11=E9", "L2=3F", "L1=25"},
     {"L1=4A", "L2=CC", "L11=16", "L11=16", "L2=3F", "L1=4A"}},
    {"S2Batch", qlink::Variant::Batch, 2,
     {"L1=B5", "L2=33", "L1=B5", "L1=35", "wait 6", "L1=B5", "wait 4", "L2=31", "L1=25"},
     {"L1=4A", "L2=CC", "L1=0A", "L1=0A", "wait 6", "L1=0A", "wait 4", "L2=0E", "L1=4A"}},
};
// clang-format on

void runStrobe(SessionHarness& h, int family, int32_t l1, int32_t l11, int32_t s2, int32_t after) {
    auto& e = h.session.engine;
    // ProgramStrobe picks its sequence from this code, so it is set before anything else; codes
    // with no strobe write nothing at all.
    h.session.device.FamilyCode = engine::Family{family};
    e.Latch1Image = l1;
    e.Latch11Image = l11;
    e.StateLatch2 = s2;
    e.AfterPulseLatch2 = after;
    h.session.link.DelayMultiplier = 2;
    h.session.link.DelayUnit = 3;
    h.session.link.PortDelay = 4;
    // Only the port log is cleared, so traceSince(0) holds just this call's writes even when one
    // harness runs two strobes.
    h.port.clear();
    engine::ProgramStrobe(h.session);
}

// Both runs share one harness for the case's variant. The second run's trace is compared on its
// own because runStrobe clears the log before it.
TEST(ProgramStrobe, EveryStrobeWritesItsSequence) {
    for (const auto& c : strobeCases) {
        SCOPED_TRACE(c.strobe);
        SessionHarness h(c.variant);
        runStrobe(h, c.family, 0xB5, 0xE9, 0x33, 0x31);
        EXPECT_EQ(h.traceSince(0), c.first);
        runStrobe(h, c.family, 0x4A, 0x16, 0xCC, 0x0E);
        EXPECT_EQ(h.traceSince(0), c.second);
    }
}

// Each pair {a, b} expects b to write exactly a's trace, for example 2 with 5, 22, 10 and 24 (S2)
// and 38 with 40, 45, 80 and 81 (S17). Both runs use the default harness and the same images, so
// only the family differs between them.
TEST(ProgramStrobe, FamiliesSharingAStrobeWriteTheSameSequence) {
    const std::pair<int, int> shared[] = {{2, 5},   {2, 22},  {2, 10},  {4, 25},  {11, 16}, {12, 17},
                                          {18, 20}, {3, 19},  {21, 23}, {2, 24},  {30, 33}, {31, 34},
                                          {31, 35}, {31, 37}, {38, 40}, {38, 45}, {38, 80}, {38, 81}};
    for (auto [a, b] : shared) {
        SessionHarness h;
        runStrobe(h, a, 0xB5, 0xE9, 0x33, 0x31);
        const Trace first = h.traceSince(0);
        runStrobe(h, b, 0xB5, 0xE9, 0x33, 0x31);
        EXPECT_EQ(h.traceSince(0), first) << a << " and " << b;
    }
}

// On Batch, family 61 writes S17's trace, the same as Desk family 38, rather than the two-write
// "L1=B1", "L1=B5" of Desk family 61 (S20).
TEST(ProgramStrobe, BatchFamily61UsesS17) {
    SessionHarness h(qlink::Variant::Batch);
    runStrobe(h, 61, 0xB5, 0xE9, 0x33, 0x31);
    EXPECT_EQ(h.traceSince(0), (Trace{"L1=B5", "L2=33", "L1=B1", "L1=B5", "L2=3B", "L1=25"}));
}

// CheckPassed is zeroed first, so a strobe that never touches it reads 0. Families 11 and 12 (S13,
// S14, whose traces also end without the closing L2 and L1 writes) must raise it to 1, while
// families 1 and 38 must leave it at 0.
TEST(ProgramStrobe, S13AndS14ReportSuccessOthersLeaveTheVerdict) {
    for (int family : {11, 12, 1, 38}) {
        SessionHarness h;
        h.session.engine.CheckPassed = 0;
        runStrobe(h, family, 0xB5, 0xE9, 0x33, 0x31);
        EXPECT_EQ(h.session.engine.CheckPassed, family == 11 || family == 12 ? 1 : 0) << family;
    }
}

// With the log cleared just before the call, a single write from any of these codes fails the
// test.
TEST(ProgramStrobe, FamiliesWithoutAStrobeWriteNothing) {
    for (int family : {0, 14, 50, 51, 52, 70, 71}) {
        SessionHarness h;
        runStrobe(h, family, 0xB5, 0xE9, 0x33, 0x31);
        EXPECT_TRUE(h.port.log.empty()) << family;
    }
}

}  // namespace
}  // namespace engine_tests
