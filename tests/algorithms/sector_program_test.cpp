// The sector writers (FamilyCode 60, 61): whole sectors loaded back to back, then written by the
// chip, polled and verified.

#include "algorithms/sector_program.h"

#include "algorithm_fixture.h"

namespace {

using algorithm_tests::AlgorithmHarness;
using algorithm_tests::AlgorithmTest;
using algorithm_tests::Trace;

class SectorProgramTest : public AlgorithmTest {
protected:
    size_t enterSectors(int family, int32_t end, uint8_t fill) {
        session.device.SectorSize = 64;
        std::fill(session.image.Buffer.begin(), session.image.Buffer.begin() + end + 1, fill);
        return enterProgram(family, 0, end);
    }
};

TEST_F(SectorProgramTest, WaitsTwentyMillisecondsAfterEverySectorThenVerifiesIt) {
    const size_t from = enterSectors(61, 0x7F, 0x5A);
    testing_support::answerBytes(port, {0x5A});
    clock.waits.clear();
    algorithms::SectorProgram(session);
    const Trace trace = traceSince(from);
    EXPECT_EQ(clock.waits, (std::vector<uint32_t>{20, 2, 20, 2}));
    EXPECT_EQ(count(trace, "L10=5A"), 128u);
    EXPECT_EQ(count(trace, "read"), 2u * (1u + 64u));  // one poll read, then the sector read back
    // The last byte of a sector: bare S20 strobe, then Latch2 3B and the read state for the poll.
    EXPECT_TRUE(algorithm_tests::Contains(trace, {"L9=3F", "L1=72", "L1=76", "L2=3B", "L1=66", "read"}));
    EXPECT_EQ(session.engine.CheckPassed, 1);
    EXPECT_EQ(session.engine.SectorFill, 0);
}

// Every write's data poll sees the last byte arrive, but one byte of the sector never reads
// back: the sector is written 20 times, the 20th write is verified like the others (its data poll
// alone would have passed it), the run fails and the second sector is never loaded.
TEST_F(SectorProgramTest, ASectorThatNeverVerifiesIsWrittenTwentyTimesAndTheRunFails) {
    const size_t from = enterSectors(60, 0x7F, 0x5A);
    std::vector<uint8_t> answers;
    for (int write = 0; write < 20; ++write) {
        answers.push_back(0x5A);  // the data poll
        answers.push_back(0x00);  // the first byte read back
        answers.insert(answers.end(), 63, 0x5A);
    }
    testing_support::answerBytes(port, answers);
    algorithms::SectorProgram(session);
    const Trace trace = traceSince(from);
    EXPECT_EQ(count(trace, "L10=5A"), 20u * 64u);
    EXPECT_EQ(count(trace, "read"), 20u * (1u + 64u));
    EXPECT_EQ(session.engine.CheckPassed, 0);
    EXPECT_GT(session.image.QuitRequested, 0);
}

TEST_F(SectorProgramTest, RefusesPartsWithoutASectorSize) {
    struct Case {
        int sectorSize;
        int32_t start, end;
        const char* says;
    };
    const Case cases[] = {
        {0, 0, 0xFF, "no sector size"},
    };
    for (const auto& c : cases) {
        window.boxes.clear();
        session.device.SectorSize = c.sectorSize;
        const size_t from = enterProgram(61, c.start, c.end);
        algorithms::SectorProgram(session);
        EXPECT_EQ(session.engine.CheckPassed, 0);
        EXPECT_TRUE(writesSince(from).empty());
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_NE(window.boxes[0].text.find(c.says), std::string::npos) << window.boxes[0].text;
    }
}

TEST(SectorProgramBatch, SleepsInsteadOfWaitingAndLeavesLatch1AndLatch2Alone) {
    AlgorithmHarness h(qlink::Variant::Batch);
    h.session.device.SectorSize = 64;
    std::fill(h.session.image.Buffer.begin(), h.session.image.Buffer.begin() + 64, 0x5A);
    const size_t from = h.enterProgram(61, 0, 0x3F);
    testing_support::answerBytes(h.port, {0x5A});
    h.clock.sleeps.clear();
    algorithms::SectorProgram(h.session);
    EXPECT_EQ(h.clock.sleeps, (std::vector<uint32_t>{20, 2}));
    EXPECT_TRUE(h.clock.waits.empty());
    // quarnbatch strobes FamilyCode 61 with S17, which ends in the read state by itself.
    EXPECT_TRUE(algorithm_tests::Contains(
        h.traceSince(from), {"L9=3F", "L1=76", "L2=33", "L1=72", "L1=76", "L2=3B", "L1=66", "read"}));
    EXPECT_EQ(h.session.engine.CheckPassed, 1);
}

}  // namespace
