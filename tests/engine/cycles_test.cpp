#include "engine/bus.h"
#include "engine_fixture.h"

namespace engine_tests {
namespace {

class Cycles : public EngineTest {
protected:
    void state(int family, int32_t l11, int32_t l1, int32_t l2, int32_t after) {
        session.device.FamilyCode = engine::Family{family};
        auto& e = session.engine;
        e.StateLatch11 = l11;
        e.StateLatch1 = l1;
        e.StateLatch2 = l2;
        e.AfterPulseLatch2 = after;
        e.VppLatch3 = 0x30;
        e.LoadedPage = 0xFFFF;
        port.clear();
    }
};

TEST_F(Cycles, ReadDeviceByteReturnsTheByteThePartPresents) {
    state(2, 0x00, 0x62, 0x3F, 0x3F);
    testing_support::answerBytes(port, {0x3C, 0xA5});
    session.image.CurrentAddress = 0x10;
    engine::ReadDeviceByte(session);
    EXPECT_EQ(session.link.ReadByte, 0x3C);
    session.image.CurrentAddress = 0x11;
    engine::ReadDeviceByte(session);
    EXPECT_EQ(session.link.ReadByte, 0xA5);
    EXPECT_EQ(traceSince(0), (Trace{"L11=00", "L1=62", "L3=30", "L9=10", "read", "L9=11", "read"}));
}

TEST_F(Cycles, MultiplexedPartsReadWithLatch1Bit4Low) {
    state(70, 0x6C, 0x77, 0x3B, 0x3B);
    session.image.CurrentAddress = 0x201;
    engine::ReadDeviceByte(session);
    EXPECT_EQ(traceSince(0), (Trace{"L9=01", "L1=77", "L11=EC", "L1=73", "L9=00", "L1=73", "L11=6C", "L1=77",
                                    "L1=67", "read"}));
}

TEST_F(Cycles, WriteCommandCycleStrobesAtTheLoadedAddress) {
    state(50, 0x20, 0x7E, 0xB2, 0xBA);
    session.engine.Latch1Image = 0x7E;
    session.link.LatchByte = 0x90;
    engine::WriteCommandCycle(session);
    EXPECT_EQ(traceSince(0), (Trace{"L10=90", "L2=B2", "L1=7E", "L1=7A", "L1=7E", "L1=FE", "L2=BA"}));
}

TEST_F(Cycles, WriteMuxCycleLoadsTheAddressThenPulsesLatch11Bit2) {
    state(71, 0x6C, 0x77, 0x32, 0x3A);
    session.image.CurrentAddress = 0x0401;  // A10: row half clears Latch1 bit 1
    session.link.LatchByte = 0x42;
    engine::WriteMuxCycle(session);
    EXPECT_EQ(traceSince(0), (Trace{"L10=42", "L9=01", "L1=75", "L11=6C", "L1=71", "L9=00", "L1=73", "L11=6C",
                                    "L1=77", "L11=68", "L11=6C"}));
}

TEST_F(Cycles, WriteDeviceByteForcesAFullAddressLoad) {
    state(40, 0x20, 0x76, 0x33, 0x3B);
    session.image.CurrentAddress = 0xFF55;
    engine::LoadAddress(session);  // the page is now on the latches
    const size_t from = mark();
    session.image.CurrentAddress = 0x1FF55;  // A16 differs, same page: a read would miss it
    session.link.LatchByte = 0xAA;
    engine::WriteDeviceByte(session);
    const Trace got = writesSince(from);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(Trace(got.begin(), got.begin() + 4), (Trace{"L10=AA", "L11=DF", "L1=77", "L9=55"}));
    EXPECT_EQ(session.engine.LoadedPage, 0xFF);
}

TEST_F(Cycles, WriteEepromCommandOfOtherFamiliesPulsesLatch11Bit6) {
    state(31, 0x60, 0x70, 0xB7, 0x3F);
    session.image.CurrentAddress = 0x0123;
    session.link.LatchByte = 0xA0;
    engine::WriteEepromCommand(session);
    EXPECT_EQ(writesSince(0),
              (Trace{"L10=A0", "L11=61", "L1=70", "L9=23", "L2=B7", "L1=70", "L11=21", "L11=61"}));
}

}  // namespace
}  // namespace engine_tests

namespace engine_tests {
namespace {

// At byte address 0x3FE00 the byte page + 1 (0xFF) equals the word page (0xFF): a forced reload
// keyed on the byte page would be taken for "already loaded" and leave the word's A16 stale.
TEST_F(Cycles, WordLayoutWriteReloadsTheHighBitsWhereTheBytePageMeetsTheWordPage) {
    state(80, 0x20, 0x7E, 0xB2, 0xBA);
    session.image.CurrentAddress = 0x1FE00;  // word 0x0FF00: word page 0xFF, word A16 clear
    engine::LoadAddress(session);
    const size_t from = mark();
    session.image.CurrentAddress = 0x3FE00;  // word 0x1FF00: the same word page, word A16 set
    session.link.LatchByte = 0x40;
    engine::WriteDeviceByte(session);
    const Trace got = writesSince(from);
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(Trace(got.begin(), got.begin() + 5), (Trace{"L10=40", "L11=DF", "L1=7F", "L3=30", "L9=00"}));
}

}  // namespace
}  // namespace engine_tests
