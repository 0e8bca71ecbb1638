#include "sweep/fault_sweep.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

#include "batch/command_file.h"
#include "batch/interpreter.h"
#include "cli/command_line.h"
#include "cli/quarn.h"
#include "platform/priority.h"
#include "platform/trace.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace fault_sweep {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Seeded(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The file's bytes; none when it is missing.
std::optional<Bytes> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Empty when `have` is `want`; else where it is not.
std::string Differs(const std::string& what, const std::optional<Bytes>& have, const Bytes& want) {
    if (!have) return what + " is missing";
    if (have->size() != want.size())
        return what + " holds " + std::to_string(have->size()) + " bytes, not " + std::to_string(want.size());
    size_t first = want.size(), count = 0;
    for (size_t i = 0; i < want.size(); ++i)
        if ((*have)[i] != want[i]) {
            if (first == want.size()) first = i;
            ++count;
        }
    if (count == 0) return {};
    return what + " holds " + Hex((*have)[first], 2) + " at " + Hex(static_cast<uint32_t>(first), 5) +
           ", not " + Hex(want[first], 2) + " (" + std::to_string(count) + " bytes differ)";
}

void Fresh(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// quarn's messages go nowhere: the verdict is its exit status and the chip.
std::FILE* Nowhere() {
    static std::FILE* const file = std::fopen("/dev/null", "w");
    return file;
}

// A job of quarn commands on one simulated chip whose image file carries it from run to run.
class QuarnJob final : public Job {
public:
    // In `commands`, an argument starting with '@' names a file of the job's folder.
    // `chipAfter` holds what the chip holds after each command that succeeded: each command is
    // judged on its own, as a user who runs only it would judge it. `rightExit` (0 for each
    // command not listed) is each command's right answer: 1 for a blank check of a chip that is
    // not blank; such a command that succeeds has said what is not so, and one that fails
    // otherwise (a lost programmer) has reported a failure.
    QuarnJob(std::string name, std::string part, std::vector<std::vector<std::string>> commands,
             std::map<std::string, Bytes> files, Bytes chipBefore, std::vector<Bytes> chipAfter,
             std::vector<int> rightExit = {})
        : name_(std::move(name)),
          part_(std::move(part)),
          commands_(std::move(commands)),
          files_(std::move(files)),
          chipBefore_(std::move(chipBefore)),
          chipAfter_(std::move(chipAfter)),
          rightExit_(std::move(rightExit)) {}

    std::string name() const override { return name_; }
    size_t runs() const override { return commands_.size(); }

    // In the job's folder: its files, the chip as it was before (chip-before.bin), then the runs.
    std::string replay(size_t run, const std::string& fault) const override {
        std::string line = chipBefore_.empty() ? "rm -f chip.bin" : "cp chip-before.bin chip.bin";
        for (size_t k = 0; k < commands_.size(); ++k) {
            line += " && quarn";
            for (const std::string& arg : arguments(k, k == run ? fault : std::string(), {}, false))
                line += " " + arg;
        }
        return line;
    }

    Verdict run(const fs::path& folder, size_t faultRun, const std::string& fault, bool traced) override {
        Fresh(folder);
        for (const auto& [file, bytes] : files_) Write(folder / file, bytes);
        // A blank chip has no image file yet: the simulator makes one.
        if (!chipBefore_.empty()) {
            Write(folder / "chip.bin", chipBefore_);
            Write(folder / "chip-before.bin", chipBefore_);
        }
        Verdict verdict;
        for (size_t k = 0; k < commands_.size(); ++k) {
            const cli::CommandLine line =
                cli::ParseCommandLine(arguments(k, k == faultRun ? fault : std::string(), folder, traced));
            if (!line.invocation) throw std::runtime_error(name_ + ": " + line.error);
            cli::Console console(Nowhere(), false);
            cli::TerminalWindow window(console, {.quiet = true});
            const int exitCode = cli::RunInvocation(*line.invocation, window).exitCode();
            const int rightExit = k < rightExit_.size() ? rightExit_[k] : 0;
            if (exitCode == 0 && rightExit != 0) {
                verdict.untrue = "`quarn " + commands_[k][0] +
                                 "` succeeded where it had to fail (exit status " +
                                 std::to_string(rightExit) + ")";
                return verdict;
            }
            // As `quarn a && quarn b`: a failed command ends the job.
            if (exitCode != rightExit) {
                verdict.failed = true;
                return verdict;
            }
            verdict.untrue = Differs("the chip image", Read(folder / "chip.bin"), chipAfter_[k]);
            if (!verdict.untrue.empty()) {
                if (commands_.size() > 1)
                    verdict.untrue = "after `quarn " + commands_[k][0] + "` " + verdict.untrue;
                return verdict;
            }
        }
        return verdict;
    }

private:
    std::vector<std::string> arguments(size_t run, const std::string& fault, const fs::path& folder,
                                       bool traced) const {
        const auto file = [&](const std::string& name) {
            return folder.empty() ? name : (folder / name).string();
        };
        std::vector<std::string> args;
        for (const std::string& arg : commands_[run])
            args.push_back(arg[0] == '@' ? file(arg.substr(1)) : arg);
        for (const std::string& arg : {std::string("--sim-part"), part_, std::string("--sim-image")})
            args.push_back(arg);
        args.push_back(file("chip.bin"));
        if (!fault.empty()) args.insert(args.end(), {"--sim-fault", fault});
        if (traced) args.insert(args.end(), {"--trace", Trace(folder, run).string()});
        return args;
    }

    std::string name_;
    std::string part_;
    std::vector<std::vector<std::string>> commands_;
    std::map<std::string, Bytes> files_;
    Bytes chipBefore_;  // empty: a blank chip
    std::vector<Bytes> chipAfter_;
    std::vector<int> rightExit_;
};

class QuietWindow final : public platform::Window {
public:
    void processMessages() override {}
    void waitMs(unsigned) override {}
    void clearLog() override {}
    void addLog(std::string_view, platform::LogEnd) override {}
    void message(std::string_view, std::optional<platform::BoxPlace>) override {}
    bool confirm(std::string_view, std::optional<platform::BoxPlace>) override { return false; }
    void setCaption(platform::Control, std::string_view) override {}
};

class QuietHost final : public batch::Host {
public:
    void showCaptions(const batch::Captions&) override {}
    void setShown(bool) override {}
    void setNormal(bool) override {}
    bool shown() const override { return false; }
    bool normal() const override { return true; }
    void stopPolling() override {}
    void closeWindow() override {}
    void errorOutput(std::string_view) override {}
};

// quarnbatch's interpreter in process (the program's Qt window only shows what it does) on a
// simulated 2732A: one command file that loads an image, programs, verifies and saves it.
class BatchJob final : public Job {
public:
    BatchJob() : image_(Seeded(Size, 6)) {}

    std::string name() const override { return "quarnbatch-2732A"; }
    size_t runs() const override { return 1; }

    std::string replay(size_t, const std::string& fault) const override {
        std::string file = CommandFile;
        for (size_t at; (at = file.find("\r\n")) != std::string::npos;) file.replace(at, 2, "; ");
        return "quarnbatch -platform offscreen --sim-part 2732A --sim-fault " + fault +
               " with the command file \"" + file + "\"";
    }

    Verdict run(const fs::path& folder, size_t, const std::string& fault, bool traced) override {
        Fresh(folder);
        Write(folder / "Image.bin", image_);
        sim::Config config;
        config.part = "2732A";
        if (!fault.empty())
            if (auto error = sim::ParseOption(config, "sim-fault", fault)) throw std::runtime_error(*error);
        std::string error;
        const std::unique_ptr<sim::Simulator> simulator = sim::MakeSimulator(config, &error);
        if (!simulator) throw std::runtime_error(error);
        platform::PortIo* port = &simulator->port();
        platform::Clock* clock = &simulator->clock();
        std::unique_ptr<platform::TraceSink> sink;
        std::unique_ptr<platform::TracePort> tracePort;
        std::unique_ptr<platform::TraceClock> traceClock;
        if (traced) {
            sink = std::make_unique<platform::TraceSink>(Trace(folder, 0).string());
            tracePort = std::make_unique<platform::TracePort>(*port, *sink);
            traceClock = std::make_unique<platform::TraceClock>(*clock, *sink);
            port = tracePort.get();
            clock = traceClock.get();
        }
        QuietWindow window;
        platform::NullPriority priority;
        QuietHost host;
        engine::Session session(*port, *clock, window, priority, qlink::Variant::Batch);
        batch::Interpreter interpreter(session, host);
        interpreter.startUp();
        interpreter.activate(folder);
        {
            // Written and renamed as a driver does, dated a second back: a file changed within
            // the last poll waits for the next one.
            std::ofstream(folder / "command.new", std::ios::binary) << CommandFile;
            fs::last_write_time(folder / "command.new",
                                fs::file_time_type::clock::now() - std::chrono::seconds(1));
            fs::rename(folder / "command.new", folder / batch::CommandFileName);
        }
        const batch::Interpreter::Tick tick = interpreter.pollTick();
        const batch::ResultValues marks = interpreter.results();
        interpreter.windowClosing();
        if (sink) sink->flush();

        Verdict verdict;
        verdict.failed = tick != batch::Interpreter::Tick::Carried || marks.BufLoaded != 1 ||
                         marks.DevProgram != 1 || marks.DevVerified != 1 || marks.BufSaved != 1;
        if (verdict.failed) return verdict;
        const auto chip = simulator->contents();
        verdict.untrue = Differs("the chip", Bytes(chip.begin(), chip.end()), image_);
        if (verdict.untrue.empty()) verdict.untrue = Differs("Saved.bin", Read(folder / "Saved.bin"), image_);
        if (verdict.untrue.empty()) {
            const auto result = Read(folder / batch::ResultFileName);
            const auto lines = result ? std::count(result->begin(), result->end(), '\n') : 0;
            if (lines != 20)
                verdict.untrue = "the result file has " + std::to_string(lines) + " lines, not 20";
        }
        return verdict;
    }

private:
    static constexpr size_t Size = 0x1000;
    static constexpr const char* CommandFile =
        "DEVICE      006\r\n"
        "LOAD        1 Image.bin\r\n"
        "PROGRAM\r\n"
        "VERIFY\r\n"
        "SAVE        1 Saved.bin\r\n";
    Bytes image_;
};

// An Intel hex file of `bytes` from address 0.
Bytes IntelHex(const Bytes& bytes) {
    std::string text;
    char line[64];
    for (size_t at = 0; at < bytes.size(); at += 16) {
        const size_t n = std::min<size_t>(16, bytes.size() - at);
        unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
        std::snprintf(line, sizeof line, ":%02zX%04zX00", n, at);
        text += line;
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, "%02X", bytes[at + i]);
            text += line;
            sum += bytes[at + i];
        }
        std::snprintf(line, sizeof line, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    text += ":00000001FF\n";
    return Bytes(text.begin(), text.end());
}

}  // namespace

fs::path ScratchFolder(const std::string& job) {
    std::error_code error;
    const fs::path shm = "/dev/shm";
    const fs::path base =
        fs::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
    return base / ("quarnel_sweep_" + std::to_string(::getpid()) + "_" + job);
}

fs::path Trace(const fs::path& folder, size_t run) {
    return folder / ("trace" + std::to_string(run) + ".txt");
}

const std::vector<JobEntry>& Jobs() {
    static const std::vector<JobEntry> jobs{
        {"2716-write", 400}, {"28C16-write", 300}, {"Am29F010-erase-write", 200}, {"DS2502-write", 800},
        {"2716-blank", 200}, {"2716-verify", 200}, {"quarnbatch-2732A", 300}};
    return jobs;
}

std::unique_ptr<Job> MakeJob(const std::string& name) {
    if (name == "2716-write") {
        // Program and verify a blank 2716.
        const Bytes image = Seeded(0x800, 1);
        return std::make_unique<QuarnJob>(
            name, "2716", std::vector<std::vector<std::string>>{{"write", "-d", "2716", "@image.bin"}},
            std::map<std::string, Bytes>{{"image.bin", image}}, Bytes{}, std::vector<Bytes>{image});
    }
    if (name == "28C16-write") {
        // Write an EEPROM over old contents.
        const Bytes image = Seeded(0x800, 30);
        return std::make_unique<QuarnJob>(
            name, "28C16", std::vector<std::vector<std::string>>{{"write", "-d", "28C16", "@image.bin"}},
            std::map<std::string, Bytes>{{"image.bin", image}}, Seeded(0x800, 31), std::vector<Bytes>{image});
    }
    if (name == "Am29F010-erase-write") {
        // Erase a flash chip full of old data, then program 4 KiB at its start.
        const Bytes data = Seeded(0x1000, 40);
        Bytes after(0x20000, 0xFF);
        std::copy(data.begin(), data.end(), after.begin());
        return std::make_unique<QuarnJob>(
            name, "Am29F010",
            std::vector<std::vector<std::string>>{
                {"erase", "-d", "Am29F010"}, {"write", "-d", "Am29F010", "--range", "0:FFF", "@image.hex"}},
            std::map<std::string, Bytes>{{"image.hex", IntelHex(data)}}, Seeded(0x20000, 41),
            std::vector<Bytes>{Bytes(0x20000, 0xFF), after});
    }
    if (name == "DS2502-write") {
        // Write a blank 1-Wire part's data memory.
        const Bytes image = Seeded(128, 2502);
        return std::make_unique<QuarnJob>(
            name, "DS2502", std::vector<std::vector<std::string>>{{"write", "-d", "DS2502", "@image.bin"}},
            std::map<std::string, Bytes>{{"image.bin", image}}, Bytes{}, std::vector<Bytes>{image});
    }
    if (name == "2716-blank" || name == "2716-verify") {
        // A read-only scan whose right answer is a failure: the chip's first 128 bytes of the
        // window are blank (and as the file has them), the next 128 hold data that the file has
        // as FF. A programmer that loses its power in the first half reads FF from then on, which
        // would pass the scan.
        Bytes chip(0x800, 0xFF);
        const Bytes data = Seeded(0x80, 2716);
        std::copy(data.begin(), data.end(), chip.begin() + 0x80);
        const bool blank = name == "2716-blank";
        std::vector<std::string> command{blank ? "blank" : "verify", "-d", "2716", "--range", "0:FF"};
        std::map<std::string, Bytes> files;
        if (!blank) {
            command.push_back("@image.bin");
            files["image.bin"] = Bytes(0x100, 0xFF);
        }
        return std::make_unique<QuarnJob>(name, "2716", std::vector<std::vector<std::string>>{command}, files,
                                          chip, std::vector<Bytes>{chip}, std::vector<int>{1});
    }
    if (name == "quarnbatch-2732A") return std::make_unique<BatchJob>();
    throw std::invalid_argument("no sweep job " + name);
}

const std::vector<std::string> Kinds{"power-off", "flip", "lost", "stuck", "gone"};

std::string FaultAt(const std::string& kind, uint64_t at) {
    // The bit from a hash of the step: the accesses of a job repeat with periods that a plain
    // remainder would follow, striking the same bit of every status read.
    const uint64_t hash = at * 0x9E3779B97F4A7C15u;
    const uint64_t bit = hash >> 61, level = (hash >> 60) & 1;
    std::string fault = "at=" + std::to_string(at) + ":" + kind;
    if (kind == "flip") fault += "=" + std::to_string(bit);
    if (kind == "stuck") fault += "=" + std::to_string(bit) + ":" + std::to_string(level);
    return fault;
}

std::vector<uint64_t> CandidateSteps(const fs::path& trace) {
    std::ifstream in(trace, std::ios::binary);
    if (!in) throw std::runtime_error("no trace " + trace.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint64_t> steps;
    std::string_view previous;
    uint64_t line = 0, runStart = 0;
    const auto endRun = [&](uint64_t last) {
        if (last == runStart) return;
        if (last - runStart >= 2) steps.push_back(runStart + (last - runStart) / 2);
        steps.push_back(last);
    };
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view current(text.data() + at, end - at);
        ++line;
        if (line == 1 || current != previous) {
            if (line > 1) endRun(line - 1);
            steps.push_back(line);
            runStart = line;
        }
        previous = current;
        at = end + 1;
    }
    if (line > 0) endRun(line);
    return steps;
}

std::vector<Injection> Plan(const std::vector<std::vector<uint64_t>>& candidates, size_t perKind,
                            const std::vector<std::string>& kindsStruck) {
    std::vector<std::pair<size_t, uint64_t>> all;
    for (size_t run = 0; run < candidates.size(); ++run)
        for (uint64_t step : candidates[run]) all.emplace_back(run, step);
    std::vector<Injection> plan;
    const uint64_t kinds = kindsStruck.size();
    for (uint64_t k = 0; k < kinds; ++k) {
        const bool every = all.size() <= perKind;
        const uint64_t count = every ? all.size() : perKind;
        for (uint64_t i = 0; i < count; ++i) {
            // Slot i of perKind, shifted by k of the kinds' share of a slot.
            const auto& [run, at] = every ? all[i] : all[(i * kinds + k) * all.size() / (perKind * kinds)];
            plan.push_back({run, at, kindsStruck[k], FaultAt(kindsStruck[k], at)});
        }
    }
    return plan;
}

Report Sweep(Job& job, const fs::path& folder, size_t perKind, const std::vector<std::string>& kinds) {
    Report report;
    const Verdict baseline = job.run(folder, 0, {}, true);
    if (baseline.failed || !baseline.untrue.empty()) {
        report.baselineProblem =
            job.name() + " without a fault: " + (baseline.failed ? "failed" : baseline.untrue);
        return report;
    }
    std::vector<std::vector<uint64_t>> candidates;
    for (size_t run = 0; run < job.runs(); ++run) {
        candidates.push_back(CandidateSteps(Trace(folder, run)));
        report.stepsPerRun.push_back(candidates.back().empty() ? 0 : candidates.back().back());
    }
    for (const Injection& injection : Plan(candidates, perKind, kinds)) {
        const Verdict verdict = job.run(folder, injection.run, injection.fault, false);
        ++report.injections;
        KindTally& tally = report.kinds[injection.kind];
        ++tally.injections;
        if (verdict.failed) {
            ++report.failuresReported;
            ++tally.failures;
        } else if (!verdict.untrue.empty()) {
            report.falseSuccesses.push_back(job.name() + ", run " + std::to_string(injection.run + 1) +
                                            " of " + std::to_string(job.runs()) + ", --sim-fault " +
                                            injection.fault + ": success, but " + verdict.untrue +
                                            "; replay: " + job.replay(injection.run, injection.fault));
        }
    }
    return report;
}

}  // namespace fault_sweep
