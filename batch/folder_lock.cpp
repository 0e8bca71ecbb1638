/*
 * Keeps one process per served folder by holding an exclusive, non-blocking flock on a descriptor
 * of the folder until the FolderLock is destroyed. When another process already holds the lock,
 * Take reads /proc/locks to name that process. lost() compares the held folder with whatever its
 * path leads to now.
 */
#include "batch/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace batch {

namespace {

// The PID that holds an flock on the file `st` describes, from /proc/locks (lines such as
// "1: FLOCK  ADVISORY  WRITE 4321 08:01:1234567 0 EOF", the device in hex), or empty.
std::string HolderPid(const struct stat& st) {
    // The key takes the form of the device and inode field in /proc/locks: major and minor as
    // two-digit hex, then the inode in decimal.
    char key[64];
    std::snprintf(key, sizeof key, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        if (!(fields >> number >> kind >> mode >> access >> pid >> file)) continue;
        // Only an flock held for writing on this inode counts; locks of other kinds or on other
        // files are skipped.
        if (kind == "FLOCK" && access == "WRITE" && file == key) return pid;
    }
    return {};
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot lock the folder: " + folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    int result = 0;
    // Retried on EINTR. With LOCK_NB, a lock already held fails at once with EWOULDBLOCK instead
    // of waiting.
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int lockError = errno;
        if (lockError == EWOULDBLOCK) {
            struct stat st {};
            // When fstat fails, the PID stays empty and the message names no process.
            const std::string pid = ::fstat(fd, &st) == 0 ? HolderPid(st) : std::string();
            error = folder.string() + " is already served by " +
                    (pid.empty() ? std::string("another quarnbatch") : "quarnbatch process " + pid);
        } else {
            error = "cannot lock the folder: " + folder.string() + ": " + std::strerror(lockError);
        }
        ::close(fd);
        return std::nullopt;
    }
    return FolderLock(fd, folder);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> FolderLock::lost() const {
    struct stat locked {};
    // A removed directory shows a link count of zero while this descriptor still holds it open.
    if (::fstat(fd_, &locked) != 0 || locked.st_nlink == 0)
        return "the served folder " + folder_.string() + " was deleted";
    struct stat now {};
    if (::stat(folder_.c_str(), &now) != 0)
        return "the served folder " + folder_.string() + " was moved or deleted: " + std::strerror(errno);
    // A folder made again under the same path has a new inode, so it passes stat but fails this
    // comparison.
    if (now.st_dev != locked.st_dev || now.st_ino != locked.st_ino)
        return "the served folder " + folder_.string() + " was replaced by another folder";
    return std::nullopt;
}

}  // namespace batch
