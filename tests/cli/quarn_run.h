#pragma once
// Runs the built quarn from outside, as a shell script or a CI job would: in a folder of the
// test's own, standard input from /dev/null, standard output and standard error into files
// (so standard error is no terminal). Every wait is bounded; a program still running when its
// QuarnProcess goes away is killed.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli_test {

using namespace std::chrono_literals;

// A fresh folder, removed with everything in it at the end (kept with QUARN_TEST_KEEP set).
class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct Result {
    int exitCode = -1;  // the exit status; 128 + n for a program ended by signal n
    std::string out;    // standard output
    std::string err;    // standard error
};

class QuarnProcess {
public:
    // Starts quarn with `args` in `folder`.
    QuarnProcess(const std::vector<std::string>& args, const std::filesystem::path& folder);
    ~QuarnProcess();
    QuarnProcess(const QuarnProcess&) = delete;
    QuarnProcess& operator=(const QuarnProcess&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int number) const;
    // Waits for the end: the exit status, or none when `limit` passed first.
    std::optional<int> wait(std::chrono::milliseconds limit = 120s);
    std::string err() const;
    std::string out() const;

private:
    std::filesystem::path outFile_;
    std::filesystem::path errFile_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs quarn to its end.
Result Quarn(const std::vector<std::string>& args, const std::filesystem::path& folder);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// `count` bytes that look like a program: random, none of them 0xFF (so every one is written).
std::string ImageBytes(size_t count, unsigned seed = 1);
std::vector<std::string> Lines(const std::string& text);

}  // namespace cli_test
