// The JEDEC unlock writers (FamilyCode 40 to 45, 81) and the SST 28SF040 (41).

#include "algorithms/jedec_program.h"

#include <functional>

#include "algorithm_fixture.h"

namespace {

using algorithm_tests::AlgorithmTest;
using algorithm_tests::JedecWrite;
using algorithm_tests::Trace;

// Concatenates the traces in the order given.
Trace Join(std::initializer_list<Trace> parts) {
    Trace all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class JedecProgramTest : public AlgorithmTest {};

TEST_F(JedecProgramTest, UnlocksAt5555And2AAAThenWritesTheByteAtItsAddressAndPolls) {
    // Am29F040 (FamilyCode 40), location 0x100 holding 5A.
    session.image.Buffer[0x100] = 0x5A;
    const size_t from = enterProgram(40, 0x100, 0x100);
    testing_support::answerBytes(port, {0xA5, 0x5A});
    algorithms::JedecProgram5555(session);
    // Two unlock writes (AA at 5555, 55 at 2AAA) and the A0 command at 5555 come first, then the
    // byte at 0x100, then two reads. The first read, A5, differs from 5A, so polling continues,
    // and the second read matches.
    const Trace expected = Join({JedecWrite("AA", "75", "55"),
                                 JedecWrite("55", "0A", "AA"),
                                 JedecWrite("A0", "75", "55"),
                                 JedecWrite("5A", "21", "00"),
                                 {"read", "read"}});
    EXPECT_EQ(traceSince(from), expected);
    EXPECT_EQ(session.engine.CheckPassed, 1);
    // A pass advances CurrentAddress by one.
    EXPECT_EQ(session.image.CurrentAddress, 0x101);
}

TEST_F(JedecProgramTest, EachFormPollsToItsOwnLimitAndKeepsTheWindowAliveOrNot) {
    struct Case {
        const char* name;
        int family;
        std::function<void(engine::Session&)> run;
        size_t limit;
        bool messages;
    };
    // Each case gives the form, its FamilyCode, the read count at which it gives up, and whether
    // it pumps window messages at least once per read.
    const Case cases[] = {
        {"5555", 40, algorithms::JedecProgram5555, 65536, true},
        {"555", 42, algorithms::JedecProgram555, 7000, false},
        {"x16", 81, algorithms::AmdX16Program, 65536, true},
        {"28SF", 41, algorithms::Sst28sfProgram, 1000, false},
    };
    for (const auto& c : cases) {
        session.image.Buffer[0] = 0x5A;
        session.image.Buffer[1] = 0x6B;
        const size_t from = enterProgram(c.family, 0, 1);
        // A constant 00 never matches 5A, so every form polls up to its limit.
        testing_support::answerBytes(port, {0x00});
        const int passesBefore = window.messagePasses;
        c.run(session);
        const Trace trace = traceSince(from);
        EXPECT_EQ(count(trace, "read"), c.limit) << c.name;
        EXPECT_EQ(count(trace, "L10=6B"), 0u) << c.name << ": the run ends at the failed location";
        EXPECT_EQ(session.engine.CheckPassed, 0) << c.name;
        EXPECT_GT(session.image.QuitRequested, 0) << c.name;
        const int passes = window.messagePasses - passesBefore;
        if (c.messages)
            EXPECT_GE(passes, static_cast<int>(c.limit)) << c.name;
        else
            EXPECT_LT(passes, 10) << c.name;
    }
}

TEST_F(JedecProgramTest, WritesErasedBytesToo) {
    session.image.Buffer[0] = 0xFF;
    // FamilyCode 43 on the 555 form writes FF like any other byte: one L10=FF, and a read of FF
    // passes.
    const size_t from = enterProgram(43, 0, 0);
    testing_support::answerBytes(port, {0xFF});
    algorithms::JedecProgram555(session);
    EXPECT_EQ(count(traceSince(from), "L10=FF"), 1u);
    EXPECT_EQ(session.engine.CheckPassed, 1);
}

TEST_F(JedecProgramTest, Sst28sfWritesTheProgramCommandThenTheByteAtTheSameAddress) {
    // 28SF040 (FamilyCode 41): class F, S17, program Latch2 V AND F3 = 33.
    session.image.Buffer[0x100] = 0x5A;
    const size_t from = enterProgram(41, 0x100, 0x100);
    testing_support::answerBytes(port, {0x5A});
    algorithms::Sst28sfProgram(session);
    // The program command 10 and the byte are written at the same address, with no unlock cycles,
    // and one matching read passes.
    const Trace expected = Join({JedecWrite("10", "21", "00"), JedecWrite("5A", "21", "00"), {"read"}});
    EXPECT_EQ(traceSince(from), expected);
    EXPECT_EQ(session.engine.CheckPassed, 1);
}

}  // namespace
