#include "batch/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace batch {

namespace {

// The holder's PID as its lock file says, or empty. A PID has at most 7 digits on Linux.
std::string HolderPid(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
    return pid;
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path path = folder / LockFileName;
    // No link followed: a link placed there must not make us create or truncate another file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot lock the folder: " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot lock the folder: " + path.string() + " is not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    int result = 0;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int lockError = errno;
        if (lockError == EWOULDBLOCK) {
            const std::string pid = HolderPid(fd);
            error = folder.string() + " is already served by " +
                    (pid.empty() ? std::string("another quarnbatch") : "quarnbatch process " + pid);
        } else {
            error = "cannot lock the folder: " + path.string() + ": " + std::strerror(lockError);
        }
        ::close(fd);
        return std::nullopt;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without the PID the lock holds all the same; only the holder's name would be missing.
    [[maybe_unused]] const bool named = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) ==
                                                                       static_cast<ssize_t>(pid.size());
    return FolderLock(fd);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace batch
