#include "engine/bus.h"
#include "engine_fixture.h"

namespace engine_tests {
namespace {

using platform::Control;

struct LoadCase {
    const char* name;
    int family;
    int32_t stateLatch11, stateLatch1, stateLatch2;
    int32_t address;
    Trace writes;          // the first LoadAddress of a command (every address latch)
    const char* progress;  // the progress caption that load showed, or nullptr
};

// One address per layout, first load of a command (LoadedPage 0xFFFF), VppLatch3 0x30.
// clang-format off
const LoadCase loadCases[] = {
    // J: A16,A17 gated at Latch1 bit 1; page 0x20 gated at Latch11 bit 5 gives 0x00.
    {"J", 2, 0x20, 0x62, 0x3F, 0x32045, {"L11=00", "L1=61", "L3=30", "L9=45"}, "&Quit = 32045"},
    {"J page 1F", 2, 0x20, 0x62, 0x3F, 0x1F00, {"L11=3F", "L1=62", "L3=30", "L9=00"}, "&Quit = 01F00"},
    {"K", 15, 0x20, 0x6E, 0x3B, 0x12345, {"L11=03", "L1=7E", "L9=45"}, "&Quit = 12345"},
    {"B A11", 6, 0x08, 0x62, 0x3F, 0x0A12, {"L11=0A", "L1=E2", "L9=12"}, "&Quit = 00A12"},
    {"B", 6, 0x08, 0x62, 0x3F, 0x0312, {"L11=0B", "L1=62", "L9=12"}, "&Quit = 00312"},
    {"C A12 A11", 7, 0xA0, 0x60, 0x3F, 0x1834, {"L11=88", "L1=E0", "L9=34"}, "&Quit = 01834"},
    {"C", 7, 0xA0, 0x60, 0x3F, 0x0734, {"L11=87", "L1=60", "L9=34"}, "&Quit = 00734"},
    {"D", 9, 0x04, 0xE2, 0x3F, 0x0567, {"L11=0D", "L1=E2", "L9=67"}, "&Quit = 00567"},
    {"E", 10, 0xE0, 0x60, 0x3F, 0x45678,
     {"L1=70", "L2=37", "L10=11", "L11=96", "L11=D6", "L1=F0", "L2=3F", "L11=D6", "L1=60", "L9=78"}, "&Quit = 45678"},
    {"F A18", 40, 0x20, 0x66, 0x3B, 0x40000, {"L11=20", "L1=6E", "L9=00"}, "&Quit = 40000"},
    {"F A19 mid-page", 40, 0x20, 0x66, 0x3B, 0x80101, {"L11=21", "L1=6E", "L9=01"}, nullptr},
    {"G", 31, 0x60, 0x72, 0x3F, 0x7C2AB, {"L11=E2", "L1=7D", "L9=AB"}, nullptr},
    {"M", 70, 0x6C, 0x77, 0x3B, 0xFFFFF,
     {"L9=FF", "L1=75", "L11=FC", "L1=71", "L9=FF", "L1=73", "L11=7C", "L1=77"}, nullptr},
    {"M page start", 70, 0x6C, 0x77, 0x3B, 0x300,
     {"L9=00", "L1=77", "L11=FC", "L1=73", "L9=00", "L1=73", "L11=6C", "L1=77"}, "&Quit = 00300"},
    {"T", 24, 0x20, 0x62, 0x3B, 0x2A1234, {"L11=32", "L1=68", "L3=35", "L9=34"}, "&Quit = 2A1234"},
    {"T family 23 ignores A21 on Latch1", 23, 0x20, 0x62, 0x3B, 0x2A1234, {"L11=32", "L1=60", "L3=35", "L9=34"}, "&Quit = 2A1234"},
    {"W", 80, 0x20, 0x6E, 0x3B, 0x2A0203, {"L11=21", "L1=6F", "L3=3B", "L9=01"}, nullptr},
    {"X", 81, 0x20, 0x6E, 0x3B, 0x2A0200, {"L11=21", "L1=6F", "L3=3A", "L9=00"}, "&Quit = 2A0200"},
};
// clang-format on

class AddressClasses : public EngineTest {
protected:
    void prepare(int family, int32_t l11, int32_t l1, int32_t l2) {
        session.device.FamilyCode = engine::Family{family};
        auto& e = session.engine;
        e.StateLatch11 = l11;
        e.StateLatch1 = l1;
        e.StateLatch2 = l2;
        e.VppLatch3 = 0x30;
        e.LoadedPage = 0xFFFF;
        window.messagePasses = 0;
        port.clear();
    }
    void loadAt(int32_t a) {
        session.image.CurrentAddress = a;
        engine::LoadAddress(session);
    }
};

TEST_F(AddressClasses, EveryLayoutPutsTheAddressOnItsLatches) {
    for (const auto& c : loadCases) {
        SCOPED_TRACE(c.name);
        prepare(c.family, c.stateLatch11, c.stateLatch1, c.stateLatch2);
        window.setCaption(Control::ProgressButton, "none");
        loadAt(c.address);
        EXPECT_EQ(writesSince(0), c.writes);
        EXPECT_EQ(window.messagePasses, c.progress ? 1 : 0);
        EXPECT_EQ(window.caption(Control::ProgressButton), c.progress ? c.progress : "none");
    }
}

TEST_F(AddressClasses, LayoutDLeavesLatch1ImageAlone) {
    prepare(9, 0x04, 0xE2, 0x3F);
    session.engine.Latch1Image = 0x11;
    loadAt(0x0567);
    EXPECT_EQ(session.engine.Latch1Image, 0x11);
}

TEST_F(AddressClasses, FamilyWithoutALayoutLoadsNothing) {
    prepare(14, 0x20, 0x60, 0x3F);
    loadAt(0x1234);
    EXPECT_TRUE(port.log.empty());
    EXPECT_EQ(session.engine.LoadedPage, 0xFFFF);
}

TEST_F(AddressClasses, SequentialScanWritesOnlyTheLowByteWithinAPage) {
    prepare(2, 0x20, 0x62, 0x3F);
    loadAt(0x00FE);
    size_t from = mark();
    loadAt(0x00FF);
    EXPECT_EQ(writesSince(from), (Trace{"L9=FF"}));
    from = mark();
    loadAt(0x0100);
    EXPECT_EQ(writesSince(from), (Trace{"L11=21", "L1=62", "L3=30", "L9=00"}));
    EXPECT_EQ(window.caption(Control::ProgressButton), "&Quit = 00100");
    EXPECT_EQ(window.messagePasses, 2);
}

// The cache stands for every address bit it loaded: a read at the same A8..A15 in another bank
// (where a scan lands after skipping blank bytes across a 64 KiB boundary) loads the bank bits.
TEST_F(AddressClasses, ALoadAtTheSamePageInAnotherBankReloadsTheHighBits) {
    prepare(2, 0x20, 0x62, 0x3F);
    session.image.CurrentAddress = 0x00010;
    engine::ReadDeviceByte(session);
    size_t from = mark();
    session.image.CurrentAddress = 0x10010;  // differs only in A16
    engine::ReadDeviceByte(session);
    EXPECT_EQ(writesSince(from), (Trace{"L11=20", "L1=63", "L3=30", "L9=10"}));
    from = mark();
    session.image.CurrentAddress = 0x10011;  // the same bank and page: the low byte alone
    engine::ReadDeviceByte(session);
    EXPECT_EQ(writesSince(from), (Trace{"L9=11"}));

    session.engine.AfterPulseLatch2 = 0x3F;
    from = mark();
    session.link.LatchByte = 0x5A;
    engine::WriteDeviceByte(session);
    const Trace got = writesSince(from);
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(Trace(got.begin(), got.begin() + 5), (Trace{"L10=5A", "L11=20", "L1=63", "L3=30", "L9=11"}));
}

// Every page-cached layout: after a load at 0x00040, one at the same page of the next bank (for
// the word layout, the word in the next bank) writes what a first load of that address writes.
TEST_F(AddressClasses, EveryCachedLayoutReloadsOnABankChangeAtTheSamePage) {
    for (int family : {2, 10, 15, 20, 23, 24, 31, 40, 80}) {
        const int32_t next = family == 80 ? 0x20040 : 0x10040;
        prepare(family, 0x20, 0x62, 0x3F);
        loadAt(next);
        const Trace cold = writesSince(0);
        prepare(family, 0x20, 0x62, 0x3F);
        loadAt(0x00040);
        const size_t from = mark();
        loadAt(next);
        EXPECT_EQ(writesSince(from), cold) << family;
    }
}

TEST_F(AddressClasses, FlashLayoutsShowProgressOnlyAtThePageStart) {
    prepare(40, 0x20, 0x66, 0x3B);
    loadAt(0x1234);  // page change mid-page: no progress
    loadAt(0x1300);  // page change at its start
    loadAt(0x1301);
    EXPECT_EQ(window.messagePasses, 1);
    EXPECT_EQ(window.caption(Control::ProgressButton), "&Quit = 01300");
}

TEST_F(AddressClasses, MultiplexedAndUncachedLayoutsShowProgressAtEveryPageStart) {
    for (int family : {70, 81}) {
        prepare(family, 0x20, 0x6E, 0x3B);
        loadAt(0x200);
        loadAt(0x200);  // no cache: the same address shows again
        loadAt(0x201);
        EXPECT_EQ(window.messagePasses, 2) << family;
        EXPECT_EQ(session.engine.LoadedPage, 0xFFFF);
    }
}

TEST_F(AddressClasses, AddressStrobePulsesLatch1Bit7AfterTheLowByte) {
    for (int family : {2, 40}) {
        prepare(family, 0x20, 0x62, 0x3F);
        session.device.AddressStrobe = true;
        loadAt(0x10);
        const Trace got = writesSince(0);
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(Trace(got.end() - 3, got.end()), (Trace{"L9=10", "L1=E2", "L1=62"})) << family;
    }
}

TEST_F(AddressClasses, WordLayoutSelectsTheByteLaneByOrder) {
    struct Lane {
        int byteOrder;
        int32_t address;
        const char* latch3;
    };
    const Lane lanes[] = {{0, 0, "L3=30"}, {0, 1, "L3=31"}, {1, 0, "L3=31"}, {1, 1, "L3=30"}};
    for (int family : {80, 81}) {
        for (const auto& lane : lanes) {
            prepare(family, 0x20, 0x6E, 0x3B);
            session.engine.ByteOrder = lane.byteOrder;
            loadAt(lane.address);
            const Trace got = writesSince(0);
            EXPECT_EQ(Trace(got.end() - 2, got.end()), (Trace{lane.latch3, "L9=00"}))
                << family << " order " << lane.byteOrder << " at " << lane.address;
        }
    }
    // Class W keeps the word page: the odd byte of the same word writes only the lane and low word.
    prepare(80, 0x20, 0x6E, 0x3B);
    session.engine.ByteOrder = 0;
    loadAt(0);
    const size_t from = mark();
    loadAt(1);
    EXPECT_EQ(writesSince(from), (Trace{"L3=31", "L9=00"}));
}

}  // namespace
}  // namespace engine_tests
