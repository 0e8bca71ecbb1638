// Chip erase of the JEDEC parts (FamilyCode 40 to 45), the 28SF040 (41), the x16 AMD parts (81),
// the LPC parts (70), and the high-voltage erase of the 27SF/27E parts (16 to 18).

#include "algorithm_fixture.h"
#include "algorithms/high_voltage_erase.h"
#include "algorithms/jedec_erase.h"
#include "algorithms/lpc_erase.h"

namespace {

using algorithm_tests::AlgorithmHarness;
using algorithm_tests::AlgorithmTest;
using algorithm_tests::JedecWrite;
using algorithm_tests::Trace;

// Fixture with no members of its own: it groups the byte-wide JEDEC chip-erase tests under the
// shared AlgorithmTest harness.
class JedecChipEraseTest : public AlgorithmTest {};

// Only the tail of the trace is checked, because the erase state's set-up writes come first. The
// tail must be the six command cycles (AA, 55, 80, AA, 55, 10) followed by one read per poll.
TEST_F(JedecChipEraseTest, WritesTheSixCycleEraseAndPollsUntilBit7) {
    enterErase(40, 0x7FFFF);
    // Bit 7 is clear in the first two answers and set in the third, so the poll reads three times
    // and then stops as erased.
    testing_support::answerBytes(port, {0x00, 0x00, 0x80});
    const size_t from = mark();
    algorithms::JedecChipErase5555(session);
    const Trace trace = traceSince(from);
    Trace expected;
    for (const auto& part :
         {JedecWrite("AA", "75", "55"), JedecWrite("55", "0A", "AA"), JedecWrite("80", "75", "55"),
          JedecWrite("AA", "75", "55"), JedecWrite("55", "0A", "AA"), JedecWrite("10", "75", "55"),
          Trace{"read", "read", "read"}})
        expected.insert(expected.end(), part.begin(), part.end());
    ASSERT_GE(trace.size(), expected.size());
    EXPECT_EQ(Trace(trace.end() - static_cast<long>(expected.size()), trace.end()), expected);
    EXPECT_EQ(session.link.FailureMarker, 0);
    EXPECT_EQ(window.status(), "Erasing Flash Device....");
}

// The expected milliseconds show how DelayUnit becomes the poll wait. 1 and 30 are used as they
// are, 160 and 31 are divided by ten with the remainder dropped (16 and 3), and 0 is raised to 1,
// so a poll never waits zero.
TEST_F(JedecChipEraseTest, PollsEveryDelayUnitDerivedMillisecondsAndNeverZero) {
    struct Case {
        uint16_t delayUnit;
        uint32_t ms;
    };
    for (const Case c : {Case{160, 16}, Case{1, 1}, Case{30, 30}, Case{31, 3}, Case{0, 1}}) {
        enterErase(42, 0x7FFFF);
        session.link.DelayUnit = c.delayUnit;
        // Waits are cleared in each case so that each case sees only its own. The answers 00 then
        // 80 give two polls, and so two waits of the derived length.
        clock.waits.clear();
        testing_support::answerBytes(port, {0x00, 0x80});
        algorithms::JedecChipErase555(session);
        EXPECT_EQ(clock.waits, (std::vector<uint32_t>{c.ms, c.ms})) << c.delayUnit;
    }
}

// Status 0x20 has bit 5 set and bit 7 clear, so the erase ends after one read with FailureMarker
// 0. A status of 0x00 keeps polling until a limit is spent, then sets the marker.
TEST_F(JedecChipEraseTest, TheTimeLimitBitEndsThePollAsErasedButNoAnswerFails) {
    struct Case {
        uint8_t status;
        uint16_t delayUnit;
        size_t reads;
        int marker;
    };
    // Without an answer the poll ends when both its 600 polls and 30 s of waits are spent: at
    // 1 ms a poll that is 30000 polls, at 100 ms (DelayUnit 1000) the count decides.
    for (const Case c : {Case{0x20, 1, 1, 0}, Case{0x00, 1, 30000, 1}, Case{0x00, 1000, 601, 1}}) {
        enterErase(45, 0x1FFFF);
        session.link.DelayUnit = c.delayUnit;
        testing_support::answerBytes(port, {c.status});
        const size_t from = mark();
        algorithms::JedecChipErase5555(session);
        EXPECT_EQ(count(traceSince(from), "read"), c.reads);
        EXPECT_EQ(session.link.FailureMarker, c.marker);
    }
}

// The batch variant allows 500 polls, so with every answer 0x00 the run makes 501 reads and fails.
// Its waits list stays empty, and the erase text goes to the log with no status-line history.
TEST(JedecChipEraseBatch, Allows500PollsSleepsAndLogsItsText) {
    AlgorithmHarness h(qlink::Variant::Batch);
    h.enterErase(43, 0x3FFFF);
    h.session.link.DelayUnit = 1000;  // 100 ms polls: the count, not the time budget, ends the poll
    testing_support::answerBytes(h.port, {0x00});
    const size_t from = h.mark();
    algorithms::JedecChipErase555(h.session);
    EXPECT_EQ(h.count(h.traceSince(from), "read"), 501u);
    EXPECT_TRUE(h.clock.waits.empty());
    EXPECT_EQ(h.session.link.FailureMarker, 1);
    ASSERT_FALSE(h.window.log.empty());
    EXPECT_EQ(h.window.log.front(), "Erasing Flash Device....");
    EXPECT_TRUE(h.window.statusHistory.empty());
}

// Each status is read once after the single 0x10 erase write. 0x80 and 0xA0 pass because bit 7 is
// set, even with bit 5 also set in 0xA0, while 0x20 sets only bit 5 and fails, unlike the
// byte-wide JEDEC erase.
TEST_F(AlgorithmTest, AmdX16ChipEraseFailsOnTheTimeLimitBitAlone) {
    struct Case {
        uint8_t status;
        int marker;
    };
    for (const Case c : {Case{0x80, 0}, Case{0xA0, 0}, Case{0x20, 1}}) {
        enterErase(81, 0x7FFFF);
        testing_support::answerBytes(port, {c.status});
        const size_t from = mark();
        algorithms::AmdX16ChipErase(session);
        const Trace trace = traceSince(from);
        EXPECT_EQ(count(trace, "L10=10"), 1u);
        EXPECT_EQ(count(trace, "read"), 1u);
        EXPECT_EQ(session.link.FailureMarker, c.marker) << int(c.status);
    }
}

TEST_F(AlgorithmTest, Sst28sfChipEraseStopsItsCheckAtTheFirstByteThatIsNotBlank) {
    enterErase(41, 0x7FFFF);
    session.device.BlankValue = 0xFF;
    session.image.DeviceStart = 0x100;      // ignored: the check starts at address 0
    std::vector<uint8_t> answers(7, 0x00);  // the unprotect reads of the program state
    // After the seven unprotect reads, 0x123 bytes read as blank and the byte at address 0x123
    // reads 0x00. The check stops there after 0x124 reads of its own, and the run fails.
    answers.insert(answers.end(), 0x123, 0xFF);
    answers.push_back(0x00);
    testing_support::answerBytes(port, answers);
    const size_t from = mark();
    algorithms::Sst28sfChipErase(session);
    EXPECT_EQ(count(traceSince(from), "read"), 7u + 0x124u);
    EXPECT_EQ(session.link.FailureMarker, 1);
    EXPECT_EQ(window.statusHistory, (std::vector<std::string>{"Erasing Flash Device....",
                                                              "Checking to See if Device is Erased...."}));
    EXPECT_TRUE(algorithm_tests::Contains(traceSince(from), {"L10=30"}));
}

// Answer 0x80 ends the poll after one read. Answer 0x00 is read 65536 times before the erase
// fails, with no wait between reads and only the single 100 ms settling sleep.
TEST_F(AlgorithmTest, LpcChipErasePollsWithoutWaitsUntilBit7) {
    struct Case {
        uint8_t status;
        size_t reads;
        int marker;
    };
    for (const Case c : {Case{0x80, 1, 0}, Case{0x00, 65536, 1}}) {
        enterErase(70, 0x7FFFF);
        clock.waits.clear();
        clock.sleeps.clear();
        testing_support::answerBytes(port, {c.status});
        const size_t from = mark();
        algorithms::LpcChipErase(session);
        const Trace trace = traceSince(from);
        EXPECT_EQ(count(trace, "read"), c.reads);
        EXPECT_EQ(count(trace, "L11=68"), 6u) << "six multiplexed write pulses";
        EXPECT_TRUE(clock.waits.empty());
        EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{100}) << "only the program state's settling";
        EXPECT_EQ(session.link.FailureMarker, c.marker);
    }
}

class HighVoltageEraseTest : public AlgorithmTest {};

TEST_F(HighVoltageEraseTest, HoldsTheEraseSetUpForHalfASecond) {
    enterErase(18, 0x1FFFF);
    const size_t from = mark();
    algorithms::HighVoltageErase(session);
    const Trace expected = {
        "L9=FF",  "L11=20", "L1=6E",  "L2=3B", "L3=30",  // read state of FamilyCode 18
        "L10=FF", "L9=00",  "L11=20", "L1=FC", "L3=70", "L2=32", "L1=7C", "L1=78", "L1=7C", "L1=FC",
    };
    const Trace writes = writesSince(from);
    ASSERT_GE(writes.size(), expected.size());
    EXPECT_EQ(Trace(writes.begin(), writes.begin() + static_cast<long>(expected.size())), expected);
    // The 500 ms sleep is the half-second hold of the test name; a 100 ms sleep comes before it
    // and a 50 ms sleep after it.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 500, 50}));
    EXPECT_EQ(session.link.FailureMarker, 0);
}

// With VppCode 11 the Desk variant writes Latch3 0xF0 and an extra Latch9 0x00, then sleeps a
// further 50 ms. The Batch variant writes Latch3 0x70 and stops after the 100 and 500 ms sleeps.
TEST_F(HighVoltageEraseTest, WinbondPartsGetTheHigherVoltageInQuarndeskOnly) {
    for (auto variant : {qlink::Variant::Desk, qlink::Variant::Batch}) {
        AlgorithmHarness h(variant);
        h.session.device.VppCode = 11;
        h.enterErase(16, 0xFFFF);
        const size_t from = h.mark();
        algorithms::HighVoltageErase(h.session);
        const Trace writes = h.writesSince(from);
        const bool desk = variant == qlink::Variant::Desk;
        EXPECT_EQ(h.count(writes, "L3=F0"), desk ? 1u : 0u);
        EXPECT_EQ(h.count(writes, "L3=70"), desk ? 0u : 1u);
        EXPECT_EQ(h.count(writes, "L9=00"), desk ? 2u : 1u) << "Latch9 0x00, then the safe state's";
        EXPECT_EQ(h.clock.sleeps,
                  desk ? (std::vector<uint32_t>{100, 500, 50}) : (std::vector<uint32_t>{100, 500}));
    }
}

}  // namespace
