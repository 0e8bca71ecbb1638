#pragma once
// Drives the built quarnbatch from outside, as a production line's program would: starts it in a
// fresh folder on the simulated programmer, writes command files (under another name, then
// renamed into place), waits for result files and reads its log from standard output.
// Every wait is bounded; the destructor ends a program that is still running.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace batch_test {

using namespace std::chrono_literals;

class BatchRun {
public:
    // Starts quarnbatch in a new folder with `args` after "-platform offscreen". Before the
    // start, `files` (name to contents, folders made as needed) are written into base();
    // "@BASE@" in an argument stands for base(). With `folder` given, the program serves that
    // folder instead of a new one (a second program on the same folder).
    explicit BatchRun(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& files = {},
                      const std::filesystem::path& folder = {});
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // The program's start directory, where command and result files live.
    const std::filesystem::path& dir() const { return dir_; }
    // A folder beside it for the test's own files (chip images, logs).
    const std::filesystem::path& base() const { return base_; }

    // Removes the old result file (unless told not to), then puts `text` in place as the
    // command file.
    void send(const std::string& text, bool removeResult = true);
    // Waits until the command file has been taken and a result file is there; its lines.
    std::optional<std::vector<std::string>> waitForResult(std::chrono::milliseconds limit = 60s);
    // Waits until the command file has been taken (deleted by the program).
    bool waitTaken(std::chrono::milliseconds limit = 60s);
    // Waits until standard error holds `text`.
    bool waitForError(const std::string& text, std::chrono::milliseconds limit = 60s);
    // Waits until the log (standard output) holds the line `line`.
    bool waitForLog(const std::string& line, std::chrono::milliseconds limit = 60s);
    // Waits for the program to end: its exit status, or none when it did not end in time.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = 60s);

    // Sends SIGTERM, as a service manager stopping the program does.
    void terminate();
    // Waits until the program catches SIGTERM (its handler is in place, as /proc tells): before
    // that the dynamic loader is still at work, and no code of the program's own has run.
    bool waitCatchesStop(std::chrono::milliseconds limit = 60s);

    std::vector<std::string> log() const;  // standard output: the log lines, oldest first
    std::string rawLog() const;            // standard output as written
    std::string errors() const;            // standard error
    bool hasResult() const;
    pid_t pid() const { return pid_; }

private:
    std::filesystem::path base_;
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

// "Blank     - 1" -> {"Blank", 1} for every result line; labels without their padding.
std::map<std::string, int> ResultMap(const std::vector<std::string>& lines);

using testing_support::ReadFile;
using testing_support::WriteFile;

// Polls `condition` every 20 ms until it holds or `limit` has passed.
bool WaitUntil(std::chrono::milliseconds limit, const std::function<bool()>& condition);

}  // namespace batch_test
