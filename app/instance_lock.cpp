#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace app {

namespace {

// The runtime folder of this user: private to it where the system provides one.
std::filesystem::path RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime != nullptr && *runtime == '/' && std::filesystem::is_directory(runtime, ec)) return runtime;
    return "/tmp";
}

// 64-bit FNV-1a: a short, stable file name for any key.
uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// "quarndesk process 1234" from the holder's line, or a plain word when it wrote none.
std::string Holder(int fd) {
    char text[128] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid, program;
    ssize_t i = 0;
    for (; i < got && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
    if (i < got && text[i] == ' ') ++i;
    for (; i < got && text[i] > ' ' && text[i] < 127; ++i) program += text[i];
    if (pid.empty()) return "another program";
    return (program.empty() ? std::string("process ") : program + " process ") + pid;
}

}  // namespace

platform::Result<InstanceLock> InstanceLock::Take(const std::string& what, const std::string& key) {
    char name[64];
    std::snprintf(name, sizeof name, "quarnel-%u-%016llx.lock", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(Fnv1a(key)));
    const std::filesystem::path path = RuntimeFolder() / name;
    // No link followed, and only a file of our own: in a shared /tmp another user could have
    // made the name first.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        if (fd >= 0) ::close(fd);
        return InstanceLock(-1);
    }
    int result = 0;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (errno == EWOULDBLOCK) {
            platform::Failure inUse{what + " is in use by " + Holder(fd) + "; one program at a time"};
            ::close(fd);
            return inUse;
        }
        ::close(fd);
        return InstanceLock(-1);
    }
    const std::string line = std::to_string(::getpid()) + " " + program_invocation_short_name + "\n";
    // Without the line the lock holds all the same; only the holder's name would be missing.
    [[maybe_unused]] const bool named =
        ::ftruncate(fd, 0) == 0 &&
        ::pwrite(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size());
    return InstanceLock(fd);
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace app
