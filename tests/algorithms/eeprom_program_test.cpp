// The byte and page writers of the EEPROMs and battery-backed RAMs.

#include "algorithms/eeprom_program.h"

#include "algorithm_fixture.h"
#include "algorithms/program_device.h"

namespace {

using algorithm_tests::AlgorithmTest;
using algorithm_tests::Trace;

// Fixture with no members of its own for the single-byte EEPROM writer.
class EepromByteProgramTest : public AlgorithmTest {};

TEST_F(EepromByteProgramTest, WritesTheByteWithItsStrobeAndPollsUntilItReadsBack) {
    // 28C16 (FamilyCode 30): class J, strobe S15; program state 08/72/V AND F7, after-pulse 3F.
    session.image.Buffer[0x123] = 0x5A;
    // A one-byte window at 0x123. The returned mark puts the trace start after the program state
    // is entered, so only the writer's own traffic is compared.
    const size_t from = enterProgram(30, 0x123, 0x123);
    // The first two reads differ from the buffer's 0x5A and the third matches, so the writer polls
    // three times, which PollCount records.
    testing_support::answerBytes(port, {0x00, 0x00, 0x5A});
    algorithms::EepromByteProgram(session);
    const Trace expected = {
        "L11=09", "L1=72", "L3=30",  "L9=23",                       // the address; no stray strobe before it
        "L10=5A",                                                   // the data
        "L1=72",  "L2=37", "L11=01", "wait 1", "L11=09", "wait 1",  // S15: /WE pulse on Latch11 bit 3
        "L10=00", "L2=3F", "L1=62",                                 // driver off, read
        "read",   "read",  "read",                                  // polled until 5A came back
    };
    EXPECT_EQ(traceSince(from), expected);
    EXPECT_EQ(session.engine.CheckPassed, 1);
    EXPECT_EQ(session.engine.PollCount, 3);
}

TEST_F(EepromByteProgramTest, StopsAtTheFirstLocationThatNeverReadsBackWithoutRaisingQuit) {
    fillBuffer(0, {0x11, 0x22});
    // Two locations, but the first never reads back its 0x11. After 65536 polls the writer gives
    // up, clears CheckPassed and leaves QuitRequested at 0, so the second byte is never written.
    const size_t from = enterProgram(30, 0, 1);
    testing_support::answerBytes(port, {0x00});
    algorithms::EepromByteProgram(session);
    const Trace trace = traceSince(from);
    EXPECT_EQ(session.engine.CheckPassed, 0);
    EXPECT_EQ(session.image.QuitRequested, 0);
    EXPECT_EQ(count(trace, "read"), 65536u);
    EXPECT_EQ(count(trace, "L10=22"), 0u) << "the second location is not written";
    EXPECT_GE(window.messagePasses, 65536) << "the window is kept alive while polling";
}

TEST_F(EepromByteProgramTest, ProgramDeviceReportsTheFailure) {
    // A one-byte window whose answer 0x77 never equals the buffered 0x12, so ProgramDevice sees
    // the writer fail and reports it as the failure status with FailureMarker 1.
    session.device.FamilyCode = engine::Family::BatteryRam8K;  // DS1225Y
    session.image.DeviceEnd = 0;
    session.engine.CheckPassed = 1;
    testing_support::answerBytes(port, {0x77});
    session.image.Buffer[0] = 0x12;
    algorithms::ProgramDevice(session);
    EXPECT_EQ(window.status(), "Device DID NOT Program....");
    EXPECT_EQ(session.link.FailureMarker, 1);
}

class EepromPageProgramTest : public AlgorithmTest {};

TEST_F(EepromPageProgramTest, LoadsThirtyTwoBytesBackToBackThenPollsTheLastAndVerifies) {
    // 28C64B (FamilyCode 37): class G, byte strobe on Latch11 bit 6; program state 60/70/V AND F7.
    std::vector<uint8_t> page(32);
    for (int i = 0; i < 32; ++i) page[i] = static_cast<uint8_t>(0xA0 + i);
    fillBuffer(0, page);
    const size_t from = enterProgram(37, 0, 0x1F);
    // The first answer 0xBF equals the last byte loaded (0xA0 + 31), so the poll on the last byte
    // ends at once. The next 32 answers match bytes 0 to 31 for the verify, giving 1 + 32 reads.
    testing_support::answerBytes(port, {0xBF, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9,
                                        0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4,
                                        0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF});
    algorithms::EepromPageProgram(session);
    const Trace trace = traceSince(from);
    const Trace opening = {
        "L1=70",  "L2=37",                                           // page start: the state's Latch1/Latch2
        "L11=60", "L1=70",  "L9=00",  "L10=A0", "L11=20", "L11=60",  // byte 0: address, data, strobe
        "L9=01",  "L10=A1", "L11=20", "L11=60",                      // byte 1: only A0..A7 change
    };
    ASSERT_GE(trace.size(), opening.size());
    EXPECT_EQ(Trace(trace.begin(), trace.begin() + static_cast<long>(opening.size())), opening);
    // The page ends with its last byte at address 0x1F and its strobe, then the latches change for
    // reading before the single poll read.
    const Trace closing = {"L9=1F", "L10=BF", "L11=20", "L11=60", "L2=3F", "L1=60", "read"};
    EXPECT_TRUE(algorithm_tests::Contains(trace, closing)) << ::testing::PrintToString(trace);
    EXPECT_EQ(count(trace, "wait 1"), 0u) << "no waits between the loads";
    EXPECT_EQ(count(trace, "read"), 1u + 32u);
    EXPECT_EQ(session.engine.CheckPassed, 1);
    EXPECT_TRUE(window.windowEnabled);
}

TEST_F(EepromPageProgramTest, APageThatNeverPollsBackIsWrittenTenTimesAndTheRunFails) {
    // The 64 bytes span two pages of 32. With every answer 0x00, each of the ten attempts on the
    // first page polls 8192 times, giving 320 data writes and 81920 reads before the run fails.
    fillBuffer(0, std::vector<uint8_t>(64, 0x5A));
    const size_t from = enterProgram(38, 0, 0x3F);
    testing_support::answerBytes(port, {0x00});
    algorithms::EepromPageProgram(session);
    const Trace trace = traceSince(from);
    EXPECT_EQ(session.engine.CheckPassed, 0);
    EXPECT_EQ(count(trace, "L10=5A"), 10u * 32u) << "the first page ten times, the second never";
    EXPECT_EQ(count(trace, "read"), 10u * 8192u);
    EXPECT_TRUE(window.windowEnabled) << "the window is enabled again after the run";
}

TEST_F(EepromPageProgramTest, TheLastPageIsWrittenAgainWhenItsVerifyFails) {
    fillBuffer(0, std::vector<uint8_t>(32, 0x5A));
    const size_t from = enterProgram(37, 0, 0x1F);
    // First write: the poll sees 5A, the verify's first read does not; the second write verifies.
    testing_support::answerBytes(port, {0x5A, 0x00, 0x5A});
    algorithms::EepromPageProgram(session);
    // The 32-byte page is written twice: the failed verify sends the same page again, and the
    // repeated 0x5A answers let the second pass verify.
    EXPECT_EQ(count(traceSince(from), "L10=5A"), 2u * 32u);
    EXPECT_EQ(session.engine.CheckPassed, 1);
    EXPECT_GT(session.image.QuitRequested, 0);
}

TEST_F(EepromPageProgramTest, RefusesAWindowOfPartialPagesWithoutWriting) {
    struct Case {
        int32_t start, end;
    };
    // The window from 0x10 begins mid-page, the one ending at 0x2F ends mid-page after 48 bytes,
    // and the one from 0x20 to 0x10 ends before it starts. Each is refused with a box and no
    // writes.
    for (const Case c : {Case{0x10, 0x2F}, Case{0x00, 0x2F}, Case{0x20, 0x10}}) {
        // Boxes are cleared in each case so that each case expects exactly its own refusal.
        window.boxes.clear();
        const size_t from = enterProgram(37, c.start, c.end);
        algorithms::EepromPageProgram(session);
        EXPECT_EQ(session.engine.CheckPassed, 0) << c.start;
        EXPECT_TRUE(writesSince(from).empty()) << c.start;
        ASSERT_EQ(window.boxes.size(), 1u) << c.start;
        EXPECT_NE(window.boxes[0].text.find("whole pages of 32 bytes"), std::string::npos);
    }
}

// In the batch variant the same refusal, here for a window starting at 0x01, goes to the log and
// no box is shown.
TEST(EepromPageProgramBatch, TellsTheRefusalInTheLog) {
    algorithm_tests::AlgorithmHarness h(qlink::Variant::Batch);
    h.enterProgram(38, 0x01, 0x20);
    algorithms::EepromPageProgram(h.session);
    EXPECT_EQ(h.session.engine.CheckPassed, 0);
    ASSERT_FALSE(h.window.log.empty());
    EXPECT_NE(h.window.log.front().find("whole pages"), std::string::npos);
    EXPECT_TRUE(h.window.boxes.empty());
}

}  // namespace
