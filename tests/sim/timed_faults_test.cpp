// Faults by time (--sim-fault at=N:KIND): the run's steps are counted alike whether the accesses
// come one by one (as through --trace) or in the batches the link layer makes, so a trace's line
// N names the step a fault strikes at; and each KIND does what it says at exactly that step.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc_side.h"
#include "platform/trace.h"
#include "sim/config.h"
#include "sim/faults.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace {

using namespace sim_test;
namespace fs = std::filesystem;

constexpr uint16_t Data = 0x378, Status = 0x379, Control = 0x37A;

// A latch write and a status byte read as the link layer makes them: in batches.
void BatchedLatch(platform::PortIo& port, uint8_t code, uint8_t value) {
    const platform::PortWrite writes[] = {{Data, value, 1},
                                          {Control, code, 3},
                                          {Control, static_cast<uint8_t>(code | 4), 3},
                                          {Control, code, 1},
                                          {Control, 0x00, 1}};
    port.outSequence(writes);
}

uint8_t BatchedStatusByte(platform::PortIo& port) {
    port.outSequence(std::vector<platform::PortWrite>{{Control, 0x00, 4}});
    const uint8_t high = port.inRepeated(Status, 4);
    port.outSequence(std::vector<platform::PortWrite>{{Control, 0x04, 4}});
    const uint8_t low = port.inRepeated(Status, 4);
    port.out(Control, 0x00);
    return static_cast<uint8_t>(((high ^ 0x80) & 0xF0) | ((low ^ 0x80) >> 4));
}

// Two loopbacks with waits and sleeps between them; every byte the PC read, in order.
std::vector<uint8_t> Script(platform::PortIo& port, platform::Clock& clock, platform::Window& window) {
    std::vector<uint8_t> seen;
    PcSide pc(port);
    pc.safeState();
    BatchedLatch(port, L2, 0xB7);
    BatchedLatch(port, L10, 0x5A);
    seen.push_back(BatchedStatusByte(port));
    clock.sleepMs(1);
    seen.push_back(port.inRepeated(Control, 20));
    BatchedLatch(port, L10, 0xA5);
    clock.waitMs(2, window);
    seen.push_back(BatchedStatusByte(port));
    seen.push_back(pc.readStatusByte());
    seen.push_back(port.in(Data));
    return seen;
}

struct ScriptRun {
    std::vector<uint8_t> seen;
    uint64_t steps = 0;
    bool portFailed = false;
    uint8_t bus = 0;
    std::vector<std::string> trace;  // traced runs only
};

// The script on a simulated 27C256 with `fault`, straight on the programmer or through --trace.
ScriptRun RunScript(const std::string& fault, bool traced) {
    sim::Config config;
    if (!fault.empty()) {
        EXPECT_EQ(sim::ParseOption(config, "sim-fault", fault), std::nullopt);
    }
    std::string error;
    const auto simulator = sim::MakeSimulator(config, &error);
    EXPECT_TRUE(simulator) << error;
    testing_support::RecorderWindow window;
    ScriptRun run;
    const fs::path file = fs::temp_directory_path() / ("timed_faults_" + std::to_string(::getpid()) + ".txt");
    if (traced) {
        platform::TraceSink sink(file.string());
        platform::TracePort port(simulator->port(), sink);
        platform::TraceClock clock(simulator->clock(), sink);
        run.seen = Script(port, clock, window);
        run.portFailed = port.fault().has_value();
        sink.flush();
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) run.trace.push_back(line);
        fs::remove(file);
    } else {
        run.seen = Script(simulator->port(), simulator->clock(), window);
        run.portFailed = simulator->port().fault().has_value();
    }
    run.steps = simulator->virtualClock().steps();
    run.bus = simulator->programmer().bus();
    return run;
}

TEST(TimedFaults, ATraceHasOneLinePerStepAndTheStepsAreCountedAlikeWithoutIt) {
    const ScriptRun traced = RunScript("", true);
    const ScriptRun batched = RunScript("", false);
    EXPECT_EQ(traced.steps, traced.trace.size());
    EXPECT_EQ(batched.steps, traced.steps);
    EXPECT_EQ(batched.seen, traced.seen);
    EXPECT_EQ(traced.seen[0], 0x5A);
    EXPECT_EQ(traced.seen[2], 0xA5);
}

// Every KIND at every step of the script: the batches strike exactly where single accesses do.
TEST(TimedFaults, EveryKindAtEveryStepStrikesAlikeInBatchesAndThroughTheTrace) {
    const uint64_t steps = RunScript("", true).steps;
    for (const char* kind : {"power-off", "flip=4", "lost", "stuck=6:1", "stuck=3:0", "gone"}) {
        for (uint64_t n = 1; n <= steps + 1; ++n) {
            const std::string fault = "at=" + std::to_string(n) + ":" + kind;
            const ScriptRun traced = RunScript(fault, true);
            const ScriptRun batched = RunScript(fault, false);
            ASSERT_EQ(batched.seen, traced.seen) << fault;
            ASSERT_EQ(batched.steps, traced.steps) << fault;
            ASSERT_EQ(batched.portFailed, traced.portFailed) << fault;
            ASSERT_EQ(batched.bus, traced.bus) << fault;
        }
    }
}

// The line of a clean run's trace that starts with `text` for the `nth` time (from 1).
uint64_t LineOf(const std::vector<std::string>& trace, const std::string& text, int nth) {
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].starts_with(text) && --nth == 0) return i + 1;
    ADD_FAILURE() << text << " not in the trace";
    return 0;
}

TEST(TimedFaults, EachKindDoesWhatItSaysAtItsStep) {
    const ScriptRun clean = RunScript("", true);
    const std::vector<uint8_t> want{0x5A, 0x00, 0xA5, 0xA5, 0xA5};
    ASSERT_EQ(clean.seen, want);
    // The first loopback's status reads: 4 of the high nibble, then 4 of the low one.
    const uint64_t lastHighRead = LineOf(clean.trace, "in 0379", 4);
    const uint64_t firstHighRead = lastHighRead - 3;
    // The data write of the second Latch10 load (A5).
    const uint64_t secondLoad = LineOf(clean.trace, "out 0378 A5", 1);
    const uint64_t sleep = LineOf(clean.trace, "sleep 1", 1);

    // A flip of the read the PC keeps inverts that bit; one of a read it drops changes nothing.
    EXPECT_EQ(RunScript("at=" + std::to_string(lastHighRead) + ":flip=7", false).seen[0], 0xDA);
    EXPECT_EQ(RunScript("at=" + std::to_string(firstHighRead) + ":flip=7", false).seen, want);
    // At a write, the flip waits for the next read (here the first of the four: dropped).
    EXPECT_EQ(RunScript("at=" + std::to_string(firstHighRead - 1) + ":flip=7", false).seen, want);

    // The lost latch write leaves Latch10 at 5A: every later read-back says so.
    EXPECT_EQ(RunScript("at=" + std::to_string(secondLoad) + ":lost", false).seen,
              (std::vector<uint8_t>{0x5A, 0x00, 0x5A, 0x5A, 0xA5}));

    // A data line stuck high shows in every read of the bus from its step on.
    EXPECT_EQ(RunScript("at=" + std::to_string(sleep) + ":stuck=1:1", false).seen,
              (std::vector<uint8_t>{0x5A, 0x00, 0xA7, 0xA7, 0xA5}));
    EXPECT_EQ(RunScript("at=1:stuck=6:0", false).seen, (std::vector<uint8_t>{0x1A, 0x00, 0xA5, 0xA5, 0xA5}));

    // The power pack lost at the sleep: the status inputs float high from then on.
    const ScriptRun off = RunScript("at=" + std::to_string(sleep) + ":power-off", false);
    EXPECT_EQ(off.seen, (std::vector<uint8_t>{0x5A, 0x00, 0xFF, 0xFF, 0xA5}));

    // The port device gone: the port reports its fault, every read gives FF from that step.
    const ScriptRun gone = RunScript("at=" + std::to_string(sleep + 1) + ":gone", false);
    EXPECT_TRUE(gone.portFailed);
    EXPECT_EQ(gone.seen, (std::vector<uint8_t>{0x5A, 0xFF, 0x77, 0x77, 0xFF}));
    EXPECT_FALSE(RunScript("at=" + std::to_string(clean.steps + 1) + ":gone", false).portFailed);
}

TEST(TimedFaults, BadFormsAreRefusedWithAReason) {
    for (const char* good : {"at=1:power-off", "at=99:flip", "at=5:flip=7", "at=5:lost", "at=5:stuck",
                             "at=5:stuck=3", "at=5:stuck=3:1", "at=18446744073709551615:gone"}) {
        sim::FaultSet f;
        EXPECT_EQ(sim::AddFault(f, good), std::nullopt) << good;
        EXPECT_EQ(f.timed.size(), 1u) << good;
    }
    for (const char* bad : {"at=0:flip", "at=x:flip", "at=5", "at=5:", "at=5:melt", "at=5:flip=8",
                            "at=5:flip=1:1", "at=5:stuck=1:2", "at=5:lost=1", "at=-1:gone", "at=1e3:gone"}) {
        sim::FaultSet f;
        const auto error = sim::AddFault(f, bad);
        ASSERT_TRUE(error) << bad;
        EXPECT_NE(error->find(bad), std::string::npos) << *error;
    }
}

}  // namespace
