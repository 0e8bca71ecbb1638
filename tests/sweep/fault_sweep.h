#pragma once
// The fault sweep: small jobs of the suite run again and again on the simulated programmer with
// a fault timed to strike at another step of the run each time (--sim-fault at=N:KIND), each
// run judged as its user would judge it: the job says it failed, or what it says it did is so -
// the chip holds exactly the image and every file it wrote is whole. Anything else is a false
// success, named by job, run, N and KIND so that it can be replayed by hand.
//
// The steps struck are those of a counting run's trace (one step a trace line). Where an access
// repeats unchanged (a counted wait, a status poll, the calibration's reads) a fault lands the
// same anywhere inside the repetition but for timing, so only its first, middle and last steps
// are candidates; a job with more candidates than the sweep's share gets an even spread of them,
// shifted for each KIND so that the kinds together strike at more places.
//
// No GoogleTest here: the suite's test and scripts/bench's report both run it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fault_sweep {

// How one run of a job ended, as its user sees it.
struct Verdict {
    bool failed = false;  // the job said it failed: a non-zero exit status, a status mark 0
    std::string untrue;   // what the job said it did that is not so (empty: all of it is)
};

class Job {
public:
    virtual ~Job() = default;
    virtual std::string name() const = 0;
    // The programs the job runs one after the other (quarn commands; quarnbatch is one run).
    virtual size_t runs() const = 0;
    // The job as a user would replay it by hand in its folder, `fault` given to run `run`.
    virtual std::string replay(size_t run, const std::string& fault) const = 0;
    // The whole job once in `folder` (made afresh): `fault` (a --sim-fault item, or empty)
    // strikes in run `faultRun`. With `traced`, run k writes its trace to Trace(folder, k).
    // A run that cannot even start (a bad argument) throws: that is the sweep's own fault.
    virtual Verdict run(const std::filesystem::path& folder, size_t faultRun, const std::string& fault,
                        bool traced) = 0;
};

std::filesystem::path Trace(const std::filesystem::path& folder, size_t run);

// The jobs the sweep runs and the injections of each KIND it makes in each (by the cost of one
// run: the 1-Wire part's job is the cheapest, the flash chip's two commands the dearest).
struct JobEntry {
    const char* name;
    size_t perKind;
};
const std::vector<JobEntry>& Jobs();
std::unique_ptr<Job> MakeJob(const std::string& name);

// The timed faults struck: power-off, flip, lost, stuck, gone.
extern const std::vector<std::string> Kinds;
// The --sim-fault item of a KIND at step `at`. flip and stuck take their data bit (and stuck its
// level) from a hash of the step, so that a sweep touches every line of the bus.
std::string FaultAt(const std::string& kind, uint64_t at);

// The steps a trace offers a fault (1-based line numbers): each line, but of a run of equal
// lines only the first, middle and last.
std::vector<uint64_t> CandidateSteps(const std::filesystem::path& trace);

struct Injection {
    size_t run = 0;
    uint64_t at = 0;
    std::string kind;
    std::string fault;  // the --sim-fault item
};
// `perKind` injections for each of `kinds` over the candidates of the job's runs (all of them,
// when there are no more than that).
std::vector<Injection> Plan(const std::vector<std::vector<uint64_t>>& candidates, size_t perKind,
                            const std::vector<std::string>& kinds = Kinds);

struct KindTally {
    uint64_t injections = 0;
    uint64_t failures = 0;  // the job said it failed
};

// A folder for a job's runs: in memory where the system has a place for it (every run saves and
// syncs the simulated chip's image), else in the temporary folder. Named after the job and
// this process.
std::filesystem::path ScratchFolder(const std::string& job);

struct Report {
    uint64_t injections = 0;
    uint64_t failuresReported = 0;
    std::map<std::string, KindTally> kinds;
    std::vector<std::string> falseSuccesses;  // one line each: job, run, fault, what is untrue, replay
    std::string baselineProblem;              // the job without a fault did not succeed: nothing swept
    std::vector<uint64_t> stepsPerRun;        // of the counting run
};

// The whole sweep of one job in `folder`: the counting run, then every injection of the plan.
Report Sweep(Job& job, const std::filesystem::path& folder, size_t perKind,
             const std::vector<std::string>& kinds = Kinds);

}  // namespace fault_sweep
