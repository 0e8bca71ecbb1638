/*
 * Tests the frame the engine puts around a command, using the fixture's session with a recording
 * port and a recorder window. ResetOperation, BeginCommand and EndCommand each put the programmer
 * into the same five-write latch state, reset the address counters and the page cache, and report
 * progress and the command's start and end to the window. mark() and writesSince() cut out the
 * writes of a single call, so each call can be checked on its own. The tests also cover
 * ShowAddressWindow clamping, checksum and fill, and values typed into the address and fill boxes.
 */
#include "engine/command_frame.h"

#include "engine/buffer_commands.h"
#include "engine_fixture.h"

namespace engine_tests {
namespace {

using platform::Control;

// The five writes that ResetOperation, BeginCommand and EndCommand each end with, in this order:
// Latch2, Latch1, Latch11, Latch9, Latch3.
const Trace safeState = {"L2=3F", "L1=62", "L11=20", "L9=00", "L3=10"};

// Refuses both priority changes, so that EndCommand's failure branch shows up as a message box.
class RefusingPriority : public platform::Priority {
public:
    bool setRealtime() override { return false; }
    bool setNormal() override { return false; }
};

// Every counter is set to a value that differs from what the reset gives, so each expectation
// shows an overwrite and not a default left in place.
TEST_F(EngineTest, ResetOperationParksTheProgrammerAndRestartsTheCounters) {
    auto& im = session.image;
    im.DeviceStart = 0x120;
    im.BufferStart = 0x4000;
    im.CurrentAddress = 0x999;
    im.BufferIndex = 0x888;
    im.QuitRequested = 5;
    session.engine.LoadedPage = 3;
    session.link.DelayMultiplier = 40;
    session.engine.SectorFill = 17;

    engine::ResetOperation(session);

    // Since the whole log from mark 0 equals the safe state, the reset writes nothing beyond it.
    EXPECT_EQ(writesSince(0), safeState);
    // The loop counters go back to the window's starts: CurrentAddress to DeviceStart and
    // BufferIndex to BufferStart.
    EXPECT_EQ(im.CurrentAddress, 0x120);
    EXPECT_EQ(im.BufferIndex, 0x4000);
    EXPECT_EQ(im.QuitRequested, 0);
    // 0xFFFF marks the page cache empty, so the next LoadAddress writes every address latch.
    EXPECT_EQ(session.engine.LoadedPage, 0xFFFF);
    EXPECT_EQ(session.link.DelayMultiplier, 1);
    EXPECT_EQ(session.engine.SectorFill, 0);
}

TEST_F(EngineTest, BeginCommandClearsTheFailureMarkerAndShowsTheStartAddress) {
    session.image.DeviceStart = 0x100;
    session.link.FailureMarker = 1;
    session.image.QuitRequested = 5;  // Quit pressed between commands

    engine::BeginCommand(session);

    EXPECT_EQ(session.link.FailureMarker, 0);
    EXPECT_EQ(session.image.QuitRequested, 0);
    // DeviceStart 0x100 is shown as five hex digits after the Desk prefix.
    EXPECT_EQ(window.caption(Control::ProgressButton), "&Quit = 00100");
    EXPECT_EQ(window.commandsStarted, 1);
    EXPECT_EQ(window.messagePasses, 1);
    EXPECT_EQ(writesSince(0), safeState);
}

// Worked numbers: the window 0x100..0x4FF holds 0x4FF - 0x100 + 1 = 1024 addresses, and at 0x300
// there are 0x300 - 0x100 = 512 done. BeginCommand therefore shows (0, 1024), ShowProgress shows
// (512, 1024) and EndCommand shows (1024, 1024).
TEST_F(EngineTest, ProgressCountsTheAddressesDoneInTheCommandsWindow) {
    auto& im = session.image;
    im.DeviceStart = 0x100;
    im.DeviceEnd = 0x4FF;  // 1024 addresses
    engine::BeginCommand(session);
    im.CurrentAddress = 0x300;
    engine::ShowProgress(session);
    im.CurrentAddress = 0x500;  // the loop stepped past DeviceEnd: all done
    engine::EndCommand(session);
    using Shown = std::pair<uint64_t, uint64_t>;
    EXPECT_EQ(window.shares, (std::vector<Shown>{{0, 1024}, {512, 1024}, {1024, 1024}}));
    // The Quit caption keeps its address.
    EXPECT_EQ(window.caption(Control::ProgressButton), "&Quit = 00500");

    // An inverted window has no share to show; an address outside it is held to its ends.
    window.shares.clear();
    // DeviceEnd 0x0FF lies below DeviceStart 0x100, so the window is inverted and ShowProgress
    // records nothing.
    im.DeviceEnd = 0x0FF;
    engine::ShowProgress(session);
    im.DeviceEnd = 0x1FF;
    // With the window 0x100..0x1FF (256 addresses), 0x50 lies below the start and counts as 0
    // done, while 0x7000 lies past the end and counts as all 256.
    im.CurrentAddress = 0x50;
    engine::ShowProgress(session);
    im.CurrentAddress = 0x7000;
    engine::ShowProgress(session);
    EXPECT_EQ(window.shares, (std::vector<Shown>{{0, 256}, {256, 256}}));
}

TEST_F(EngineTest, EndCommandShowsWhereTheCommandStoppedThenResets) {
    engine::BeginCommand(session);
    // An address above 0xFFFFF widens the caption to six hex digits.
    session.image.CurrentAddress = 0x123456;
    session.link.FailureMarker = 1;
    const size_t from = mark();

    engine::EndCommand(session);

    EXPECT_EQ(window.caption(Control::ProgressButton), "&Quit = 123456");
    EXPECT_EQ(window.commandsEnded, 1);
    EXPECT_EQ(session.link.FailureMarker, 1);  // the front end colours the status line by it
    // The caption is taken before the reset, which then returns CurrentAddress to DeviceStart.
    EXPECT_EQ(session.image.CurrentAddress, session.image.DeviceStart);
    EXPECT_EQ(writesSince(from), safeState);
    // With the fixture's priority, ending a command raises no message box.
    EXPECT_TRUE(window.boxes.empty());
}

// Builds its own session instead of using the fixture, so that the refusing priority can be passed
// in.
TEST(CommandFrame, RefusedNormalPriorityIsReportedAndTheFrameGoesOn) {
    testing_support::RecordingPort port;
    testing_support::FakeClock clock;
    testing_support::RecorderWindow window;
    RefusingPriority priority;
    engine::Session session(port, clock, window, priority, qlink::Variant::Desk);
    session.link.ProgrammerFound = qlink::RevisionII;

    engine::EndCommand(session);

    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Error Setting Priority Class...");
    // Even after the refusal is reported, the frame still empties the page cache.
    EXPECT_EQ(session.engine.LoadedPage, 0xFFFF);
}

// Batch shows the address alone and Desk adds "&Quit = "; both pad to five hex digits and use six
// when the address needs them.
TEST(CommandFrame, BatchProgressShowsTheBareAddress) {
    EXPECT_EQ(engine::ProgressCaption(qlink::Variant::Batch, 0x100), "00100");
    EXPECT_EQ(engine::ProgressCaption(qlink::Variant::Desk, 0x100), "&Quit = 00100");
    EXPECT_EQ(engine::ProgressCaption(qlink::Variant::Desk, 0x3FFFFF), "&Quit = 3FFFFF");
}

// Worked clamp: BufferStart 0x200000 is held to 0xFFFFF, and DeviceStart 0x30000, which lies above
// DeviceEnd 0x1FFFF, is held to DeviceEnd. The other values are shown as given, with HexOffset -1
// shown as FFFFFFFF.
TEST_F(EngineTest, ShowAddressWindowClampsThenShowsTheSixValues) {
    auto& im = session.image;
    im.BufferStart = 0x200000;
    im.DeviceStart = 0x30000;
    im.DeviceEnd = 0x1FFFF;
    im.HexFileStart = 0x10;
    im.HexFileEnd = 0x3FFFFF;
    im.HexOffset = -1;

    engine::ShowAddressWindow(session);

    EXPECT_EQ(im.BufferStart, 0xFFFFF);
    EXPECT_EQ(im.DeviceStart, 0x1FFFF);
    EXPECT_EQ(window.caption(Control::BufferStartButton), "Buffer Start=FFFFF");
    EXPECT_EQ(window.caption(Control::DeviceStartButton), "Device Start=1FFFF");
    EXPECT_EQ(window.caption(Control::DeviceEndButton), "Device End=1FFFF");
    EXPECT_EQ(window.caption(Control::HexStartButton), "Hex File Start=00010");
    EXPECT_EQ(window.caption(Control::HexEndButton), "Hex File End=3FFFFF");
    EXPECT_EQ(window.caption(Control::HexOffsetButton), "Hex Offset=FFFFFFFF");
    EXPECT_EQ(window.commandsEnded, 1);
}

// Under a signed comparison -16 and -5 lie below both limits, so they are kept unchanged and shown
// as 32-bit hex.
TEST_F(EngineTest, ShowAddressWindowComparesSigned) {
    auto& im = session.image;
    im.BufferStart = -16;  // typed as FFFFFFF0: below the limit, kept
    im.DeviceStart = -5;
    im.DeviceEnd = 0x7FFF;
    engine::ShowAddressWindow(session);
    EXPECT_EQ(im.BufferStart, -16);
    EXPECT_EQ(im.DeviceStart, -5);
    EXPECT_EQ(window.caption(Control::BufferStartButton), "Buffer Start=FFFFFFF0");
}

// QuitRequested 5 is the value that BeginCommand and ResetOperation clear back to 0; one message
// pass is run so the request is taken in.
TEST_F(EngineTest, RequestQuitStopsTheLoopAtTheNextCheck) {
    engine::RequestQuit(session);
    EXPECT_EQ(session.image.QuitRequested, 5);
    EXPECT_EQ(window.messagePasses, 1);
}

// Worked checksum: 0x8000 bytes of 0xFF sum to 0x7F8000, and the caption shows its low 16 bits,
// 8000. The call also frames itself with one start and one end.
TEST_F(EngineTest, ShowChecksumMarksTheBufferLoaded) {
    std::fill(session.image.Buffer.begin(), session.image.Buffer.begin() + 0x8000, 0xFF);
    session.image.DeviceEnd = 0x7FFF;
    engine::ShowChecksum(session);
    EXPECT_EQ(window.caption(Control::ChecksumButton), "CheckSum=8000");
    EXPECT_EQ(session.image.BufferLoaded, 1);
    EXPECT_EQ(window.commandsStarted, 1);
    EXPECT_EQ(window.commandsEnded, 1);
}

// The fill reaches both ends of the buffer, but the checksum covers only 0..DeviceEnd: 16 bytes of
// 0x05 sum to 0x50.
TEST_F(EngineTest, FillCoversTheWholeBufferAndShowsItsChecksum) {
    session.image.DeviceEnd = 0xF;
    engine::FillAndShow(session, 0x05);
    EXPECT_EQ(session.image.Buffer.front(), 0x05);
    EXPECT_EQ(session.image.Buffer.back(), 0x05);
    EXPECT_EQ(window.caption(Control::ChecksumButton), "CheckSum=0050");
    EXPECT_EQ(session.image.BufferLoaded, 1);
}

}  // namespace
}  // namespace engine_tests

namespace engine_tests {
namespace {

using image::WindowEntry;

// "1ff" is read as hex regardless of case, stored as 0x1FF and shown padded to five digits.
TEST_F(EngineTest, TypedWindowValueIsStoredAndShown) {
    session.image.DeviceEnd = 0x7FFF;
    engine::EnterWindowValue(session, WindowEntry::DeviceEnd, "1ff");
    EXPECT_EQ(session.image.DeviceEnd, 0x1FF);
    EXPECT_EQ(window.caption(Control::DeviceEndButton), "Device End=001FF");
    EXPECT_EQ(window.commandsEnded, 1);
}

// Whether the entry is empty or malformed, the value is kept and the frame still ends; only the
// malformed entry raises a box.
TEST_F(EngineTest, EmptyOrBadWindowEntryStoresNothingButReenablesTheButtons) {
    session.image.BufferStart = 0x100;
    engine::EnterWindowValue(session, WindowEntry::BufferStart, "");
    EXPECT_EQ(session.image.BufferStart, 0x100);
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(window.commandsEnded, 1);

    engine::EnterWindowValue(session, WindowEntry::BufferStart, "12 34");
    EXPECT_EQ(session.image.BufferStart, 0x100);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "'12 34' is not a valid integer value");
    EXPECT_EQ(window.commandsEnded, 2);
}

// A typed value is clamped in the same way as in ShowAddressWindow: 0x123456 becomes 0xFFFFF.
TEST_F(EngineTest, TypedBufferStartAboveTheLimitIsShownClamped) {
    engine::EnterWindowValue(session, WindowEntry::BufferStart, "123456");
    EXPECT_EQ(session.image.BufferStart, 0xFFFFF);
    EXPECT_EQ(window.caption(Control::BufferStartButton), "Buffer Start=FFFFF");
}

// The fill reaches index 0x3FFFFF as well as index 0, and it marks the buffer loaded.
TEST_F(EngineTest, TypedFillByteFillsTheBufferAndMarksItLoaded) {
    engine::EnterFillValue(session, "5");
    EXPECT_EQ(session.image.Buffer[0], 0x05);
    EXPECT_EQ(session.image.Buffer[0x3FFFFF], 0x05);
    EXPECT_EQ(session.image.BufferLoaded, 1);

    engine::EnterFillValue(session, "");  // nothing typed: checksum and frame only
    EXPECT_EQ(session.image.Buffer[0], 0x05);
    EXPECT_TRUE(window.boxes.empty());
}

}  // namespace
}  // namespace engine_tests
