// The address-multiplexed parts: SST LPC flash (FamilyCode 70) and Intel firmware hubs (71).

#include "algorithms/lpc_program.h"

#include "algorithm_fixture.h"

namespace {

using algorithm_tests::AlgorithmTest;
using algorithm_tests::Trace;

class LpcProgramTest : public AlgorithmTest {};

TEST_F(LpcProgramTest, WritesTheUnlockAndTheByteWithRowAndColumnCycles) {
    // 49LF004 (FamilyCode 70): class M; program state 6C/77/V AND 73 = 33, after-pulse 3B.
    session.image.Buffer[1] = 0x5A;
    const size_t from = enterProgram(70, 1, 1);
    testing_support::answerBytes(port, {0x5A});
    algorithms::LpcProgram(session);
    // clang-format off
    const Trace expected = {
        "L2=33",
        // AA at 5555: row 55 (A8 set, A10 set), column 0A, then the Latch11 bit 2 write pulse
        "L10=AA", "L9=55", "L1=75", "L11=7C", "L1=71", "L9=0A", "L1=73", "L11=6C", "L1=77", "L11=68", "L11=6C",
        // 55 at 2AAA: row AA (A9 set), column 05
        "L10=55", "L9=AA", "L1=77", "L11=EC", "L1=73", "L9=05", "L1=73", "L11=6C", "L1=77", "L11=68", "L11=6C",
        "L10=A0", "L9=55", "L1=75", "L11=7C", "L1=71", "L9=0A", "L1=73", "L11=6C", "L1=77", "L11=68", "L11=6C",
        // the byte at 00001
        "L10=5A", "L9=01", "L1=77", "L11=6C", "L1=73", "L9=00", "L1=73", "L11=6C", "L1=77", "L11=68", "L11=6C",
        "L2=3B", "L1=67", "read",
    };
    // clang-format on
    EXPECT_EQ(traceSince(from), expected);
    EXPECT_EQ(session.engine.CheckPassed, 1);
}

TEST_F(LpcProgramTest, TakesThePlainBufferByteWhateverTheLaneAndWritesErasedBytes) {
    session.image.SplitMode = 1;  // would take Buffer[0]; the LPC parts have no lanes
    session.image.Buffer[0] = 0x11;
    session.image.Buffer[1] = 0xFF;
    const size_t from = enterProgram(70, 1, 1);
    testing_support::answerBytes(port, {0xFF});
    algorithms::LpcProgram(session);
    EXPECT_EQ(count(traceSince(from), "L10=FF"), 1u);
    EXPECT_EQ(session.engine.CheckPassed, 1);
}

class FwhProgramTest : public AlgorithmTest {};

TEST_F(FwhProgramTest, SkipsErasedBytes) {
    session.image.Buffer[0] = 0xFF;
    const size_t from = enterProgram(71, 0, 0);
    algorithms::FwhProgram(session);
    EXPECT_TRUE(writesSince(from).empty());
    EXPECT_EQ(session.engine.CheckPassed, 1);
}

TEST_F(FwhProgramTest, JudgesByTheStatusRegister) {
    struct Case {
        std::vector<uint8_t> answers;
        size_t reads;
        int32_t verdict;
    };
    const Case cases[] = {
        {{0x00, 0x80}, 2, 1},  // ready on the second read
        {{0x90}, 1, 0},        // ready with a program error
        {{0x00}, 101, 0},      // never ready: 101 reads
    };
    for (const auto& c : cases) {
        session.image.Buffer[0] = 0x3C;
        const size_t from = enterProgram(71, 0, 0);
        testing_support::answerBytes(port, c.answers);
        algorithms::FwhProgram(session);
        const Trace trace = traceSince(from);
        EXPECT_EQ(count(trace, "read"), c.reads);
        EXPECT_EQ(session.engine.CheckPassed, c.verdict);
        // clear status, program, data, each a multiplexed write
        const size_t clear = algorithm_tests::Find(trace, {"L10=50"});
        const size_t program = algorithm_tests::Find(trace, {"L10=40"}, clear);
        EXPECT_LT(program, algorithm_tests::Find(trace, {"L10=3C"}, program));
    }
}

}  // namespace
