// Which algorithm each family runs, and what a family does whose algorithm is not there.

#include <gtest/gtest.h>

#include "algorithms/device_commands.h"
#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "algorithms/socket_check.h"
#include "../engine/engine_fixture.h"

namespace {

using algorithms::EraseAlgorithm;
using algorithms::ProgramAlgorithm;
using qlink::Variant;

TEST(ProgramDispatch, EachFamilyMeetsItsAlgorithm) {
    struct Case {
        int family;
        std::optional<ProgramAlgorithm> desk;
    };
    const Case cases[] = {
        {0, std::nullopt},
        {1, ProgramAlgorithm::EpromAdaptive},
        {5, ProgramAlgorithm::EpromAdaptive},
        {6, ProgramAlgorithm::EpromFixed},
        {10, ProgramAlgorithm::EpromAdaptive},
        {11, ProgramAlgorithm::EpromFixed},
        {12, ProgramAlgorithm::EpromFixed},
        {13, ProgramAlgorithm::EpromAdaptive},
        {14, std::nullopt},
        {15, ProgramAlgorithm::EpromAdaptive},
        {24, ProgramAlgorithm::EpromAdaptive},
        {25, std::nullopt},
        {30, ProgramAlgorithm::EepromByte},
        {36, ProgramAlgorithm::EepromByte},
        {37, ProgramAlgorithm::EepromPage},
        {39, std::nullopt},
        {40, ProgramAlgorithm::Jedec5555},
        {41, ProgramAlgorithm::Sst28sf},
        {44, ProgramAlgorithm::Jedec555},
        {45, ProgramAlgorithm::Jedec5555},
        {50, ProgramAlgorithm::FlashQuickPulse},
        {52, ProgramAlgorithm::FlashStatus},
        {61, ProgramAlgorithm::Sector},
        {70, ProgramAlgorithm::Lpc},
        {71, ProgramAlgorithm::Fwh},
        {80, ProgramAlgorithm::IntelX16},
        {81, ProgramAlgorithm::AmdX16},
        {82, ProgramAlgorithm::JedecAAA},
        {83, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(algorithms::ProgramAlgorithmFor(c.family, Variant::Desk), c.desk) << c.family;
    EXPECT_EQ(algorithms::ProgramAlgorithmFor(6, Variant::Batch), ProgramAlgorithm::EpromAdaptive);
    EXPECT_EQ(algorithms::ProgramAlgorithmFor(11, Variant::Batch), ProgramAlgorithm::EpromFixed);
}

TEST(EraseDispatch, OnlyElectricallyErasableFamiliesHaveAnErase) {
    EXPECT_EQ(algorithms::EraseAlgorithmFor(16), EraseAlgorithm::HighVoltage);
    EXPECT_EQ(algorithms::EraseAlgorithmFor(18), EraseAlgorithm::HighVoltage);
    EXPECT_EQ(algorithms::EraseAlgorithmFor(45), EraseAlgorithm::JedecChip5555);
    EXPECT_EQ(algorithms::EraseAlgorithmFor(43), EraseAlgorithm::JedecChip555);
    EXPECT_EQ(algorithms::EraseAlgorithmFor(81), EraseAlgorithm::AmdX16Chip);
    for (int family : {0, 4, 22, 30, 37, 60, 61, 82}) EXPECT_FALSE(algorithms::EraseAlgorithmFor(family)) << family;
}

class ProgramDeviceOutcome : public engine_tests::EngineTest {};

TEST_F(ProgramDeviceOutcome, AFamilyWithoutAnAlgorithmWritesNothingAndReportsProgrammed) {
    session.device.FamilyCode = 25;  // the 87C257
    session.engine.CheckPassed = 1;
    algorithms::ProgramDevice(session);
    EXPECT_EQ(window.status(), "Device is Programmed....");
    EXPECT_EQ(session.link.FailureMarker, 0);
    for (const auto& w : writesSince(0)) EXPECT_NE(w.rfind("L10=", 0), 0u) << "no data byte may reach the chip";
}

TEST(ProgramDeviceBatch, ReportsInTheLogAndSetsTheProgramMark) {
    engine_tests::SessionHarness h(Variant::Batch);
    h.session.device.FamilyCode = 25;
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
        int family;
        const char* status;
    };
    for (const Case c : {Case{45, "Device is Erased...."}, Case{81, "Flash Fail Erase Cycle...."},
                         Case{60, "Device is Erased...."}}) {
        session.device.FamilyCode = c.family;
        session.options.SocketTest = 0;
        testing_support::answerBytes(port, {0x20});
        const size_t from = mark();
        algorithms::EraseCommand(session);
        EXPECT_EQ(window.status(), c.status) << c.family;
        EXPECT_EQ(session.link.FailureMarker, c.status[0] == 'F' ? 1 : 0) << c.family;
        if (c.family == 60) {
            for (const auto& w : writesSince(from)) EXPECT_NE(w.rfind("L10=", 0), 0u) << w;
        }
    }
}

class SocketCheckTest : public engine_tests::EngineTest {};

TEST_F(SocketCheckTest, DrivesBothBytesThroughTheBusInTheReadState) {
    session.device.FamilyCode = 4;  // read state: Latch11 0xA0, Latch1 0x60, Latch2 V AND 0x7F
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
    session.device.FamilyCode = 4;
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
    h.session.device.FamilyCode = 4;
    testing_support::answerBytes(h.port, {0x00});
    algorithms::SocketCheck(h.session);
    EXPECT_EQ(h.session.engine.CheckPassed, 0);
    EXPECT_EQ(h.session.options.SocketTest, 3);
    ASSERT_FALSE(h.window.log.empty());
    EXPECT_EQ(h.window.log.front(), "Device is NOT in the socket Properly...");
    EXPECT_TRUE(h.window.boxes.empty());
}

}  // namespace
