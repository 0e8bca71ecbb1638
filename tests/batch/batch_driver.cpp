/*
 * Starts the built program in a child process with its output sent to files, and gives tests
 * bounded waits over what it leaves behind. The constructor prepares a fresh base folder and a
 * working folder, then forks. The child changes into the working folder, points standard output
 * and error at files in the base folder, and execs; the parent keeps the pid. Commands go in
 * through send, which writes under a temporary name and renames the file into place. The wait
 * methods poll the folder, the output files, /proc or waitpid through WaitUntil; the exit status
 * is cached once reaped, and the destructor stops a program still running before removing the base
 * folder.
 */
#include "batch_driver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "batch/command_file.h"

namespace batch_test {

namespace fs = std::filesystem;

namespace {

// Poll interval for WaitUntil; a wait can overrun its limit by up to one step.
constexpr auto PollStep = 20ms;

// Splits text into lines and drops one trailing carriage return from each, so "A\r\nB" gives {"A",
// "B"} and a line compares equal whether the program ended it with CRLF or LF.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// The condition is tested before the deadline is, so one that already holds returns true even with
// a zero limit, and one that first holds at the check made after the last sleep still counts.
bool WaitUntil(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(PollStep);
    }
    return true;
}

BatchRun::BatchRun(const std::vector<std::string>& args, const std::map<std::string, std::string>& files,
                   const fs::path& folder) {
    // The static counter together with the pid gives every run in this process its own base
    // folder, even when one test makes several runs.
    static std::atomic<int> counter{0};
    base_ = fs::temp_directory_path() /
            ("quarnbatch_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Leftovers from an earlier process that had the same pid are removed before use.
    fs::remove_all(base_);
    // With no folder given the program serves base/work; with one given, dir_ is shared with
    // another run while base_ stays this run's own.
    dir_ = folder.empty() ? base_ / "work" : folder;
    fs::create_directories(base_);
    fs::create_directories(dir_);

    // Test files go under base_, not dir_, so they lie beside the served folder; a name may hold
    // subfolders, which are created first.
    for (const auto& [name, contents] : files) {
        fs::create_directories((base_ / name).parent_path());
        WriteFile(base_ / name, contents);
    }

    std::vector<std::string> argv{QUARNBATCH_PATH, "-platform", "offscreen"};
    for (std::string arg : args) {
        // Only the first "@BASE@" in an argument is replaced; 6 is the marker's length.
        if (const auto at = arg.find("@BASE@"); at != std::string::npos) arg.replace(at, 6, base_.string());
        argv.push_back(arg);
    }
    const std::string out = (base_ / "stdout.txt").string();
    const std::string err = (base_ / "stderr.txt").string();
    const std::string workDir = dir_.string();

    pid_ = ::fork();
    // A failed fork throws in the test process; setup failures in the child instead exit with 126
    // and a failed execv with 127, which waitForExit then reports as the exit status.
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        std::vector<char*> raw;
        // execv takes a null-terminated array of pointers into argv's strings, which stay alive
        // until the child execs or exits.
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        // The child runs inside the served folder, so relative names in command files resolve
        // there.
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both output files are opened before exec and put onto descriptors 1 and 2, so the
        // program's standard output and error land in base_.
        if (o < 0 || e < 0) ::_exit(126);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
}

BatchRun::~BatchRun() {
    // Only a program whose exit status has not been collected is stopped; a reaped one has nothing
    // left to wait for.
    if (!exitStatus_ && pid_ > 0) {
        // Ask politely first, as a driving program would; then make sure.
        send("CLOSE\r\n");
        // CLOSE gets up to 10 seconds; after that SIGKILL and a blocking waitpid make sure the
        // child is reaped.
        if (!waitForExit(10s)) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    // The error_code overload keeps remove_all from throwing inside the destructor; setting
    // QUARNBATCH_TEST_KEEP leaves the folders for inspection.
    std::error_code ignored;
    if (std::getenv("QUARNBATCH_TEST_KEEP") == nullptr) fs::remove_all(base_, ignored);
}

void BatchRun::send(const std::string& text, bool removeResult) {
    // The old result goes before the new command appears, so a later waitForResult cannot pick up
    // the answer to an earlier file.
    if (removeResult) fs::remove(dir_ / batch::ResultFileName);
    // Writing under another name and renaming means the program sees either no command file or a
    // complete one, never one half written.
    const fs::path temporary = dir_ / "ComLine_Rd.new";
    WriteFile(temporary, text);
    fs::rename(temporary, dir_ / batch::CommandFileName);
}

bool BatchRun::hasResult() const { return fs::exists(dir_ / batch::ResultFileName); }

// Taken means the command file is gone; the program deleting it is the only sign of that here.
bool BatchRun::waitTaken(std::chrono::milliseconds limit) {
    return WaitUntil(limit, [this] { return !fs::exists(dir_ / batch::CommandFileName); });
}

std::optional<std::vector<std::string>> BatchRun::waitForResult(std::chrono::milliseconds limit) {
    // Both conditions are needed: a result present while the command file still exists may be one
    // left over when removeResult was false.
    if (!WaitUntil(limit, [this] { return !fs::exists(dir_ / batch::CommandFileName) && hasResult(); }))
        return std::nullopt;
    return Lines(ReadFile(dir_ / batch::ResultFileName));
}

bool BatchRun::waitForError(const std::string& text, std::chrono::milliseconds limit) {
    // Standard error is read again at each poll, so text written before the wait began counts as
    // well.
    return WaitUntil(limit, [&] { return errors().find(text) != std::string::npos; });
}

bool BatchRun::waitForLog(const std::string& line, std::chrono::milliseconds limit) {
    return WaitUntil(limit, [&] {
        const auto lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
}

// Once the child is reaped the cached status is returned, since a second waitpid on the same pid
// would not report it again.
std::optional<int> BatchRun::waitForExit(std::chrono::milliseconds limit) {
    if (exitStatus_) return exitStatus_;
    int status = 0;
    // WNOHANG keeps each poll from blocking, so the limit holds.
    const bool ended = WaitUntil(limit, [&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return std::nullopt;
    // A normal exit gives its code; a signal gives 128 plus its number, so SIGKILL (9) reads as
    // 137 and SIGTERM (15) as 143.
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitStatus_;
}

void BatchRun::terminate() {
    // Nothing is sent once the child is reaped, since its pid may by then name another process.
    if (!exitStatus_ && pid_ > 0) ::kill(pid_, SIGTERM);
}

bool BatchRun::waitCatchesStop(std::chrono::milliseconds limit) {
    // The status file lists caught signals as a hexadecimal mask on its SigCgt line, signal n at
    // bit n-1; SIGTERM (15) is bit 14, 0x4000.
    const fs::path status = fs::path("/proc") / std::to_string(pid_) / "status";
    return WaitUntil(limit, [&] {
        const std::string text = ReadFile(status);
        // A read with no SigCgt line, as when the process is already gone, counts as not yet
        // caught.
        const auto at = text.find("SigCgt:");
        if (at == std::string::npos) return false;
        // 7 skips "SigCgt:"; stoull skips the whitespace after it and reads the mask in base 16.
        const unsigned long long caught = std::stoull(text.substr(at + 7), nullptr, 16);
        return (caught >> (SIGTERM - 1) & 1) != 0;
    });
}

std::vector<std::string> BatchRun::log() const { return Lines(rawLog()); }

std::string BatchRun::rawLog() const { return ReadFile(base_ / "stdout.txt"); }

std::string BatchRun::errors() const { return ReadFile(base_ / "stderr.txt"); }

// Lines without " - " are skipped; the label loses its trailing spaces and the rest goes to stoi,
// so "Dev End   - 32767" gives {"Dev End", 32767}. A repeated label keeps its last value, and a
// value that is not a number makes stoi throw.
std::map<std::string, int> ResultMap(const std::vector<std::string>& lines) {
    std::map<std::string, int> values;
    for (const auto& line : lines) {
        const auto dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::string label = line.substr(0, dash);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        values[label] = std::stoi(line.substr(dash + 3));
    }
    return values;
}

}  // namespace batch_test
