// Which algorithm each family runs, and what a family does whose algorithm is not there.

#include <gtest/gtest.h>

#include "algorithms/device_commands.h"
#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "algorithms/socket_check.h"
#include "../engine/engine_fixture.h"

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
    for (const auto& w : writesSince(0)) EXPECT_NE(w.rfind("L10=", 0), 0u) << "no data byte may reach the chip";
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
    const std::vector<std::string> probe = {"L1=F0", "L2=37", "L10=5A", "L2=3F", "read",
                                            "L2=37", "L10=A5", "L2=3F", "read"};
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
