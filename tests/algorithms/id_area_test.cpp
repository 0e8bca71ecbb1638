// Program ID and Protect on the 28C-series EEPROMs.

#include "algorithms/id_area.h"

#include "algorithm_fixture.h"

namespace {

using algorithm_tests::AlgorithmTest;
using algorithm_tests::Trace;

// Each test in this fixture calls prepare to set up the part. Hex2 prints a value as two uppercase
// hex digits so that expected trace entries such as "L9=3F" can be built from numbers.
class ProgramIdAreaTest : public AlgorithmTest {
protected:
    // The part's window and ID area, with the ID bytes 01, 02, ... after the device image.
    std::vector<uint8_t> prepare(int family, int32_t deviceTop, uint8_t idTop) {
        session.device.FamilyCode = engine::Family{family};
        session.device.IdTop = idTop;
        session.image.DeviceTop = deviceTop;
        session.image.DeviceEnd = deviceTop;
        session.options.SocketTest = 0;
        // The ID area is idTop + 1 bytes holding 01, 02, and so on. With idTop 0x3F that is 64
        // bytes, 01 to 40.
        std::vector<uint8_t> id(idTop + 1u);
        for (size_t i = 0; i < id.size(); ++i) id[i] = static_cast<uint8_t>(i + 1);
        // The ID bytes sit directly after the device image in the buffer, at deviceTop + 1, which
        // is where ProgramIdArea takes them from.
        fillBuffer(deviceTop + 1, id);
        return id;
    }

    static std::string Hex2(unsigned v) {
        char text[8];
        std::snprintf(text, sizeof text, "%02X", v);
        return text;
    }
};

TEST_F(ProgramIdAreaTest, WritesTheBytesAfterTheImageToTheTopAddressesWithA9High) {
    struct Case {
        int family;
        int32_t deviceTop;
        uint8_t idTop;
    };
    // 28C64B (class G: the loader leaves Latch3 alone) and 28C16 (class J: the loader rewrites
    // Latch3 at a page change, so the ID voltage must be put back before the first byte).
    for (const Case c : {Case{37, 0x1FFF, 0x3F}, Case{30, 0x7FF, 0x1F}}) {
        const auto id = prepare(c.family, c.deviceTop, c.idTop);
        std::vector<uint8_t> answers;  // each byte read twice: the match and its confirmation
        for (uint8_t b : id) answers.insert(answers.end(), {b, b});
        testing_support::answerBytes(port, answers);
        const size_t from = mark();
        algorithms::ProgramIdArea(session);
        const Trace trace = traceSince(from);
        EXPECT_EQ(window.status(), "ID is Programmed....") << c.family;
        EXPECT_EQ(session.link.FailureMarker, 0);
        // The ID bytes go to the top idTop + 1 addresses. For the 28C64B, 0x1FFF - 0x3F = 0x1FC0,
        // so byte i goes to 0x1FC0 + i and L9 carries C0 to FF. For the 28C16, 0x7FF - 0x1F =
        // 0x7E0, so L9 carries E0 to FF.
        const uint32_t firstAddress = static_cast<uint32_t>(c.deviceTop - c.idTop);
        // Latch3 writes are dropped before matching, so that a Latch3 rewrite between an address
        // write and its data write does not split the L9/L10 pair.
        Trace withoutLatch3;
        for (const auto& event : trace)
            if (event.rfind("L3=", 0) != 0) withoutLatch3.push_back(event);
        for (size_t i = 0; i < id.size(); ++i) {
            const Trace write = {"L9=" + Hex2((firstAddress + i) & 0xFF), "L10=" + Hex2(id[i])};
            EXPECT_TRUE(algorithm_tests::Contains(withoutLatch3, write)) << c.family << " byte " << i;
        }
        // The last Latch3 value before the first ID byte goes out is VppLatch3 OR 60.
        const size_t firstData = algorithm_tests::Find(trace, {"L10=01"});
        // The first ID byte is always 01, so not finding L10=01 means no ID byte went out at all.
        ASSERT_LT(firstData, trace.size());
        std::string lastLatch3;
        for (size_t i = 0; i < firstData; ++i)
            if (trace[i].rfind("L3=", 0) == 0) lastLatch3 = trace[i];
        EXPECT_EQ(lastLatch3, "L3=70") << c.family;
    }
}

// Bytes 0 to 4 are confirmed twice, byte 5 is answered only with 4096 zeros, and the later bytes
// are confirmed again. The command must still write the 64th byte (L9=FF, L10=40), yet report the
// failure through FailureMarker and a single message box.
TEST_F(ProgramIdAreaTest, AnEarlierByteThatNeverReadsBackFailsTheCommandThoughTheLastOneWorked) {
    const auto id = prepare(37, 0x1FFF, 0x3F);
    std::vector<uint8_t> answers;
    for (int i = 0; i < 5; ++i) answers.insert(answers.end(), {id[i], id[i]});
    answers.insert(answers.end(), 4096, 0x00);  // byte 5 never comes back
    for (size_t i = 6; i < id.size(); ++i) answers.insert(answers.end(), {id[i], id[i]});
    testing_support::answerBytes(port, answers);
    const size_t from = mark();
    algorithms::ProgramIdArea(session);
    EXPECT_EQ(window.status(), "ID DID NOT Program....");
    EXPECT_EQ(session.link.FailureMarker, 1);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Device DID NOT Program....");
    EXPECT_TRUE(algorithm_tests::Contains(traceSince(from), {"L9=FF", "L10=40"}))
        << "every byte is still written";
}

// After the first match, the script answers the busy values 7D and 3D and only then id[0] twice.
// PollCount 2, together with every scripted answer being consumed, shows that a single match is
// not accepted before the next byte is loaded. The check counts eight reads of port 0x279 per
// scripted answer.
TEST_F(ProgramIdAreaTest, AMatchIsReadAgainBeforeTheNextByteIsLoaded) {
    // A read torn across the start of the chip's write can match once; the busy pattern follows.
    const auto id = prepare(37, 0x1FFF, 0x3F);
    std::vector<uint8_t> answers = {id[0], 0x7D, 0x3D, id[0], id[0]};
    for (size_t i = 1; i < id.size(); ++i) answers.insert(answers.end(), {id[i], id[i]});
    testing_support::answerBytes(port, answers);
    algorithms::ProgramIdArea(session);
    EXPECT_EQ(window.status(), "ID is Programmed....");
    EXPECT_EQ(session.engine.PollCount, 2);
    EXPECT_EQ(port.reads(0x279) / 8u, answers.size()) << "every scripted answer was read";
}

// With SocketTest on, the single 00 answer fails the check. The only data-latch writes allowed are
// the 5A and A5 check patterns, so no ID byte reaches L10.
TEST_F(ProgramIdAreaTest, AFailedSocketCheckStopsTheCommandBeforeAnyWrite) {
    prepare(37, 0x1FFF, 0x3F);
    session.options.SocketTest = 1;
    testing_support::answerBytes(port, {0x00});
    const size_t from = mark();
    algorithms::ProgramIdArea(session);
    for (const auto& w : writesSince(from))
        EXPECT_TRUE(w == "L10=5A" || w == "L10=A5" || w.rfind("L10=", 0) != 0) << w;
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "The Device is NOT in the socket Properly");
    EXPECT_NE(window.status(), "ID is Programmed....");
}

class ProtectDeviceTest : public AlgorithmTest {};

// The first five writes set up the program state. Then the data bytes AA, 55 and A0 are each
// latched, with L9 carrying the low address byte. Sleeps of 100 and 50 ms must follow, in that
// order.
TEST_F(ProtectDeviceTest, EntersTheProgramLatchesWithoutTheDisableStepAndWritesTheEnableSequence) {
    // 28C256 (FamilyCode 37) enters FamilyCode 31's program values: 60/70/V AND F7.
    session.device.FamilyCode = engine::Family::PageEeprom28C256;
    const size_t from = mark();
    algorithms::ProtectDevice(session);
    const Trace expected = {
        "L9=FF",  "L11=60", "L1=70", "L2=37", "L3=30",                               // the state
        "L10=AA", "L11=F5", "L1=70", "L9=55", "L2=37", "L1=70", "L11=B5", "L11=F5",  // AA at 5555
        "L10=55", "L11=4A", "L1=70", "L9=AA", "L2=37", "L1=70", "L11=0A", "L11=4A",  // 55 at 2AAA
        "L10=A0", "L11=F5", "L1=70", "L9=55", "L2=37", "L1=70", "L11=B5", "L11=F5",  // A0 at 5555
    };
    const Trace writes = writesSince(from);
    ASSERT_GE(writes.size(), expected.size());
    EXPECT_EQ(Trace(writes.begin(), writes.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(count(writes, "L10=20"), 0u) << "no protection-disable sequence";
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 50}));
    EXPECT_EQ(window.status(), "Device is Protected");
}

// The 28C010's state differs from the 28C256's: L11 starts at 20, L1 is 76 and L2 is 33. The
// enable sequence still latches A0 exactly once.
TEST_F(ProtectDeviceTest, The28C010EntersItsOwnProgramLatches) {
    session.device.FamilyCode = engine::Family::PageEeprom28C010;
    const size_t from = mark();
    algorithms::ProtectDevice(session);
    const Trace writes = writesSince(from);
    const Trace state = {"L9=FF", "L11=20", "L1=76", "L2=33", "L3=30"};
    ASSERT_GE(writes.size(), state.size());
    EXPECT_EQ(Trace(writes.begin(), writes.begin() + 5), state);
    EXPECT_EQ(count(writes, "L10=A0"), 1u);
}

}  // namespace
