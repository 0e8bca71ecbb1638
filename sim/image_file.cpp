/*
 * Loads and saves the raw byte image of a simulated chip. LoadImage opens the path without
 * blocking and uses fstat to accept only a regular file whose size equals the destination span,
 * then reads it into that span. It returns either nullopt or an error message, and sets *found
 * only after a complete read. SaveImage passes the bytes straight to platform::WriteWholeFile.
 */
#include "sim/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/whole_file.h"

namespace sim {

namespace {

// Picks the noun for the error message. A symbolic link cannot reach it, because open follows
// links.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::optional<std::string> LoadImage(const std::string& path, std::span<uint8_t> into, bool* found) {
    *found = false;
    // Non-blocking, so a FIFO is refused at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // *found stays false and `into` is not touched, so the caller keeps its blank contents.
        if (errno == ENOENT) return std::nullopt;  // created blank by the caller
        return "--sim-image: cannot read " + path + ": " + std::strerror(errno);
    }
    struct stat info {};
    std::optional<std::string> error;
    if (::fstat(fd, &info) != 0) {
        error = "--sim-image: cannot read " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "--sim-image: " + path + " is " + KindOf(info.st_mode) + ", not a chip image file";
    } else if (static_cast<uint64_t>(info.st_size) != into.size()) {
        error = "--sim-image: " + path + " holds " + std::to_string(info.st_size) + " bytes, the part " +
                std::to_string(into.size());
    } else {
        size_t done = 0;
        while (done < into.size()) {
            const ssize_t n = ::read(fd, into.data() + done, into.size() - done);
            // An interrupted read is retried at the same offset.
            if (n < 0 && errno == EINTR) continue;
            // A zero return before `done` reaches the size means the file shrank after fstat.
            if (n <= 0) {
                error = "--sim-image: cannot read " + path + ": " +
                        (n < 0 ? std::strerror(errno) : "the file became shorter");
                break;
            }
            done += static_cast<size_t>(n);
        }
        *found = !error;
    }
    ::close(fd);
    // The descriptor is closed on every path that opened it.
    return error;
}

std::optional<std::string> SaveImage(const std::string& path, std::span<const uint8_t> bytes) {
    return platform::WriteWholeFile(path, bytes);
}

}  // namespace sim
