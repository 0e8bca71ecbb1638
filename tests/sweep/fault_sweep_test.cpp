// Every job of the sweep (tests/sweep/fault_sweep.h) struck by each timed fault at an even spread
// of its steps: each run must end as a reported failure or with the chip and every file written
// exactly as the job said. A false success fails the test with its job, run, N and KIND and the
// command line that replays it; the job's folder is then kept for that replay.
// For a denser sweep by hand: QUARNEL_SWEEP_PER_KIND=N sets the injections of each KIND and job,
// QUARNEL_SWEEP_KINDS=lost,flip the KINDs struck.

#include "sweep/fault_sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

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
    std::vector<std::string> kinds = fault_sweep::Kinds;
    if (const char* given = std::getenv("QUARNEL_SWEEP_KINDS")) {
        kinds.clear();
        std::stringstream list(given);
        for (std::string kind; std::getline(list, kind, ',');) kinds.push_back(kind);
    }
    const fault_sweep::Report report = fault_sweep::Sweep(*job, folder, perKind, kinds);
    ASSERT_TRUE(report.baselineProblem.empty()) << report.baselineProblem;

    for (const std::string& line : report.falseSuccesses) ADD_FAILURE() << "false success: " << line;
    if (report.falseSuccesses.empty())
        fs::remove_all(folder);
    else
        ADD_FAILURE() << "the job's files for a replay are in " << folder.string();

    // The faults did strike: a programmer that loses its power or its port fails the job.
    for (const auto& [kind, tally] : report.kinds)
        if (kind == "power-off" || kind == "gone") {
            EXPECT_GT(tally.failures, 0u) << c.name << ": no " << kind << " made the job fail";
        }
    std::string summary = std::string(c.name) + ": " + std::to_string(report.injections) + " injections";
    for (const auto& [kind, tally] : report.kinds)
        summary += ", " + kind + " " + std::to_string(tally.failures) + " of " +
                   std::to_string(tally.injections) + " failed";
    summary += "; " + std::to_string(report.falseSuccesses.size()) + " false successes";
    std::printf("%s\n", summary.c_str());
}

INSTANTIATE_TEST_SUITE_P(Jobs, FaultSweep, testing::ValuesIn(fault_sweep::Jobs()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

}  // namespace
