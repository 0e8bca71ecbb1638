/*
 * Runs a program as a child process in a folder of its own, with stdout and stderr captured to
 * files there and stdin from /dev/null. The constructor forks; the child changes into the folder,
 * redirects its standard streams and execs argv[0] with the whole argv. running() polls with
 * WNOHANG and caches the exit status in status_, which wait, waitUntil, kill and the destructor
 * all rely on. The destructor kills a child that is still running and reaps it.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The parent returns at once with pid_. The child exits 126 if chdir fails and 127 if execv fails;
// execv does no PATH search, so argv[0] must be a path. A failed fork leaves pid_ at -1, which
// running() treats as not running.
Program::Program(const fs::path& folder, const std::vector<std::string>& argv) : folder_(folder) {
    fs::create_directories(folder);
    const std::string out = (folder / "stdout.txt").string(), err = (folder / "stderr.txt").string();
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(o, 1), ::dup2(e, 2), ::dup2(in, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// After SIGKILL it waits up to 10 s so the child is reaped rather than left behind.
Program::~Program() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        wait(std::chrono::seconds(10));
    }
}

bool Program::running() {
    // Once status_ is set the child has been reaped and is never polled again.
    if (status_ || pid_ <= 0) return false;
    int status = 0;
    // A return of 0 (still running) and an error alike count as running.
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    // Exit code on a normal exit, otherwise 128 plus the signal number, as shells report it.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

std::optional<int> Program::wait(std::chrono::milliseconds limit) {
    // The condition is never true, so this returns on exit or timeout; status_ stays empty if the
    // child outlives the limit.
    waitUntil(limit, [] { return false; });
    return status_;
}

// The condition is checked every 20 ms while the child runs; false means a timeout or the child
// exited first.
bool Program::waitUntil(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// No signal is sent to a child already reaped.
void Program::kill(int signal) {
    if (running()) ::kill(pid_, signal);
}

// The file is read at call time, so a running child yields its output so far.
std::string Program::out() const { return ReadFile(folder_ / "stdout.txt"); }
std::string Program::err() const { return ReadFile(folder_ / "stderr.txt"); }

}  // namespace testing_support
