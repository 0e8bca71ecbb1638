#pragma once
// Runs a program from outside, as a script would: in a folder of its own, standard input from
// /dev/null, standard output and standard error into files there (so neither is a terminal).
// Bounded waits; a program still running at the end is killed.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class Program {
public:
    // Starts argv[0] with its arguments in `folder` (created), stdout and stderr to files there.
    Program(const std::filesystem::path& folder, const std::vector<std::string>& argv);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit status (128 + signal when killed), or none when it did not end in time.
    std::optional<int> wait(std::chrono::milliseconds limit);
    // Waits until `condition` holds while the program runs; false on a time-out or an early end.
    bool waitUntil(std::chrono::milliseconds limit, const std::function<bool()>& condition);
    bool running();
    void kill(int signal);

    std::string out() const;
    std::string err() const;

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testing_support
