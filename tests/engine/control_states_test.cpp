/*
 * Checks the latch state that SetReadMode and SetProgramMode put out for each device family. A
 * table gives each family's read and program modes and its expected AfterPulseLatch2, and
 * applied() expands a mode into the exact write trace expected. select() sets the family and Vpp
 * code, runs ApplyVpp, and then clears the port log and clock, so only the mode's own writes and
 * sleeps remain. Further tests cover families without a row, Latch2 values under another Vpp code,
 * and the command writes that some families add around their program state, in both Desk and Batch
 * sessions.
 */
#include "engine/control_states.h"

#include <algorithm>

#include "engine/voltage.h"
#include "engine_fixture.h"

namespace engine_tests {
namespace {

// One latch state; each Latch1 value produces one full pass of writes.
struct Mode {
    uint8_t latch11;
    std::vector<uint8_t> latch1;  // two values: applied twice
    uint8_t latch2;
};

// One family's expected read state, program state and the AfterPulseLatch2 value that
// SetProgramMode leaves.
struct StateCase {
    int family;
    Mode read;
    Mode program;
    uint8_t afterPulse;
};

// Every family's states with VppCode 6 (VppLatch2 0xBF, VppLatch3 0xB0): the masks of the
// voltage-derived Latch2 values all leave a different trace on 0xBF.
// clang-format off
const StateCase stateCases[] = {
    { 1, {0x08, {0x62}, 0x3F}, {0x08, {0x52}, 0xB7}, 0xBF},
    { 2, {0x00, {0x62}, 0x3F}, {0x00, {0xF2}, 0xB7}, 0xBF},
    { 3, {0xE0, {0x60}, 0x3F}, {0xE0, {0x70}, 0xB5}, 0xBD},
    { 4, {0xA0, {0x60}, 0x3F}, {0xA0, {0xF0}, 0xB5}, 0xBD},
    { 5, {0x20, {0x60}, 0x3F}, {0x20, {0xF0}, 0xB7}, 0xBF},
    { 6, {0x08, {0x62}, 0x3F}, {0x08, {0x72}, 0xB7}, 0x3F},
    { 7, {0xA0, {0x60}, 0x3F}, {0xA0, {0x70}, 0xB5}, 0x3D},
    { 8, {0x00, {0x62}, 0x3F}, {0x00, {0x72}, 0xB7}, 0x3F},
    { 9, {0x04, {0xE2}, 0x3F}, {0x04, {0xF2}, 0xB7}, 0x3F},
    {10, {0xE0, {0x60}, 0x3F}, {0xE0, {0xF0}, 0xB7}, 0xBF},
    {11, {0xA0, {0x60}, 0x3F}, {0xA0, {0xF0}, 0xB5}, 0xBD},
    {12, {0x20, {0x60}, 0x3F}, {0x20, {0xF0}, 0xB7}, 0xBF},
    {13, {0xE0, {0x60}, 0x3F}, {0xE0, {0x70}, 0xB5}, 0xBD},
    {15, {0x20, {0x6E}, 0x3B}, {0x20, {0x6F}, 0xB2}, 0xBA},
    {16, {0xA0, {0x60}, 0x3F}, {0xA0, {0xF0}, 0xB5}, 0xBD},
    {17, {0x20, {0x60}, 0x3F}, {0x20, {0xF0}, 0xB7}, 0xBF},
    {18, {0x20, {0x6E}, 0x3B}, {0x20, {0x7E}, 0xB2}, 0xBA},
    {19, {0xE0, {0x60}, 0x3F}, {0xE0, {0x70}, 0xB5}, 0xBD},
    {20, {0x20, {0x6E}, 0x3B}, {0x20, {0x7E}, 0xB2}, 0xBA},
    {21, {0x20, {0x6A}, 0x3B}, {0x20, {0xFA}, 0xB2}, 0xBB},
    {22, {0x20, {0x62}, 0x3B}, {0x20, {0xF2}, 0xB3}, 0xBB},
    {23, {0x20, {0x6A}, 0x3B}, {0x20, {0xFA}, 0xB2}, 0xBB},
    {24, {0x20, {0x62}, 0x3B}, {0x20, {0xF2}, 0xB3}, 0xBB},
    {25, {0xA0, {0x60}, 0x3F}, {0xA0, {0xF0}, 0xB5}, 0xBD},
    {30, {0x08, {0x62}, 0x3F}, {0x08, {0x72}, 0xB7}, 0x3F},
    {31, {0x60, {0x60}, 0x3F}, {0x60, {0x70}, 0xB7}, 0x3F},
    {33, {0x08, {0xF2, 0x62}, 0x3F}, {0x08, {0xF2, 0x72}, 0x37}, 0x3F},
    {34, {0x40, {0xF0, 0x60}, 0x3F}, {0x40, {0xF0, 0x70}, 0x37}, 0x3F},
    {35, {0x60, {0xF0, 0x60}, 0x3F}, {0x60, {0xF0, 0x70}, 0x37}, 0x3F},
    {36, {0x60, {0xF2, 0x62}, 0x3B}, {0x60, {0xF2, 0x72}, 0x33}, 0x3B},
    {37, {0x60, {0x60}, 0x3F}, {0x60, {0x70}, 0xB7}, 0x3F},
    {38, {0x20, {0x6E}, 0x3B}, {0x20, {0x76}, 0xB3}, 0x3B},
    {40, {0x20, {0x66}, 0x3B}, {0x20, {0x76}, 0x33}, 0x3B},
    {41, {0x20, {0x66}, 0x3B}, {0x20, {0x76}, 0xB3}, 0x3B},
    {42, {0x20, {0x6E}, 0x3B}, {0x20, {0x76}, 0xB3}, 0x3B},
    {43, {0x20, {0x66}, 0x3B}, {0x20, {0x76}, 0x33}, 0x3B},
    {44, {0x20, {0x66}, 0x3B}, {0x20, {0x76}, 0x33}, 0x3B},
    {45, {0x20, {0x6E}, 0x3B}, {0x20, {0x7E}, 0xB3}, 0x3B},
    {50, {0x20, {0x6E}, 0x3B}, {0x20, {0x7E}, 0xB2}, 0xBA},
    {51, {0x20, {0x6C}, 0x3B}, {0x20, {0x7C}, 0xB2}, 0x3A},
    {52, {0x20, {0x6E}, 0x3B}, {0x20, {0x7E}, 0xB2}, 0xBA},
    {60, {0xA0, {0x60}, 0x3F}, {0xA0, {0x70}, 0x37}, 0x3F},
    {61, {0x20, {0x66}, 0x3B}, {0x20, {0x76}, 0x33}, 0x3B},
    {70, {0x6C, {0x77}, 0x3B}, {0x6C, {0x77}, 0x33}, 0x3B},
    {71, {0x6C, {0x77}, 0x3B}, {0x6C, {0x77}, 0x32}, 0x3A},
    {80, {0x20, {0x6E}, 0x3B}, {0x20, {0x7E}, 0xB2}, 0xBA},
    {81, {0x20, {0x6E}, 0x3B}, {0x20, {0x7E}, 0xB3}, 0x3B},
};
// clang-format on

std::string hexByte(const char* prefix, uint8_t v) {
    // 16 bytes hold the longest prefix, "L11=", plus two hex digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%s%02X", prefix, v);
    return text;
}

// The writes of applying one mode: Latch9 (twice for families 1 to 5), Latch11, Latch1, Latch2,
// Latch3; once per Latch1 value.
Trace applied(int family, const Mode& mode) {
    // Worked example: family 20's read mode {0x20, {0x6E}, 0x3B} gives L9=FF, L11=20, L1=6E,
    // L2=3B, L3=B0. Latch3 is always B0, so this helper fits only cases that use VppCode 6.
    Trace t;
    for (uint8_t l1 : mode.latch1) {
        if (family < 6) t.push_back("L9=FF");
        t.push_back("L9=FF");
        t.push_back(hexByte("L11=", mode.latch11));
        t.push_back(hexByte("L1=", l1));
        t.push_back(hexByte("L2=", mode.latch2));
        t.push_back("L3=B0");
    }
    return t;
}

// Looks for needle as one contiguous run; an empty needle always matches, because std::search then
// returns haystack.begin().
bool containsRun(const Trace& haystack, const Trace& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class ControlStates : public EngineTest {
protected:
    // ApplyVpp runs before the log and the sleeps are cleared, so its writes never appear in a
    // mode's trace.
    void select(int family, int vppCode = 6) {
        session.device.FamilyCode = engine::Family{family};
        session.device.VppCode = vppCode;
        engine::ApplyVpp(session);
        port.clear();
        clock.sleeps.clear();
    }
};

TEST_F(ControlStates, EveryFamilyEntersItsReadState) {
    for (const auto& c : stateCases) {
        select(c.family);
        engine::SetReadMode(session);
        SCOPED_TRACE("family " + std::to_string(c.family));
        EXPECT_EQ(writesSince(0), applied(c.family, c.read));
        // Each pass sleeps 100 once, so the list holds one 100 for each Latch1 value.
        EXPECT_EQ(clock.sleeps, std::vector<uint32_t>(c.read.latch1.size(), 100));
        // With two Latch1 values, StateLatch1 keeps the second one.
        EXPECT_EQ(session.engine.StateLatch1, c.read.latch1.back());
    }
}

// The program trace is only required to appear as a contiguous run, while both latch values are
// still checked exactly.
TEST_F(ControlStates, EveryFamilyEntersItsProgramState) {
    for (const auto& c : stateCases) {
        select(c.family);
        engine::SetProgramMode(session);
        SCOPED_TRACE("family " + std::to_string(c.family));
        const Trace expected = applied(c.family, c.program);
        const Trace got = writesSince(0);
        // Families with an extra step write more around the state; the state itself is intact.
        EXPECT_TRUE(containsRun(got, expected));
        EXPECT_EQ(session.engine.StateLatch2, c.program.latch2);
        EXPECT_EQ(session.engine.AfterPulseLatch2, c.afterPulse);
    }
}

// VppCode 1 instead of 6: family 35 still writes Latch2 0x37 and family 33 still reads with 0x3F,
// while family 6's program Latch2 moves from 0xB7 to 0x07 and its after-pulse value from 0xBF to
// 0x0F.
TEST_F(ControlStates, FixedLatch2StatesIgnoreTheVoltage) {
    select(35, 1);  // VppLatch2 0x0F
    engine::SetProgramMode(session);
    EXPECT_EQ(writesSince(0), (Trace{"L9=FF", "L11=60", "L1=F0", "L2=37", "L3=B0",  //
                                     "L9=FF", "L11=60", "L1=70", "L2=37", "L3=B0"}));
    select(6, 1);
    engine::SetProgramMode(session);
    EXPECT_EQ(session.engine.StateLatch2, 0x07);
    EXPECT_EQ(session.engine.AfterPulseLatch2, 0x0F);
    select(33, 1);
    engine::SetReadMode(session);
    EXPECT_EQ(session.engine.StateLatch2, 0x3F);
}

// None of these families has a table row: neither mode writes or sleeps, and the 0x55 placed in
// StateLatch1 survives.
TEST_F(ControlStates, FamilyWithoutARowPutsOutNothing) {
    for (int family : {0, 14, 26, 32, 39, 46, 62, 82}) {
        select(family);
        session.engine.StateLatch1 = 0x55;
        engine::SetReadMode(session);
        engine::SetProgramMode(session);
        EXPECT_TRUE(port.log.empty()) << family;
        EXPECT_TRUE(clock.sleeps.empty());
        EXPECT_EQ(session.engine.StateLatch1, 0x55);
    }
}

// Compared with traceSince, so a single pass with nothing but these five writes and one sleep of
// 100 is expected.
TEST_F(ControlStates, ReadStateOfFamily20WithVpp6) {
    select(20);
    engine::SetReadMode(session);
    EXPECT_EQ(traceSince(0), (Trace{"L9=FF", "L11=20", "L1=6E", "L2=3B", "L3=B0"}));
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{100});
}

// Family 42's 512 KiB members (MX29F040, MX29F4000) have A18 on pin 1, where the 256 KiB ones
// have RESET#: they read with Latch1 bit 3 free for A18, the smaller ones with it held high.
TEST_F(ControlStates, Family42ReadsItsLargestMembersWithA18OnPin1) {
    // The two tops give Latch1 values that differ only in bit 3 (0x08): it is set for 0x3FFFF (6E)
    // and clear for 0x7FFFF (66).
    for (const auto& [top, latch1] : {std::pair{0x3FFFF, "L1=6E"}, std::pair{0x7FFFF, "L1=66"}}) {
        select(42);
        session.image.DeviceTop = top;
        engine::SetReadMode(session);
        EXPECT_EQ(traceSince(0), (Trace{"L9=FF", "L11=20", latch1, "L2=3B", "L3=B0"})) << top;
    }
}

// quarnbatch puts the voltage's Latch3 out with every state as quarndesk does: a 3 V part is never
// read at the 5 V that the safe state leaves.
TEST(ControlStatesBatch, WriteLatch3AndDriveFamily45WithLatch1x76) {
    // SessionHarness gives a Batch session; the state pass still ends with L3=B0 from ApplyVpp,
    // and AfterPulseLatch2 comes out as 0x3B.
    SessionHarness h(qlink::Variant::Batch);
    h.session.device.VppCode = 6;
    engine::ApplyVpp(h.session);
    h.session.device.FamilyCode = engine::Family::AtmelBootBlockFlash;
    const size_t from = h.mark();
    engine::SetProgramMode(h.session);
    EXPECT_EQ(h.writesSince(from), (Trace{"L9=FF", "L11=20", "L1=76", "L2=B3", "L3=B0"}));
    EXPECT_EQ(h.session.engine.AfterPulseLatch2, 0x3B);
}

// The protection-disable forms, written out: six writes X, Y, X, X, Y, X of AA 55 80 AA 55 20.
TEST_F(ControlStates, Family44DisablesProtectionAt555And2AA) {
    // Each command write puts the data on Latch10, the address's high bits merged into Latch11
    // (0x20 with 5 gives 25, with 2 gives 22) and its low byte on Latch9. It then pulses Latch2
    // from 33 to 3B and Latch1 from 76 through 72.
    select(44);
    engine::SetProgramMode(session);
    auto at555 = [](const char* data) {
        return Trace{std::string("L10=") + data,
                     "L11=25",
                     "L1=76",
                     "L9=55",
                     "L1=76",
                     "L2=33",
                     "L1=72",
                     "L1=76",
                     "L2=3B",
                     "L1=66"};
    };
    auto at2AA = [](const char* data) {
        return Trace{std::string("L10=") + data,
                     "L11=22",
                     "L1=76",
                     "L9=AA",
                     "L1=76",
                     "L2=33",
                     "L1=72",
                     "L1=76",
                     "L2=3B",
                     "L1=66"};
    };
    Trace expected = applied(44, {0x20, {0x76}, 0x33});
    for (const Trace& t : {at555("AA"), at2AA("55"), at555("80"), at555("AA"), at2AA("55"), at555("20")})
        expected.insert(expected.end(), t.begin(), t.end());
    EXPECT_EQ(writesSince(0), expected);
    // There is one sleep of 100 for the state pass, then one of 300 after the six command writes.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 300}));
    // CurrentAddress is left at the address of the last command write.
    EXPECT_EQ(session.image.CurrentAddress, 0x555);
}

TEST_F(ControlStates, Family37DisablesProtectionWithEepromCommandWrites) {
    select(37);
    engine::SetProgramMode(session);
    // The two address forms differ in their Latch11 pair, their Latch1 value and the low byte on
    // Latch9; each write drops and restores a Latch11 bit as its strobe.
    auto at5555 = [](const char* data) {
        return Trace{
            std::string("L10=") + data, "L11=F5", "L1=70", "L9=55", "L2=B7", "L1=70", "L11=B5", "L11=F5"};
    };
    auto atAAAA = [](const char* data) {
        return Trace{
            std::string("L10=") + data, "L11=4A", "L1=74", "L9=AA", "L2=B7", "L1=74", "L11=0A", "L11=4A"};
    };
    Trace expected = applied(37, {0x60, {0x70}, 0xB7});
    for (const Trace& t :
         {at5555("AA"), atAAAA("55"), at5555("80"), at5555("AA"), atAAAA("55"), at5555("20")})
        expected.insert(expected.end(), t.begin(), t.end());
    EXPECT_EQ(writesSince(0), expected);
    // After the state pass's 100, this family sleeps 50 instead of family 44's 300.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 50}));
}

TEST_F(ControlStates, Family38EepromCommandPulsesLatch1) {
    select(38);
    engine::SetProgramMode(session);
    // Class J at 0x5555: Latch11 = gated merge of page 0x55 into 0x20 = 0x75, Latch3 with the
    // page; the command pulse is Latch1 AND 0x7B.
    const Trace first{"L10=AA", "L11=75", "L1=76", "L3=B0", "L9=55", "L2=B3", "L1=76", "L1=72", "L1=76"};
    const Trace got = writesSince(0);
    // The first five writes are the single program-state pass from applied(), so the command write
    // starts at index 5.
    ASSERT_GE(got.size(), 5 + first.size());
    EXPECT_EQ(Trace(got.begin() + 5, got.begin() + 5 + static_cast<long>(first.size())), first);
}

// Six command writes that strobe through Latch11, followed by a rewrite of the program state's
// Latch1 (70) and Latch2 (37).
TEST_F(ControlStates, Family60DisablesProtectionThenRewritesItsState) {
    select(60);
    engine::SetProgramMode(session);
    auto at5555 = [](const char* data) {
        return Trace{std::string("L10=") + data, "L11=F5", "L1=70", "L3=B0", "L9=55", "L11=75", "L11=F5"};
    };
    auto at2AAA = [](const char* data) {
        return Trace{std::string("L10=") + data, "L11=8A", "L1=70", "L3=B0", "L9=AA", "L11=0A", "L11=8A"};
    };
    Trace expected = applied(60, {0xA0, {0x70}, 0x37});
    for (const Trace& t :
         {at5555("AA"), at2AAA("55"), at5555("80"), at5555("AA"), at2AAA("55"), at5555("20")})
        expected.insert(expected.end(), t.begin(), t.end());
    expected.insert(expected.end(), {"L1=70", "L2=37"});
    EXPECT_EQ(writesSince(0), expected);
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 300}));
    // CurrentAddress is left at 0x5555, the last command address.
    EXPECT_EQ(session.image.CurrentAddress, 0x5555);
}

TEST(ControlStatesBatch, Family60UsesItsOwnStrobeAndNoRewrite) {
    SessionHarness h(qlink::Variant::Batch);
    h.session.device.VppCode = 6;
    engine::ApplyVpp(h.session);
    h.session.device.FamilyCode = engine::Family::SectorFlashAt29C256;
    const size_t from = h.mark();
    engine::SetProgramMode(h.session);
    const Trace got = h.writesSince(from);
    // The state pass plus the first command write: in Batch the strobe also pulses Latch2 and ends
    // with L2=3F and L1=60.
    const Trace firstWrite{"L9=FF", "L11=A0", "L1=70", "L2=37", "L3=B0",  "L10=AA", "L11=F5", "L1=70",
                           "L3=B0", "L9=55",  "L1=70", "L2=37", "L11=75", "L11=F5", "L2=3F",  "L1=60"};
    ASSERT_GE(got.size(), firstWrite.size());
    EXPECT_EQ(Trace(got.begin(), got.begin() + static_cast<long>(firstWrite.size())), firstWrite);
    EXPECT_EQ(got.back(), "L1=60");  // ends with the last strobe, not a rewrite
}

// Family 41 first enters the read state and reads seven addresses, three in one page and four in
// another, before it enters its program state.
TEST_F(ControlStates, Family41ReadsTheUnprotectAddressesBeforeItsProgramState) {
    select(41);
    engine::SetProgramMode(session);
    const Trace expected{
        "L9=FF",  "L11=20", "L1=66", "L2=3B",  "L3=B0",                            // read state
        "L11=38", "L1=66",  "L9=23", "read",   "L9=20", "read",  "L9=22", "read",  // page 0x18
        "L11=24", "L1=66",  "L9=18", "read",   "L9=1B", "read",  "L9=19", "read",
        "L9=1A",  "read",   "L9=FF", "L11=20", "L1=76", "L2=B3", "L3=B0",  // program state
    };
    // latchTrace is used here so that the reads show up in the trace as "read" entries between the
    // writes.
    EXPECT_EQ(testing_support::latchTrace(port, 0, {0x278, true, false}), expected);
    // There is one sleep of 100 for each of the two state passes.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 100}));
    // CurrentAddress ends at the last address read: the page put out with Latch11 24, low byte 1A.
    EXPECT_EQ(session.image.CurrentAddress, 0x041A);
}

}  // namespace
}  // namespace engine_tests
