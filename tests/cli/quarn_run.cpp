/*
 * Gives each CLI test its own throwaway folder and runs the built quarn there through the suite's
 * Program runner, collecting exit status, standard output and standard error. It also makes seeded
 * byte images and splits output into lines.
 */
#include "quarn_run.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>

namespace cli_test {

namespace fs = std::filesystem;

Folder::Folder() {
    // The static atomic counter keeps Folders in one process apart, and the pid keeps parallel
    // test processes apart.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("quarn_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears anything left under the same name by an earlier process that had the same pid.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

Folder::~Folder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    if (std::getenv("QUARN_TEST_KEEP") == nullptr) fs::remove_all(path_, ignored);
}

std::vector<std::string> QuarnArgv(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QUARN_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

Result Quarn(const std::vector<std::string>& args, const fs::path& folder) {
    Program quarn(folder, QuarnArgv(args));
    const auto status = quarn.wait(120s);
    // An empty status means 120 s passed without quarn ending.
    if (!status) throw std::runtime_error("quarn did not end in time");
    return {*status, quarn.out(), quarn.err()};
}

std::string ImageBytes(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    // The remainder is 0..254, so an output of 255 becomes 0. The same seed always gives the same
    // bytes.
    for (char& b : bytes) b = static_cast<char>(rng() % 0xFF);
    return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n', so "a\n\nb\n" gives "a", "", "b" with no empty last line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace cli_test
