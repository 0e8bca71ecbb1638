// Every job of the sweep (tests/sweep/fault_sweep.h) struck by each timed fault at an even spread
// of its steps: each run must end as a reported failure or with the chip and every file written
// exactly as the job said. A false success fails the test with its job, run, N and KIND and the
// command line that replays it; the job's folder is then kept for that replay.
// QUARNEL_SWEEP_PER_KIND=N sets the injections of each KIND and job, for a denser sweep by hand.

#include "sweep/fault_sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fault_sweep {
void PrintTo(const JobEntry& entry, std::ostream* out) { *out << entry.name; }
}  // namespace fault_sweep

namespace {

namespace fs = std::filesystem;

// The sanitizer build makes a tenth of the plain build's injections (fault_sweep::Jobs).
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t Thinning = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t Thinning = 10;
#else
constexpr size_t Thinning = 1;
#endif
#else
constexpr size_t Thinning = 1;
#endif

class FaultSweep : public testing::TestWithParam<fault_sweep::JobEntry> {};

TEST_P(FaultSweep, EveryTimedFaultEndsAsAReportedFailureOrAWholeCorrectChip) {
    const fault_sweep::JobEntry& c = GetParam();
    const auto job = fault_sweep::MakeJob(c.name);
    const fs::path folder = fault_sweep::ScratchFolder(c.name);
    size_t perKind = c.perKind / Thinning;
    if (const char* given = std::getenv("QUARNEL_SWEEP_PER_KIND")) perKind = std::strtoul(given, nullptr, 10);
    const fault_sweep::Report report = fault_sweep::Sweep(*job, folder, perKind);
    ASSERT_TRUE(report.baselineProblem.empty()) << report.baselineProblem;

    for (const std::string& line : report.falseSuccesses) ADD_FAILURE() << "false success: " << line;
    if (report.falseSuccesses.empty())
        fs::remove_all(folder);
    else
        ADD_FAILURE() << "the job's files for a replay are in " << folder.string();

    // The faults did strike: a programmer that loses its power or its port from some step on
    // fails the job at most of them.
    for (const char* kind : {"power-off", "gone"})
        EXPECT_GT(report.kinds.at(kind).failures, 0u) << c.name << ": no " << kind << " made the job fail";
    std::string summary = std::string(c.name) + ": " + std::to_string(report.injections) + " injections (";
    for (const std::string& kind : fault_sweep::Kinds)
        summary += kind + " " + std::to_string(report.kinds.at(kind).failures) + " failed of " +
                   std::to_string(report.kinds.at(kind).injections) + (kind == "gone" ? "), " : ", ");
    summary += std::to_string(report.falseSuccesses.size()) + " false successes";
    std::printf("%s\n", summary.c_str());
}

INSTANTIATE_TEST_SUITE_P(Jobs, FaultSweep, testing::ValuesIn(fault_sweep::Jobs()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

}  // namespace
