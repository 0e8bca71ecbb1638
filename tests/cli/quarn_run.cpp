#include "quarn_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace cli_test {

namespace fs = std::filesystem;

Folder::Folder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("quarn_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

Folder::~Folder() {
    std::error_code ignored;
    if (std::getenv("QUARN_TEST_KEEP") == nullptr) fs::remove_all(path_, ignored);
}

QuarnProcess::QuarnProcess(const std::vector<std::string>& args, const fs::path& folder) {
    static std::atomic<int> counter{0};
    const std::string tag = std::to_string(counter++);
    outFile_ = folder / ("stdout." + tag);
    errFile_ = folder / ("stderr." + tag);
    std::vector<std::string> argv{QUARN_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string dir = folder.string();
    const std::string out = outFile_.string();
    const std::string err = errFile_.string();

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
}

QuarnProcess::~QuarnProcess() {
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

void QuarnProcess::signal(int number) const { ::kill(pid_, number); }

std::optional<int> QuarnProcess::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

std::string QuarnProcess::err() const { return ReadFile(errFile_); }
std::string QuarnProcess::out() const { return ReadFile(outFile_); }

Result Quarn(const std::vector<std::string>& args, const fs::path& folder) {
    QuarnProcess process(args, folder);
    Result result;
    const auto status = process.wait();
    if (!status) throw std::runtime_error("quarn did not end in time");
    result.exitCode = *status;
    result.out = process.out();
    result.err = process.err();
    return result;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ImageBytes(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() % 0xFF);
    return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace cli_test
