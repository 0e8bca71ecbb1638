#pragma once
// Runs the built quarn from outside, as a shell script or a CI job would (the suite's program
// runner: standard error into a file, so no terminal), in a folder of the test's own.

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace cli_test {

using namespace std::chrono_literals;
using testing_support::Program;
using testing_support::ReadFile;
using testing_support::WriteFile;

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

// quarn's command line: the built program and `args`.
std::vector<std::string> QuarnArgv(const std::vector<std::string>& args);
// Runs quarn with `args` in `folder` to its end.
Result Quarn(const std::vector<std::string>& args, const std::filesystem::path& folder);

// `count` bytes that look like a program: random, none of them 0xFF (so every one is written).
std::string ImageBytes(size_t count, unsigned seed = 1);
std::vector<std::string> Lines(const std::string& text);

}  // namespace cli_test
