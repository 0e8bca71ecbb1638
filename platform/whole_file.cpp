/*
 * Writes a file whole or not at all: resolves the target through its symbolic links, writes the
 * bytes into a fresh temporary file beside it, syncs and renames it over the target, then syncs
 * the folder. Each failure up to the rename removes the temporary file and returns a message
 * naming the step; success returns nothing.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/temp_file.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// More links than this in a row is a loop (the kernel's own limit is 40).
constexpr int MaxLinks = 40;

std::string describe(const std::string& path, const char* what, int error) {
    // `what` carries its own ": ", giving "<path>: cannot write: <reason>".
    return path + ": " + what + std::strerror(error);
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is reported as the disk being full.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string FinalTarget(const std::string& path) {
    fs::path current = path;
    for (int i = 0; i < MaxLinks; ++i) {
        std::error_code ec;
        // A status error, a missing file or a plain file ends the walk, so a dangling link's
        // target is returned as it stands.
        if (!fs::is_symlink(fs::symlink_status(current, ec))) break;
        fs::path next = fs::read_symlink(current, ec);
        if (ec) break;
        // A relative target is taken from the link's folder: a/link pointing at ../data/img.bin
        // gives a/../data/img.bin.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string target = FinalTarget(path);
    fs::path folder = fs::path(target).parent_path();
    // A bare file name has no parent part; "." puts the temporary file and the folder sync in the
    // current folder.
    if (folder.empty()) folder = ".";
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // stat follows links, so only a non-file at the end of the chain is refused; a target that
    // does not exist yet is simply written new.
    if (exists && !S_ISREG(existing.st_mode)) return path + ": not a regular file";

    std::string temp;
    int error = 0;
    const int fd = CreateTempFile(
        AT_FDCWD, (folder / TempPrefix(fs::path(target).filename().string())).string(), temp, error);
    if (fd < 0) return describe(path, "cannot create a file beside it: ", error);
    bool ok = writeAll(fd, bytes);
    const char* step = "cannot write: ";
    // The replacement keeps the old file's permissions; a new file gets 0666 less the umask.
    if (ok && exists) (void)::fchmod(fd, existing.st_mode & 07777);
    if (ok && ::fsync(fd) != 0) ok = false, step = "cannot sync: ";
    // errno is kept before close and rename can change it.
    error = ok ? 0 : errno;
    // close can report a write error of its own, so it is checked even after a good sync; an
    // earlier failure's step and reason are kept.
    if (::close(fd) != 0 && ok) ok = false, error = errno, step = "cannot write: ";
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0)
        ok = false, error = errno, step = "cannot replace: ";
    // Any failure up to and including the rename removes the temporary file; the target is left as
    // it was.
    if (!ok) {
        ::unlink(temp.c_str());
        return describe(path, step, error);
    }
    // When the folder cannot be opened its sync is skipped and the write still counts as done.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // Some file systems cannot sync a folder (EINVAL); the data itself is on disk by now.
        const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
        error = errno;
        ::close(dir);
        if (!synced) return describe(path, "written, but its folder cannot be synced: ", error);
    }
    return std::nullopt;
}

}  // namespace platform
