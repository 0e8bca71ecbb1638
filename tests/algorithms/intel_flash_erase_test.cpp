// Erasing the Intel-command flash parts: quick erase (FamilyCode 50), boot block (51), MX chip
// erase (52), x16 block erase (80), and the firmware hubs' block erase (71).

#include "algorithms/intel_flash_erase.h"

#include "algorithm_fixture.h"
#include "algorithms/lpc_erase.h"

namespace {

using algorithm_tests::AlgorithmHarness;
using algorithm_tests::AlgorithmTest;
using algorithm_tests::Trace;

class FlashQuickEraseTest : public AlgorithmTest {};

TEST_F(FlashQuickEraseTest, ZeroesTheWindowThenErasesInPassesUntilEveryByteReadsFF) {
    enterErase(50, 0x0F);
    std::vector<uint8_t> answers(16, 0x00);             // each location reads 00 after its first pulse
    answers.insert(answers.end(), {0x00, 0x00, 0xFF});  // blank after the third erase pulse
    testing_support::answerBytes(port, answers);
    const size_t from = mark();
    algorithms::FlashQuickErase(session);
    const Trace trace = traceSince(from);
    EXPECT_EQ(count(trace, "L10=40"), 16u) << "0x00 goes only into 0000..DeviceEnd";
    EXPECT_EQ(count(trace, "L10=20"), 6u) << "three erase pulses of two commands each";
    EXPECT_EQ(window.statusHistory,
              (std::vector<std::string>{
                  "Programming 00 in All Locations....", "Erasing Flash Device....  Pass = 0",
                  "Erasing Flash Device....  Pass = 1", "Erasing Flash Device....  Pass = 2"}));
    EXPECT_EQ(clock.waits, (std::vector<uint32_t>{10, 10, 10}));
    EXPECT_EQ(session.link.FailureMarker, 0);
}

TEST_F(FlashQuickEraseTest, ALocationThatCannotBeZeroedFailsWithoutAnyErasePulse) {
    enterErase(50, 0x0F);
    testing_support::answerBytes(port, {0xFF});
    const size_t from = mark();
    algorithms::FlashQuickErase(session);
    const Trace trace = traceSince(from);
    EXPECT_EQ(count(trace, "L10=40"), 501u);
    EXPECT_EQ(count(trace, "L10=20"), 0u);
    EXPECT_EQ(session.link.FailureMarker, 1);
}

class BootBlockEraseTest : public AlgorithmTest {};

// The (Latch11, Latch1) pair that each class J address load writes, in order.
std::vector<std::pair<std::string, std::string>> AddressLoads(const Trace& writes) {
    std::vector<std::pair<std::string, std::string>> loads;
    for (size_t i = 0; i + 3 < writes.size(); ++i)
        if (writes[i].rfind("L11=", 0) == 0 && writes[i + 1].rfind("L1=", 0) == 0 &&
            writes[i + 2].rfind("L3=", 0) == 0 && writes[i + 3].rfind("L9=", 0) == 0)
            loads.emplace_back(writes[i], writes[i + 1]);
    return loads;
}

TEST_F(BootBlockEraseTest, ErasesTheSevenBlockStartsOfBothLayoutsInOrder) {
    enterErase(51, 0x1FFFF);
    session.image.DeviceStart = 0x10000;  // ignored: the block starts are fixed
    testing_support::answerBytes(port, {0x80});
    const size_t from = mark();
    algorithms::BootBlockErase(session);
    const auto loads = AddressLoads(writesSince(from));
    // 00000, 02000, 03000, 04000, 1C000, 1D000, 1E000 on program state 20/7C (A13 gated on bit 5).
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"L11=20", "L1=7C"}, {"L11=00", "L1=7C"}, {"L11=10", "L1=7C"}, {"L11=60", "L1=7C"},
        {"L11=E0", "L1=7D"}, {"L11=F0", "L1=7D"}, {"L11=C0", "L1=7D"},
    };
    EXPECT_EQ(loads, expected);
    EXPECT_EQ(count(traceSince(from), "L10=D0"), 7u);
    EXPECT_EQ(session.link.FailureMarker, 0);
    EXPECT_EQ(window.status(), "Erasing Flash Device....");
}

TEST_F(BootBlockEraseTest, ReadsTheStatusWithOutputEnableRaisedAndFailsOnAnErrorBitAfterAllSeven) {
    enterErase(51, 0x1FFFF);
    testing_support::answerBytes(port, {0xA0});  // ready, erase error
    const size_t from = mark();
    algorithms::BootBlockErase(session);
    const Trace trace = traceSince(from);
    // Block 0: Latch1Image 7C with bit 6 cleared.
    EXPECT_TRUE(algorithm_tests::Contains(trace, {"L1=FC", "L1=6C", "read", "L1=FC", "L1=BC"}));
    EXPECT_EQ(count(trace, "L10=D0"), 7u);
    EXPECT_EQ(count(trace, "L10=50"), 7u) << "status cleared after each block";
    EXPECT_EQ(clock.waits.size(), 7u) << "one 2 ms wait per block";
    EXPECT_EQ(session.link.FailureMarker, 1);
}

TEST(BootBlockEraseBatch, ReturnsToTheSafeStateBeforeEachBlockAndKeepsBit6) {
    AlgorithmHarness h(qlink::Variant::Batch);
    h.enterErase(51, 0x1FFFF);
    testing_support::answerBytes(h.port, {0x80});
    const size_t from = h.mark();
    algorithms::BootBlockErase(h.session);
    const Trace trace = h.traceSince(from);
    EXPECT_EQ(h.count(trace, "L3=10"), 7u);
    EXPECT_EQ(h.count(trace, "L1=3C"), 0u);
    EXPECT_TRUE(h.clock.waits.empty());
    EXPECT_EQ(h.clock.sleeps.size(), 7u * 2u)
        << "the state's settling sleep and one 2 ms poll sleep per block";
    ASSERT_FALSE(h.window.log.empty());
    EXPECT_EQ(h.window.log.back(), "Erasing Flash Device....");
}

TEST_F(AlgorithmTest, MxChipErasePollsEveryFiveMillisecondsAndGivesUpOnlyAfterItsEraseTime) {
    enterErase(52, 0x1FFFF);
    testing_support::answerBytes(port, {0x00});
    const size_t from = mark();
    algorithms::MxChipErase(session);
    // 601 polls would be 3 s, less than the part's typical 5 s: the 30 s budget decides.
    EXPECT_EQ(count(traceSince(from), "read"), 6000u);
    EXPECT_EQ(clock.waits, std::vector<uint32_t>(6000, 5));
    EXPECT_EQ(session.link.FailureMarker, 1);
}

class IntelX16BlockEraseTest : public AlgorithmTest {};

TEST_F(IntelX16BlockEraseTest, ErasesEvery8KiBUpToDeviceEnd) {
    enterErase(80, 0x3FFFF);
    testing_support::answerBytes(port, {0x80});
    const size_t from = mark();
    algorithms::IntelX16BlockErase(session);
    EXPECT_EQ(count(traceSince(from), "L10=D0"), 32u);
    EXPECT_EQ(session.link.FailureMarker, 0);
}

TEST_F(IntelX16BlockEraseTest, StopsAtTheFirstBlockThatFails) {
    struct Case {
        std::vector<uint8_t> answers;
        size_t reads;
    };
    // An erase error, the unnamed bit 0, and a chip that never gets ready: 1001 polls of 1 ms
    // would be 1 s, so the 10 s block budget decides.
    const Case cases[] = {{{0xA0}, 1u}, {{0x81}, 1u}, {{0x00}, 10000u}};
    for (const auto& c : cases) {
        enterErase(80, 0x3FFFF);
        testing_support::answerBytes(port, c.answers);
        const size_t from = mark();
        algorithms::IntelX16BlockErase(session);
        const Trace trace = traceSince(from);
        EXPECT_EQ(count(trace, "L10=D0"), 1u);
        EXPECT_EQ(count(trace, "read"), c.reads);
        EXPECT_EQ(session.link.FailureMarker, 1);
    }
}

TEST_F(AlgorithmTest, FwhBlockEraseGivesEach64KiBBlockOneSecondAndStopsAtAFailure) {
    struct Case {
        std::vector<uint8_t> status;
        size_t blocks;
        size_t reads;
        int marker;
    };
    const Case cases[] = {
        {{0x80}, 16, 16, 0},              // every block ready after its second
        {{0x00, 0x00, 0x80}, 16, 18, 0},  // the first block needs two more looks
        {{0x00}, 1, 1 + 900, 1},          // never ready: looks every 10 ms up to 10 s, then stop
    };
    for (const auto& c : cases) {
        enterErase(71, 0xFFFFF);
        clock.sleeps.clear();
        testing_support::answerBytes(port, c.status);
        const size_t from = mark();
        algorithms::FwhBlockErase(session);
        const Trace trace = traceSince(from);
        EXPECT_EQ(count(trace, "L10=D0"), c.blocks);
        EXPECT_EQ(count(trace, "read"), c.reads);
        EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 1000u), static_cast<long>(c.blocks));
        EXPECT_EQ(session.link.FailureMarker, c.marker);
        EXPECT_TRUE(window.statusHistory.empty()) << "no status text of its own";
    }
}

}  // namespace
