#include "engine/scans.h"

#include <algorithm>

#include "engine/command_frame.h"
#include "engine/voltage.h"
#include "engine_fixture.h"
#include "image/checksum.h"

namespace engine_tests {
namespace {

using platform::Control;

// A programmer whose chip answers every read with one byte, keeping no log: for scans over
// millions of addresses.
class ConstantChipPort : public platform::PortIo {
public:
    explicit ConstantChipPort(uint8_t b) : byte(b) {}
    void out(uint16_t port, uint8_t value) override {
        if (port == 0x27A) control = value;
    }
    uint8_t in(uint16_t port) override {
        if (port != 0x279) return 0;
        const uint8_t nibble =
            (control & 0x04) ? static_cast<uint8_t>(byte << 4) : static_cast<uint8_t>(byte & 0xF0);
        return nibble ^ 0x80;
    }
    uint8_t byte;
    uint8_t control = 0;
};

class Scans : public EngineTest {
protected:
    // A 27C256-like part: FamilyCode 4 (class J), VppCode 4.
    void selectPart(int32_t deviceEnd, int family = 4, uint8_t blank = 0xFF) {
        session.device.FamilyCode = engine::Family{family};
        session.device.VppCode = 4;
        session.device.BlankValue = blank;
        session.image.DeviceStart = 0;
        session.image.DeviceEnd = deviceEnd;
        session.image.DeviceTop = deviceEnd;
        engine::ApplyVpp(session);
        engine::BeginCommand(session);
    }
    size_t reads() const {
        auto t = traceSince(0);
        return static_cast<size_t>(std::count(t.begin(), t.end(), "read"));
    }
    // A Quit click at the n-th message pass of the command (counting from BeginCommand's).
    void quitAtPass(int n) {
        window.onMessages = [this, n] {
            if (window.messagePasses == n) session.image.QuitRequested = engine::QuitByUser;
        };
    }
};

TEST_F(Scans, BlankChipIsErasedAndHidesTheList) {
    selectPart(0x3FF);
    testing_support::answerBytes(port, {0xFF});
    engine::BlankCheckScan(session);
    EXPECT_EQ(window.status(), "Device is Erased....");
    EXPECT_EQ(window.visible(Control::Log), false);
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(window.logClears, 1);
    EXPECT_EQ(reads(), 0x400u);
    EXPECT_EQ(session.link.FailureMarker, 0);
}

TEST_F(Scans, BlankCheckListsEveryMismatchNewestOnTopUnderTheirCount) {
    selectPart(0x3FF);
    std::vector<uint8_t> chip(0x400, 0xFF);
    chip[0x010] = 0x7E;
    chip[0x200] = 0x00;
    testing_support::answerBytes(port, chip);
    engine::BlankCheckScan(session);
    EXPECT_EQ(window.log,
              (std::vector<std::string>{"2 bytes differ; first at 00010: expected FF, found 7E",
                                        "0200  EXPECTED-FF FOUND-00", "0010  EXPECTED-FF FOUND-7E"}));
    EXPECT_EQ(window.status(), "Device is NOT Erased....");
    EXPECT_EQ(window.visible(Control::Log), true);
    EXPECT_EQ(session.link.FailureMarker, 1);
    EXPECT_EQ(reads(), 0x400u);  // a mismatch does not stop the scan
}

TEST_F(Scans, BlankCheckUsesThePartsBlankValue) {
    selectPart(0xFF, 4, 0x00);
    testing_support::answerBytes(port, {0x00});
    engine::BlankCheckScan(session);
    EXPECT_EQ(window.status(), "Device is Erased....");
}

TEST_F(Scans, QuitEndsTheScanAfterTheAddressInHandWithTheVerdictSoFar) {
    selectPart(0x7FFF);
    testing_support::answerBytes(port, {0xFF});
    // Passes: BeginCommand's, then one per page; the third is the page at 0x100.
    quitAtPass(3);
    engine::BlankCheckScan(session);
    EXPECT_EQ(reads(), 0x101u);
    EXPECT_EQ(window.status(), "Device is Erased....");
}

TEST_F(Scans, StartAboveEndScansExactlyOneAddress) {
    selectPart(0x7FFF);
    session.image.DeviceStart = 0x20;
    session.image.DeviceEnd = 0x10;
    engine::BeginCommand(session);
    port.clear();
    testing_support::answerBytes(port, {0x12});
    engine::ReadIntoBuffer(session);
    EXPECT_EQ(reads(), 1u);
    EXPECT_EQ(session.image.Buffer[0], 0x12);  // BufferStart 0 receives DeviceStart's byte
}

TEST_F(Scans, ReadPlacesBytesInTheLaneOfTheSplitMode) {
    struct Lane {
        int splitMode;
        uint32_t first, second;  // positions of chip addresses 0 and 1
        uint32_t untouched;
    };
    for (const Lane& lane : {Lane{0, 0, 1, 2}, Lane{1, 0, 2, 1}, Lane{2, 1, 3, 0}}) {
        std::fill(session.image.Buffer.begin(), session.image.Buffer.end(), 0xEE);
        session.image.SplitMode = lane.splitMode;
        selectPart(0x1);
        port.clear();
        testing_support::answerBytes(port, {0x11, 0x22});
        engine::ReadIntoBuffer(session);
        EXPECT_EQ(session.image.Buffer[lane.first], 0x11) << lane.splitMode;
        EXPECT_EQ(session.image.Buffer[lane.second], 0x22) << lane.splitMode;
        EXPECT_EQ(session.image.Buffer[lane.untouched], 0xEE) << lane.splitMode;
        EXPECT_EQ(window.status(), "Device Has Been Moved to Buffer....");
        EXPECT_EQ(session.link.FailureMarker, 0);
    }
}

TEST_F(Scans, ReadShiftsByBufferStart) {
    session.image.BufferStart = 0x100;
    selectPart(0x1);
    testing_support::answerBytes(port, {0x11, 0x22});
    engine::ReadIntoBuffer(session);
    EXPECT_EQ(session.image.Buffer[0x100], 0x11);
    EXPECT_EQ(session.image.Buffer[0x101], 0x22);
}

TEST_F(Scans, ReadAppendsTheIdAreaAfterTheImage) {
    // A 28C256-like part: FamilyCode 37 (class G), IdTop 0x3F, whole window.
    session.device.ProgIdTag = 1;
    session.device.IdTop = 0x3F;
    session.device.VppCode = 5;
    selectPart(0x7FFF, 37);
    port.clear();
    std::vector<uint8_t> chip(0x8000 + 0x40);
    for (size_t i = 0; i < chip.size(); ++i)
        chip[i] = static_cast<uint8_t>(i < 0x8000 ? i : 0xC0 + (i - 0x8000));
    testing_support::answerBytes(port, chip);
    engine::ReadIntoBuffer(session);
    EXPECT_EQ(session.image.Buffer[0x7FFF], 0xFF);
    for (uint32_t i = 0; i < 0x40; ++i) ASSERT_EQ(session.image.Buffer[0x8000 + i], 0xC0 + i) << i;
    // The ID pass reads the top 64 addresses again with Latch3 = VppLatch3 OR 0x60.
    const Trace t = traceSince(0);
    const auto id = std::find(t.begin(), t.end(), "L3=70");
    ASSERT_NE(id, t.end());
    EXPECT_EQ(std::count(id, t.end(), "read"), 0x40);
    EXPECT_EQ(*(id + 1), "L9=C0");
    EXPECT_EQ(session.image.CurrentAddress, 0x8000);
}

TEST_F(Scans, CompareStopsWhereTheBufferWantsAOneOverAZero) {
    selectPart(0xFF);
    session.image.Buffer[0] = 0x0F;  // chip 0x3F: programmable
    session.image.Buffer[5] = 0x10;  // chip 0x0F: not
    std::vector<uint8_t> chip(0x100, 0xFF);
    chip[0] = 0x3F;
    chip[5] = 0x0F;
    testing_support::answerBytes(port, chip);
    engine::CompareForReprogram(session);
    EXPECT_EQ(window.status(), "Device CAN NOT be Reprogrammed....");
    EXPECT_EQ(reads(), 6u);
    EXPECT_EQ(session.link.FailureMarker, 1);
    EXPECT_EQ(window.log,
              (std::vector<std::string>{"Can not be reprogrammed at 00005: expected 10, found 0F"}));
    EXPECT_EQ(window.visible(Control::Log), true);
}

TEST_F(Scans, CompareTakesTheBufferByteOfTheAddressNotOfBufferIndex) {
    session.image.BufferStart = 0x40;
    selectPart(0x3);
    session.image.Buffer[0x40] = 0xFF;  // BufferIndex lane: would fail against a 0x00 chip
    testing_support::answerBytes(port, {0x00});
    engine::CompareForReprogram(session);
    EXPECT_EQ(window.status(), "Device Can be Reprogrammed....");
}

// The largest part, a BufferStart above 0 and a word mode: half the doubled positions lie past
// the 4 MiB buffer. Those bytes are dropped (never written: ASan would see it), the rest land,
// the scan visits every address and the red marker tells the user the buffer is short.
TEST(ScansAtTheBufferEnd, WordModeReadOfTheLargestPartStaysInsideTheBuffer) {
    ConstantChipPort port(0x5A);
    testing_support::FakeClock clock;
    testing_support::RecorderWindow window;
    platform::NullPriority priority;
    engine::Session session(port, clock, window, priority, qlink::Variant::Desk);
    session.link.ProgrammerFound = qlink::RevisionII;
    session.device.FamilyCode = engine::Family::TallowEpromX16;  // class T: 4 MiB parts
    session.image.DeviceEnd = 0x3FFFFF;
    session.image.BufferStart = 0x10000;
    session.image.SplitMode = 2;
    engine::BeginCommand(session);
    engine::ReadIntoBuffer(session);

    const auto& b = session.image.Buffer;
    EXPECT_EQ(b[0x20001], 0x5A);   // 2 * 0x10000 + 1
    EXPECT_EQ(b[0x3FFFFF], 0x5A);  // the last odd position
    EXPECT_EQ(b[0x20000], 0x00);   // the even lane untouched
    EXPECT_EQ(b[0x1FFFF], 0x00);
    EXPECT_EQ(session.image.CurrentAddress, 0x400000);
    EXPECT_EQ(session.link.FailureMarker, 1);
    EXPECT_EQ(window.status(), "Device Has Been Moved to Buffer....");

    EXPECT_EQ(image::WindowChecksum(session.image), static_cast<uint16_t>(0x5A * 0x1F0000));

    session.image.DeviceStart = 0x3FFF00;  // the top of the part: every position 2A + 1 is past the end
    engine::BeginCommand(session);
    engine::CompareForReprogram(session);
    EXPECT_EQ(window.status(), "Device Can be Reprogrammed....");
}

// The chip's bytes, then what a programmer that still answers gives back at the end of a scan
// that passed: the two bytes it leaves on its bus.
std::vector<uint8_t> ThenTheProgrammerAnswers(std::vector<uint8_t> chip) {
    chip.insert(chip.end(), {0x5A, 0xA5});
    return chip;
}

TEST(BatchScans, BlankStopsAtTheFirstDifference) {
    SessionHarness h(qlink::Variant::Batch);
    auto& s = h.session;
    s.device.FamilyCode = engine::Family::Eprom27256;
    s.image.DeviceEnd = 0xFF;
    engine::ResetOperation(s);
    std::vector<uint8_t> chip(0x100, 0xFF);
    chip[0x42] = 0xFE;
    testing_support::answerBytes(h.port, chip);
    EXPECT_FALSE(engine::BatchBlankCheck(s));
    EXPECT_EQ(h.window.log,
              (std::vector<std::string>{"Blank check failed at 00042: expected FF, found FE",
                                        "Device is Not Blank....", "Blank Checking Device...."}));
    EXPECT_EQ(s.image.CurrentAddress, 0x42);
    EXPECT_EQ(s.link.FailureMarker, 1);
}

TEST(BatchScans, BlankPassAndVerifyAgainstTheBufferByBufferIndex) {
    SessionHarness h(qlink::Variant::Batch);
    auto& s = h.session;
    s.device.FamilyCode = engine::Family::Eprom27256;
    s.image.DeviceEnd = 0x1FF;
    engine::ResetOperation(s);
    testing_support::answerBytes(h.port, ThenTheProgrammerAnswers(std::vector<uint8_t>(0x200, 0xFF)));
    EXPECT_TRUE(engine::BatchBlankCheck(s));
    EXPECT_EQ(h.window.log.front(), "Device is Blank....");

    s.image.BufferStart = 0x1000;
    std::fill(s.image.Buffer.begin() + 0x1000, s.image.Buffer.begin() + 0x1200, 0xFF);
    engine::ResetOperation(s);
    testing_support::answerBytes(h.port, ThenTheProgrammerAnswers(std::vector<uint8_t>(0x200, 0xFF)));
    EXPECT_TRUE(engine::BatchVerify(s));
    EXPECT_EQ(h.window.log[1], "Verifying Device to Buffer....");
    EXPECT_EQ(h.window.log[0], "Device Verified to Buffer....");

    s.image.Buffer[0x1100] = 0x00;
    engine::ResetOperation(s);
    testing_support::answerBytes(h.port, {0xFF});
    EXPECT_FALSE(engine::BatchVerify(s));
    EXPECT_EQ(h.window.log[0], "Verify failed at 00100: expected 00, found FF");
    EXPECT_EQ(h.window.log[1], "Device Did NOT Verify to Buffer....");
    EXPECT_EQ(s.image.CurrentAddress, 0x100);
}

TEST(BatchScans, MoveStoresByBufferIndexAndRefusesToClaimBytesItDropped) {
    SessionHarness h(qlink::Variant::Batch);
    auto& s = h.session;
    s.device.FamilyCode = engine::Family::Eprom27256;
    s.image.DeviceEnd = 0xF;
    s.image.BufferStart = 0x20;
    engine::ResetOperation(s);
    testing_support::answerBytes(h.port, ThenTheProgrammerAnswers(std::vector<uint8_t>(0x10, 0x77)));
    EXPECT_TRUE(engine::BatchMove(s));
    EXPECT_EQ(s.image.Buffer[0x20], 0x77);
    EXPECT_EQ(s.image.Buffer[0x2F], 0x77);
    EXPECT_EQ(s.image.Buffer[0x30], 0x00);
    EXPECT_EQ(h.window.log, (std::vector<std::string>{"Device Has Been Moved to Buffer....",
                                                      "Moving Device to Buffer...."}));

    s.image.BufferStart = 0x3FFFF8;  // the last 8 addresses have no place
    engine::ResetOperation(s);
    testing_support::answerBytes(h.port, {0x77});
    EXPECT_FALSE(engine::BatchMove(s));
    EXPECT_EQ(s.image.Buffer[0x3FFFFF], 0x77);
    EXPECT_EQ(s.link.FailureMarker, 1);
    EXPECT_EQ(h.window.log.front(), "Moving Device to Buffer....");
}

// A 27C256 window of `end` + 1 bytes whose every read gives FF, and a buffer of FF for it.
void BlankEpromWithABlankBuffer(SessionHarness& h, int32_t end) {
    auto& s = h.session;
    s.device.FamilyCode = engine::Family::Eprom27256;
    s.image.DeviceEnd = end;
    std::fill(s.image.Buffer.begin(), s.image.Buffer.begin() + end + 1, 0xFF);
    engine::ResetOperation(s);
    testing_support::answerBytes(h.port, {0xFF});
}

// A board that stopped answering half way reads FF from then on: a blank check, a verify against
// FF and a move that found nothing wrong fail all the same, because the programmer does not give
// back the bytes it leaves on its bus at their end.
TEST(BatchScans, APassOnABoardThatStoppedAnsweringFails) {
    for (const auto scan : {engine::BatchBlankCheck, engine::BatchVerify, engine::BatchMove}) {
        SessionHarness h(qlink::Variant::Batch);
        auto& s = h.session;
        BlankEpromWithABlankBuffer(h, 0xFF);
        EXPECT_FALSE(scan(s));
        EXPECT_EQ(h.window.log.front(), engine::ProgrammerGoneStatus);
        EXPECT_EQ(s.link.FailureMarker, 1);
        EXPECT_EQ(s.link.ProgrammerFound, qlink::NotFound);
        ASSERT_EQ(h.window.boxes.size(), 1u);
        EXPECT_EQ(h.window.boxes[0].text, engine::ProgrammerGoneText);
    }
}

// A stop (a signal, the window's close) in the middle of a scan that would otherwise pass: the
// scan fails and claims no verdict, and a stop that came before it reads nothing at all.
TEST(BatchScans, AStoppedScanFailsWithoutAVerdict) {
    struct Case {
        const char* name;
        bool (*scan)(engine::Session&);
        const char* startLine;
    };
    for (const Case c : {Case{"blank", engine::BatchBlankCheck, "Blank Checking Device...."},
                         Case{"verify", engine::BatchVerify, "Verifying Device to Buffer...."},
                         Case{"move", engine::BatchMove, "Moving Device to Buffer...."}}) {
        for (const bool before : {false, true}) {
            SessionHarness h(qlink::Variant::Batch);
            auto& s = h.session;
            BlankEpromWithABlankBuffer(h, 0x7FF);
            if (before) {
                engine::StopCommand(s);
                engine::ResetOperation(s);  // the socket check's reset clears the quit request
            } else {
                h.window.onMessages = [&s] {
                    if (s.image.CurrentAddress >= 0x200) engine::StopCommand(s);
                };
            }
            const size_t from = h.mark();
            EXPECT_FALSE(c.scan(s)) << c.name << before;
            EXPECT_EQ(h.window.log, (std::vector<std::string>{c.startLine})) << c.name << before;
            EXPECT_EQ(s.link.FailureMarker, 1) << c.name << before;
            const Trace trace = h.traceSince(from);
            const auto reads = std::count(trace.begin(), trace.end(), "read");
            if (before)
                EXPECT_TRUE(trace.empty()) << c.name << ": nothing reaches the port";
            else
                EXPECT_EQ(reads, 0x201) << c.name << ": the scan ends after the address in hand";
        }
    }
}

}  // namespace
}  // namespace engine_tests
