// Which algorithm each family runs, and what a family does whose algorithm is not there.

#include <gtest/gtest.h>

#include <algorithm>

#include "../engine/engine_fixture.h"
#include "algorithms/device_commands.h"
#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "algorithms/socket_check.h"
#include "engine/command_frame.h"

namespace {

using algorithms::ProgramAlgorithm;
using engine::Family;
using qlink::Variant;

// Which family runs which algorithm is the family self-check's (family_tables_test); quarnbatch's
// one difference is pinned here.
TEST(ProgramDispatch, QuarnbatchProgramsThe2532PinOutWithTheAdaptiveAlgorithm) {
    EXPECT_EQ(algorithms::ProgramAlgorithmFor(Family::Eprom2532, Variant::Desk),
              ProgramAlgorithm::EpromFixed);
    EXPECT_EQ(algorithms::ProgramAlgorithmFor(Family::Eprom2532, Variant::Batch),
              ProgramAlgorithm::EpromAdaptive);
    EXPECT_EQ(algorithms::ProgramAlgorithmFor(Family::NationalEprom27256, Variant::Batch),
              ProgramAlgorithm::EpromFixed);
}

class ProgramDeviceOutcome : public engine_tests::EngineTest {};

TEST_F(ProgramDeviceOutcome, AFamilyWithoutAnAlgorithmWritesNothingAndReportsProgrammed) {
    session.device.FamilyCode = engine::Family::LatchedEprom87C257;  // the 87C257
    session.engine.CheckPassed = 1;
    algorithms::ProgramDevice(session);
    EXPECT_EQ(window.status(), "Device is Programmed....");
    EXPECT_EQ(session.link.FailureMarker, 0);
    for (const auto& w : writesSince(0))
        EXPECT_NE(w.rfind("L10=", 0), 0u) << "no data byte may reach the chip";
}

TEST(ProgramDeviceBatch, ReportsInTheLogAndSetsTheProgramMark) {
    engine_tests::SessionHarness h(Variant::Batch);
    h.session.device.FamilyCode = engine::Family::LatchedEprom87C257;
    h.session.engine.CheckPassed = 1;
    algorithms::ProgramDevice(h.session);
    ASSERT_FALSE(h.window.log.empty());
    EXPECT_EQ(h.window.log.front(), "Device is Programmed....");
    EXPECT_EQ(h.session.options.DevProgram, 1);
    EXPECT_TRUE(h.window.boxes.empty());
}

// The 2532 programs in two passes, all pulses then a verify pass. A stop in the first pass ends
// the run there, as failed: no verify pass reads the half-written chip, and the command's Auto
// Verify does not run either. A stop that came before the run writes nothing.
TEST_F(ProgramDeviceOutcome, AStopEndsTheRunAsFailedWithNoLaterStep) {
    session.device.FamilyCode = Family::Eprom2532;
    session.image.DeviceEnd = 0x3FF;
    session.image.BufferLoaded = 1;
    session.options.SocketTest = 0;
    window.onMessages = [this] {
        if (session.image.CurrentAddress >= 0x100) engine::StopCommand(session);
    };
    const size_t from = mark();
    algorithms::ProgramCommand(session);
    const engine_tests::Trace trace = traceSince(from);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "read"), 0) << "no verify pass, no Auto Verify";
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& e) { return e.rfind("L10=", 0) == 0; }),
              0x101);
    EXPECT_EQ(window.status(), "Device DID NOT Program....");
    EXPECT_EQ(std::count(window.statusHistory.begin(), window.statusHistory.end(),
                         "Verifying Device to Buffer...."),
              0);
    EXPECT_EQ(session.link.FailureMarker, 1);
    EXPECT_TRUE(window.boxes.empty()) << "the stop was asked for";

    window.onMessages = nullptr;
    engine::ResetOperation(session);
    engine::StopCommand(session);
    engine::ResetOperation(session);  // a reset since (the socket check's) clears the stop code
    session.engine.CheckPassed = 1;
    const size_t before = mark();
    algorithms::ProgramDevice(session);
    EXPECT_TRUE(traceSince(before).empty());
    EXPECT_EQ(session.engine.CheckPassed, 0);
    EXPECT_EQ(window.status(), "Device DID NOT Program....");
}

// The parts that answer through their status register: the failed location's status byte is
// told, not passed off as the data found there.
TEST_F(ProgramDeviceOutcome, AStatusRegisterFailureNamesTheStatusByte) {
    session.device.FamilyCode = Family::IntelFirmwareHub;
    session.image.DeviceStart = 0x10;
    session.image.DeviceEnd = 0x1F;
    session.image.BufferStart = 0x10;
    session.image.Buffer[0x10] = 0x42;
    engine::ResetOperation(session);  // the socket check's: counters at the window start
    session.engine.CheckPassed = 1;
    testing_support::answerBytes(port, {0x00});  // never ready
    algorithms::ProgramDevice(session);
    EXPECT_EQ(window.status(), "Device DID NOT Program....");
    EXPECT_EQ(window.log.front(), "Program failed at 00010: expected 42, status 00");
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Device DID NOT Program....");
}

// A Device End typed as 7FFFFFF, a word lane or a Buffer Start that takes the buffer positions
// past the 4 MiB buffer: the command is refused in its frame, before the chip is touched, with a
// box naming the window; the status line ends red. Blank check and erase use no buffer bytes,
// so only device addresses past any part stop them; the reprogram check takes its buffer bytes
// by device address, not from Buffer Start.
TEST_F(ProgramDeviceOutcome, AWindowPastTheBufferIsRefusedBeforeTheChipIsTouched) {
    enum Use { None = 1, ByIndex = 2, ByAddress = 4 };
    struct Command {
        void (*run)(engine::Session&);
        Use use;
    };
    struct Window {
        int32_t bufferStart, deviceStart, deviceEnd;
        int splitMode;
        int refused;  // the uses it is refused for
        const char* named;
    };
    session.device.FamilyCode = Family::Eprom27256;
    session.image.BufferLoaded = 1;
    // The frame alone: what a refused command may put out (the safe state at its start and end).
    size_t from = mark();
    engine::BeginCommand(session);
    engine::EndCommand(session);
    const engine_tests::Trace frame = traceSince(from);
    // clang-format off
    const Window windows[] = {
        {0,        0,        0x7FFFFFF, 0, None | ByIndex | ByAddress, "Buffer Start=00000, Device Start=00000, Device End=7FFFFFF"},
        {0x3F8001, 0,        0x7FFF,    0, ByIndex,                    "Buffer Start=3F8001, Device Start=00000, Device End=07FFF"},
        {0x100000, 0,        0x1FFFFF,  1, ByIndex,                    "Device End=1FFFFF, Word Even/High"},
        {0,        0x3F0000, 0x3FFFFF,  2, ByAddress,                  "Device Start=3F0000, Device End=3FFFFF, Word Odd/Low"},
    };
    const Command commands[] = {
        {algorithms::BlankCheckCommand, None}, {algorithms::EraseCommand, None},
        {algorithms::VerifyCommand, ByIndex},  {algorithms::MoveCommand, ByIndex},
        {algorithms::ProgramCommand, ByIndex}, {algorithms::CompareCommand, ByAddress},
    };
    // clang-format on
    int refusals = 0;
    for (const Window& w : windows) {
        for (const Command& c : commands) {
            if ((w.refused & c.use) == 0) continue;
            ++refusals;
            session.image.BufferStart = w.bufferStart;
            session.image.DeviceStart = w.deviceStart;
            session.image.DeviceEnd = w.deviceEnd;
            session.image.SplitMode = w.splitMode;
            window.boxes.clear();
            from = mark();
            c.run(session);
            EXPECT_EQ(traceSince(from), frame) << w.named << " use " << c.use;
            ASSERT_EQ(window.boxes.size(), 1u) << w.named << " use " << c.use;
            EXPECT_NE(window.boxes[0].text.find(w.named), std::string::npos) << window.boxes[0].text;
            EXPECT_EQ(session.link.FailureMarker, 1);
        }
    }
    EXPECT_EQ(refusals, 6 + 3 + 3 + 1);
    // The window in range, the same command reads the chip.
    session.image.BufferStart = session.image.DeviceStart = 0;
    session.image.DeviceEnd = 0xFF;
    session.image.SplitMode = 0;
    session.options.SocketTest = 0;
    from = mark();
    algorithms::MoveCommand(session);
    const engine_tests::Trace trace = traceSince(from);
    // Every byte, then the two reads that ask whether the programmer still answers.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "read"), 0x100 + 2);
}

class EraseCommandOutcome : public engine_tests::EngineTest {};

// The chip's time-limit bit ends a byte-wide JEDEC erase as erased but fails an x16 AMD erase;
// a family without an erase reports erased without touching the chip.
TEST_F(EraseCommandOutcome, TheStatusLineFollowsTheAlgorithmsFailureMarker) {
    struct Case {
        Family family;
        const char* status;
    };
    for (const Case c : {Case{Family::AtmelBootBlockFlash, "Device is Erased...."},
                         Case{Family::AmdFlashX16, "Flash Fail Erase Cycle...."},
                         Case{Family::SectorFlashAt29C256, "Device is Erased...."}}) {
        session.device.FamilyCode = c.family;
        session.options.SocketTest = 0;
        testing_support::answerBytes(port, {0x20});
        const size_t from = mark();
        algorithms::EraseCommand(session);
        EXPECT_EQ(window.status(), c.status) << engine::Code(c.family);
        EXPECT_EQ(session.link.FailureMarker, c.status[0] == 'F' ? 1 : 0) << engine::Code(c.family);
        if (c.family == Family::SectorFlashAt29C256) {
            for (const auto& w : writesSince(from)) EXPECT_NE(w.rfind("L10=", 0), 0u) << w;
        }
    }
}

class SocketCheckTest : public engine_tests::EngineTest {};

TEST_F(SocketCheckTest, DrivesBothBytesThroughTheBusInTheReadState) {
    // Read state: Latch11 0xA0, Latch1 0x60, Latch2 V AND 0x7F.
    session.device.FamilyCode = engine::Family::Eprom27256;
    session.engine.VppLatch2 = 0xBF;
    session.engine.VppLatch3 = 0xB0;
    testing_support::answerBytes(port, {0x5A, 0xA5});
    const size_t from = mark();
    algorithms::SocketCheck(session);
    EXPECT_EQ(session.engine.CheckPassed, 1);
    const auto trace = traceSince(from);
    const std::vector<std::string> probe = {"L1=F0", "L2=37",  "L10=5A", "L2=3F", "read",
                                            "L2=37", "L10=A5", "L2=3F",  "read"};
    auto at = std::search(trace.begin(), trace.end(), probe.begin(), probe.end());
    EXPECT_NE(at, trace.end()) << ::testing::PrintToString(trace);
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(SocketCheckTest, ABusThatHoldsOnlyOneByteFails) {
    session.device.FamilyCode = engine::Family::Eprom27256;
    testing_support::answerBytes(port, {0x5A, 0x25});
    algorithms::SocketCheck(session);
    EXPECT_EQ(session.engine.CheckPassed, 0);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "The Device is NOT in the socket Properly");
    EXPECT_EQ(window.boxes[0].at, platform::BoxPlace::SocketCheck);
}

TEST_F(SocketCheckTest, SwitchedOffItWritesNothingAndLetsTheCommandGoOn) {
    session.options.SocketTest = 0;
    session.link.ProgrammerFound = qlink::NotFound;  // no safe state either: nothing at all goes out
    session.engine.CheckPassed = 0;
    algorithms::SocketCheck(session);
    EXPECT_EQ(session.engine.CheckPassed, 1);
    EXPECT_TRUE(port.log.empty());
}

TEST(SocketCheckBatch, LogsTheFailureAndMarksTheSwitch) {
    engine_tests::SessionHarness h(Variant::Batch);
    h.session.device.FamilyCode = engine::Family::Eprom27256;
    testing_support::answerBytes(h.port, {0x00});
    algorithms::SocketCheck(h.session);
    EXPECT_EQ(h.session.engine.CheckPassed, 0);
    EXPECT_EQ(h.session.options.SocketTest, 3);
    ASSERT_FALSE(h.window.log.empty());
    EXPECT_EQ(h.window.log.front(), "Device is NOT in the socket Properly...");
    EXPECT_TRUE(h.window.boxes.empty());
}

}  // namespace
