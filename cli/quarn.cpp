#include "cli/quarn.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/backend.h"
#include "app/simulator_notice.h"
#include "catalogue/device_list.h"
#include "cli/catalogue_commands.h"
#include "cli/chip_commands.h"
#include "cli/chip_plan.h"
#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/device_lookup.h"
#include "cli/help_text.h"
#include "cli/log_file.h"
#include "cli/run_window.h"
#include "cli/stop_signal.h"
#include "cli/terminal_window.h"
#include "cli/wire_commands.h"
#include "quarnel/version.h"
#include "wire/wire_session.h"

namespace cli {

namespace {

Outcome UsageError(std::string text) {
    Outcome out;
    out.status = ExitStatus::Usage;
    out.summary = std::move(text);
    return out;
}

// The simulated part to put in the socket for a device: its caption, then its other names.
std::vector<std::string> SimulatedPartsFor(const catalogue::DeviceRow& row) {
    std::vector<std::string> parts{std::string(row.Caption), FactsOf(row).name};
    for (const std::string& name : NamesOf(row)) parts.push_back(name);
    return parts;
}

// The port backend the options ask for. On the simulator without --sim-part the socket holds
// the first of `parts` the simulator has (the default part when it has none of them).
std::unique_ptr<app::Backend> OpenBackend(platform::ProgramOptions options,
                                          const std::vector<std::string>& parts, Outcome& out) {
    const bool simulated = options.port == platform::PortKind::Sim;
    bool partGiven = false;
    for (const auto& [name, value] : options.sim) partGiven = partGiven || name == "sim-part";
    if (simulated && !partGiven) {
        for (const std::string& part : parts) {
            platform::ProgramOptions probe;
            probe.sim = {{"sim-part", part}};
            std::string ignored;
            if (app::Backend::Open(probe, ignored)) {
                options.sim.insert(options.sim.begin(), {"sim-part", part});
                break;
            }
        }
    }
    std::string error;
    std::unique_ptr<app::Backend> backend = app::Backend::Open(options, error);
    if (!backend) {
        // A simulator option that does not parse is the user's; a real port that cannot be had is the port's.
        out.status = simulated ? ExitStatus::Usage : ExitStatus::NoProgrammer;
        out.summary = error;
    }
    return backend;
}

// Runs a device command on the backend the options ask for. On the simulator it first says
// that no real chip is touched, even with -q and --json: a production line that forgot --port
// must not take a simulated "wrote" for a programmed chip.
template <typename RunCommand>
Outcome WithBackend(const Invocation& in, const std::vector<std::string>& parts, RunWindow& window,
                    RunCommand runCommand) {
    Outcome failed;
    std::unique_ptr<app::Backend> backend = OpenBackend(in.shared, parts, failed);
    if (!backend) return failed;
    if (const auto notice = app::SimulatorNotice(*backend)) window.warn(*notice);
    Outcome out = runCommand(*backend);
    out.details.set("simulated", backend->simulated());
    // The simulated chip is saved at the end (flush says why on standard error when it cannot
    // be): a chip image that did not keep what was written is no success.
    const bool saved = backend->flush();
    if (out.done() && !saved) {
        out.status = ExitStatus::Usage;
        out.summary = "the simulated chip's image (--sim-image) could not be saved after: " + out.summary;
        return out;
    }
    if (out.done() && backend->simulated()) out.summary += ", on the simulated programmer";
    return out;
}

// `-` as FILE: standard input copied into a private temporary file before the command (the
// loaders take a file they can read twice, and tell its format from the content), or the read
// saved there and copied to standard output after it. Messages name the stream, not the file.
class StandardStream {
public:
    explicit StandardStream(bool input) : input_(input) {
        const char* base = std::getenv("TMPDIR");
        const std::string pattern = std::string(base && *base ? base : "/tmp") + "/quarn-stream.XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr) return;  // file() stays empty: the caller says so
        folder_ = buffer.data();
        file_ = folder_ / (input ? "standard-input" : "standard-output");
    }
    ~StandardStream() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    StandardStream(const StandardStream&) = delete;
    StandardStream& operator=(const StandardStream&) = delete;

    const std::filesystem::path& file() const { return file_; }
    std::string name() const { return input_ ? "standard input" : "standard output"; }

    // Standard input into the file; false with `error` when it cannot be had.
    bool takeInput(std::string& error) const {
        if (file_.empty()) {
            error = "cannot make a temporary file for standard input: " + std::string(std::strerror(errno));
            return false;
        }
        std::FILE* out = std::fopen(file_.c_str(), "wb");
        bool good = out != nullptr;
        char chunk[65536];
        for (size_t n; good && (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
            good = std::fwrite(chunk, 1, n, out) == n;
        good = good && !std::ferror(stdin);
        if (out && std::fclose(out) != 0) good = false;
        if (!good) error = "cannot read standard input: " + std::string(std::strerror(errno));
        return good;
    }
    // The file to standard output.
    bool giveOutput(std::string& error) const {
        std::FILE* in = std::fopen(file_.c_str(), "rb");
        bool good = in != nullptr;
        char chunk[65536];
        for (size_t n; good && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
            good = std::fwrite(chunk, 1, n, stdout) == n;
        if (in) std::fclose(in);
        good = good && std::fflush(stdout) == 0;
        if (!good) error = "cannot write standard output: " + std::string(std::strerror(errno));
        return good;
    }
    // `text` with the temporary file named as the stream.
    std::string named(std::string text) const {
        const std::string path = file_.string();
        for (size_t at; !path.empty() && (at = text.find(path)) != std::string::npos;)
            text.replace(at, path.size(), name());
        return text;
    }

private:
    bool input_;
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

Outcome Run(const Invocation& in, RunWindow& window) {
    switch (in.verb) {
        case Verb::List:
            return ListDevices(in.pattern);
        case Verb::Info:
            return DeviceInfo(in.device);
        case Verb::Id:
        case Verb::Read:
        case Verb::Write:
        case Verb::Verify:
        case Verb::Blank:
        case Verb::Erase:
        case Verb::Status:
        case Verb::Serial:
        case Verb::WireList:
            break;
    }

    // The parts on a 1-Wire line answer the search whatever their type: it runs as a DS2502's.
    const auto wireType = in.verb == Verb::WireList ? std::optional<int>(0) : FindWireType(in.device);
    if (wireType) {
        std::string error;
        const auto plan = MakeWirePlan(in, *wireType, error);
        if (!plan) return UsageError(error);
        const std::string part(wire::DeviceTypes[static_cast<size_t>(*wireType)].name);
        return WithBackend(in, {part}, window,
                           [&](app::Backend& backend) { return RunWireCommand(*plan, backend, window); });
    }
    if (in.verb == Verb::Status || in.verb == Verb::Serial)
        return UsageError(std::string(VerbWord(in.verb)) +
                          " is for the 1-Wire parts DS2502, DS2505 and DS2506");
    if (!in.rom.empty()) return UsageError("--rom is for the 1-Wire parts DS2502, DS2505 and DS2506");

    const catalogue::DeviceRow* row = nullptr;
    // Only `id` goes without a device; a -d that was given must name one, even when a script's
    // unset variable left it empty.
    if (in.deviceGiven || in.verb != Verb::Id) {
        const Lookup lookup = FindDeviceByName(in.device);
        if (!lookup.row) {
            Outcome out = UsageError(lookup.error);
            Json candidates = Json::Array();
            for (const auto* candidate : lookup.candidates)
                candidates.push(Json::Object()
                                    .set("number", candidate->DeviceNumber)
                                    .set("name", DisplayName(*candidate)));
            out.details.set("candidates", candidates);
            return out;
        }
        row = lookup.row;
        for (const auto* other : lookup.alsoNamed)
            window.detail("the " + DisplayName(*other) + " (device " + std::to_string(other->DeviceNumber) +
                          ") answers to " + in.device + " too; give its number to choose it");
    }
    std::string error;
    auto plan = MakeChipPlan(in, row, error);
    if (!plan) return UsageError(error);
    const bool streamed =
        in.file == "-" && (in.verb == Verb::Read || in.verb == Verb::Write || in.verb == Verb::Verify);
    if (!streamed)
        return WithBackend(in, row ? SimulatedPartsFor(*row) : std::vector<std::string>{}, window,
                           [&](app::Backend& backend) { return RunChipCommand(*plan, backend, window); });

    if (in.verb == Verb::Read && in.json) return UsageError("--json and FILE - both want standard output");
    if (in.verb == Verb::Read && plan->splitMode != 0)
        return UsageError("--split keeps the other lane of a file: it does not go with FILE -");
    const StandardStream stream(in.verb != Verb::Read);
    if (in.verb != Verb::Read && !stream.takeInput(error)) return UsageError(error);
    if (in.verb == Verb::Read && stream.file().empty())
        return UsageError("cannot make a temporary file for standard output");
    plan->file = stream.file();
    plan->fileName = stream.name();
    Outcome out = WithBackend(in, SimulatedPartsFor(*row), window,
                              [&](app::Backend& backend) { return RunChipCommand(*plan, backend, window); });
    if (out.done() && in.verb == Verb::Read && !stream.giveOutput(error)) {
        out.status = ExitStatus::Usage;
        out.summary = error;
    }
    out.summary = stream.named(out.summary);
    out.details.set("file", "-");
    return out;
}

// Standard output must have taken everything: a full disk is an error too. A reader that has
// gone (quarn list | head) wanted no more and is no failure.
bool FlushedStandardOutput(Console& console) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    if (errno == EPIPE) return true;
    console.line(std::string("quarn: cannot write standard output: ") + std::strerror(errno));
    return false;
}

void Tell(const Outcome& out, const char* verb, const TerminalWindow* window, Console& console, bool json,
          bool quiet) {
    if (json) {
        Json object = Json::Object()
                          .set("command", verb)
                          .set("outcome", OutcomeWord(out.status))
                          .set("exit_code", out.exitCode())
                          .set("summary", out.summary);
        object.merge(out.details);
        if (window) object.set("messages", window->messagesJson()).set("log", window->logJson());
        const std::string text = object.dump() + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
        return;
    }
    if (!out.output.empty()) std::fwrite(out.output.data(), 1, out.output.size(), stdout);
    if (!out.done() || (out.output.empty() && !quiet)) console.line("quarn: " + out.summary);
}

}  // namespace

Outcome RunInvocation(const Invocation& in, TerminalWindow& window) {
    RunWindow shown(window, nullptr);
    return Run(in, shown);
}

int Main(int argc, char** argv) {
    InstallStopSignals();
    Console console(stderr, ::isatty(STDERR_FILENO) == 1);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine line = ParseCommandLine(args);

    if (line.help) {
        const std::string text = line.helpVerb.empty()
                                     ? HelpText()
                                     : VerbHelpText(line.helpVerb, line.helpDescription, line.helpOptions);
        std::fputs(text.c_str(), stdout);
        return FlushedStandardOutput(console) ? 0 : 2;
    }
    if (line.version) {
        std::printf("quarn %s\n", quarnel::Version);
        return FlushedStandardOutput(console) ? 0 : 2;
    }
    if (line.simList) {
        for (const auto& name : app::SimulatedPartNames()) std::printf("%s\n", name.c_str());
        return FlushedStandardOutput(console) ? 0 : 2;
    }
    if (!line.invocation) {
        Outcome out = UsageError(line.error);
        Tell(out, "", nullptr, console, line.json, false);
        if (!line.json) console.line(UsageLine());
        FlushedStandardOutput(console);
        return out.exitCode();
    }

    const Invocation& in = *line.invocation;
    TerminalWindow window(console, {in.json, in.quiet, in.verbose, in.force});
    // The log file, before anything else is done: one that cannot be had stops the run.
    std::unique_ptr<LogFile> log;
    if (!in.log.empty()) {
        std::string error;
        log = LogFile::Open(in, args, error);
        if (!log) {
            Tell(UsageError(error), VerbWord(in.verb), &window, console, in.json, false);
            FlushedStandardOutput(console);
            return static_cast<int>(ExitStatus::Usage);
        }
    }
    std::optional<TerminalWindow> logged;
    if (log) logged.emplace(log->console(), TerminalSettings{.verbose = true, .yes = in.force});
    RunWindow shown(window, logged ? &*logged : nullptr);
    const auto started = std::chrono::steady_clock::now();
    Outcome out = Run(in, shown);
    out.details.set("seconds",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    Tell(out, VerbWord(in.verb), &window, console, in.json, in.quiet);
    bool written = FlushedStandardOutput(console);
    if (log) {
        log->console().line("quarn: " + out.summary);
        if (const auto problem = log->close()) {
            console.line("quarn: " + *problem);
            written = false;
        }
    }
    if (!written && out.done()) return static_cast<int>(ExitStatus::Usage);
    return out.exitCode();
}

}  // namespace cli
