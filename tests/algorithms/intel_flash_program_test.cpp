// The Intel-command flash writers: quick pulse (FamilyCode 50), status register (51, 52) and the
// x16 boot-block parts (80).

#include "algorithms/intel_flash_program.h"

#include "algorithm_fixture.h"

namespace {

using algorithm_tests::AlgorithmHarness;
using algorithm_tests::AlgorithmTest;
using algorithm_tests::Trace;

// A command cycle at the loaded address with Latch1Image l1, StateLatch2 s2, AfterPulseLatch2 a2.
Trace CommandCycle(const std::string& data, const std::string& l1, const std::string& l1LowBit2,
                   const std::string& l1High, const std::string& s2, const std::string& a2) {
    // Builds the seven writes of one command cycle: the data on Latch10, StateLatch2 s2, then
    // Latch1 as l1, l1LowBit2, l1 again and l1High, and last AfterPulseLatch2 a2. For example,
    // CommandCycle("40", "7E", "7A", "FE", "32", "3A") gives L10=40, L2=32, L1=7E, L1=7A, L1=7E,
    // L1=FE, L2=3A.
    return {"L10=" + data, "L2=" + s2, "L1=" + l1, "L1=" + l1LowBit2, "L1=" + l1, "L1=" + l1High, "L2=" + a2};
}

class FlashQuickPulseTest : public AlgorithmTest {};

// The chip answers 5A, which equals Buffer[0], so one program pulse (40 then the byte) is followed
// by the C0 verify cycle and a single read.
TEST_F(FlashQuickPulseTest, ALocationThatAlreadyHoldsTheByteTakesExactlyOnePulse) {
    // 28F010 (FamilyCode 50): class J; program state 20/7E/V AND F2 = 32, after-pulse 3A.
    session.image.Buffer[0] = 0x5A;
    const size_t from = enterProgram(50, 0, 0);
    testing_support::answerBytes(port, {0x5A});
    algorithms::FlashQuickPulseProgram(session);
    // The class J address load for location 0 comes first: Latch11, Latch1, Latch3 and Latch9 in
    // that order.
    Trace expected = {"L11=20", "L1=7E", "L3=30", "L9=00"};
    for (const auto& part :
         {CommandCycle("40", "7E", "7A", "FE", "32", "3A"), CommandCycle("5A", "7E", "7A", "FE", "32", "3A"),
          Trace{"wait 10"}, CommandCycle("C0", "7E", "7A", "FE", "32", "3A"),
          Trace{"wait 10", "L1=6E", "read"}})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(traceSince(from), expected);
    EXPECT_EQ(session.engine.CheckPassed, 1);
}

// Every read gives 00 and never 5A, so location 0 takes all 501 program pulses. Location 1's byte
// 33 is never written because the run quits first.
TEST_F(FlashQuickPulseTest, GivesUpAfter501PulsesAndEndsTheRun) {
    session.image.Buffer[0] = 0x5A;
    session.image.Buffer[1] = 0x33;
    const size_t from = enterProgram(50, 0, 1);
    testing_support::answerBytes(port, {0x00});
    algorithms::FlashQuickPulseProgram(session);
    const Trace trace = traceSince(from);
    EXPECT_EQ(count(trace, "L10=40"), 501u);
    EXPECT_EQ(count(trace, "L10=33"), 0u);
    EXPECT_EQ(session.engine.CheckPassed, 0);
    EXPECT_GT(session.image.QuitRequested, 0);
}

class FlashStatusTest : public AlgorithmTest {};

TEST_F(FlashStatusTest, PollsTheStatusRegisterWithOutputEnableRaised) {
    // 28F001BX (FamilyCode 51): program Latch1 7C; bit 6 cleared in the image for the location.
    session.image.Buffer[0] = 0x12;
    const size_t from = enterProgram(51, 0, 0);
    testing_support::answerBytes(port, {0x00, 0x80});
    algorithms::FlashStatusProgram(session);
    Trace expected = {"L11=20", "L1=7C", "L3=30", "L9=00"};
    // The command cycles use Latch1 3C, which is the address load's 7C with bit 6 (0x40) cleared.
    // Each status read is framed by L1=6C before it and L1=FC after it. The first answer 00 lacks
    // bit 7, so the poll reads again and gets 80, and a clear-status cycle (50) closes the
    // location.
    for (const auto& part :
         {CommandCycle("40", "3C", "38", "BC", "32", "3A"), CommandCycle("12", "3C", "38", "BC", "32", "3A"),
          Trace{"L1=6C", "read", "L1=FC", "L1=6C", "read", "L1=FC"},
          CommandCycle("50", "3C", "38", "BC", "32", "3A")})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(traceSince(from), expected);
    EXPECT_EQ(session.engine.CheckPassed, 1);
}

TEST_F(FlashStatusTest, TheReadyBitMustComeBeforeTheThousandthRead) {
    struct Case {
        size_t readyAt;
        int32_t verdict;
    };
    // A ready bit on read 999 passes and one on read 1000 fails, so the limit falls between the
    // two.
    for (const Case c : {Case{999, 1}, Case{1000, 0}}) {
        enterProgram(52, 0, 0);
        // The answers are readyAt - 1 bytes of 00 followed by 80.
        std::vector<uint8_t> answers(c.readyAt - 1, 0x00);
        answers.push_back(0x80);
        testing_support::answerBytes(port, answers);
        algorithms::FlashStatusProgram(session);
        EXPECT_EQ(session.engine.CheckPassed, c.verdict) << c.readyAt;
    }
}

// Buffer[0] is 00 and every status read is 00. The data matches, but bit 7 never sets, so the
// location still fails.
TEST(FlashStatusBatch, AChipThatNeverGetsReadyFailsEvenWhenItsStatusEqualsTheData) {
    AlgorithmHarness h(qlink::Variant::Batch);
    h.session.image.Buffer[0] = 0x00;
    h.enterProgram(52, 0, 0);
    testing_support::answerBytes(h.port, {0x00});
    algorithms::FlashStatusProgram(h.session);
    EXPECT_EQ(h.session.engine.CheckPassed, 0);
}

class IntelX16Test : public AlgorithmTest {};

TEST_F(IntelX16Test, AProgramErrorFailsTheLocationThoughTheChipIsReady) {
    struct Case {
        uint8_t status;
        int32_t verdict;
    };
    // Both statuses have the ready bit 7. With 0x90, bit 4 is also set, and that alone fails the
    // location. In both cases the leading 00 makes PollCount 2.
    for (const Case c : {Case{0x80, 1}, Case{0x90, 0}}) {
        session.image.Buffer[0] = 0x42;
        enterProgram(80, 0, 0);
        testing_support::answerBytes(port, {0x00, c.status});
        algorithms::IntelX16Program(session);
        EXPECT_EQ(session.engine.CheckPassed, c.verdict) << int(c.status);
        EXPECT_EQ(session.engine.PollCount, 2);
    }
}

// One repeated 00 keeps the chip busy, and polling stops after exactly 65535 reads.
TEST_F(IntelX16Test, StopsPollingAfter65535Reads) {
    session.image.Buffer[0] = 0x42;
    const size_t from = enterProgram(80, 0, 0);
    testing_support::answerBytes(port, {0x00});
    algorithms::IntelX16Program(session);
    EXPECT_EQ(count(traceSince(from), "read"), 65535u);
    EXPECT_EQ(session.engine.CheckPassed, 0);
}

TEST(IntelX16Batch, LeavesErasedBytesAloneWhereQuarndeskWritesThem) {
    for (auto variant : {qlink::Variant::Desk, qlink::Variant::Batch}) {
        AlgorithmHarness h(variant);
        h.session.image.Buffer[0] = 0xFF;
        const size_t from = h.enterProgram(80, 0, 0);
        testing_support::answerBytes(h.port, {0x80});
        algorithms::IntelX16Program(h.session);
        // With FF in the buffer, the Desk variant still sends the program command (40) and the
        // Batch variant skips the location. Both pass.
        EXPECT_EQ(h.count(h.traceSince(from), "L10=40"), variant == qlink::Variant::Batch ? 0u : 1u);
        EXPECT_EQ(h.session.engine.CheckPassed, 1);
    }
}

}  // namespace
