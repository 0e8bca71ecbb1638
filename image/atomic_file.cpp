#include "image/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/temp_file.h"

namespace image {
namespace {

namespace fs = std::filesystem;

std::string describe(const fs::path& path, int error) { return path.string() + ": " + std::strerror(error); }

// The file a save should replace: the end of a chain of symbolic links, or the path itself.
fs::path resolveTarget(const fs::path& target) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) return resolved;
    }
    return target;
}

// A file its user may not write, or one without any write permission bit: the second keeps a
// file marked read-only also from a program running as root, which access() would let through.
bool isWriteProtected(const fs::path& file, const struct stat& info) {
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

bool writeAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Opens a new temporary file beside `target`, under a name nobody can guess.
int openTemporary(const fs::path& target, fs::path& tempPath, int& error) {
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string name;
    const int fd = platform::CreateTempFile(
        AT_FDCWD, (folder / platform::TempPrefix(target.filename().string())).string(), name, error);
    tempPath = name;
    return fd;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const fs::path& requested, std::string_view bytes,
                                      AtomicWriteOptions options) {
    if (requested.filename().empty()) return {false, describe(requested, EISDIR)};

    struct stat entry {};
    const bool isLink = ::lstat(requested.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    fs::path target = requested;
    if (isLink) {
        switch (options.link) {
            case LinkAtTarget::Follow:
                target = resolveTarget(requested);
                break;
            case LinkAtTarget::Replace:
                break;
            case LinkAtTarget::Refuse:
                return {false, requested.string() +
                                   ": is a symbolic link; the file was not written through it (save "
                                   "under another name or remove the link)"};
        }
    }
    if (target.filename().empty()) return {false, describe(requested, EISDIR)};

    // The file about to be replaced and its mode; a link that is replaced passes on nothing.
    struct stat existing {};
    bool exists = false;
    if (!isLink || options.link != LinkAtTarget::Replace) {
        exists = ::stat(target.c_str(), &existing) == 0;
        if (exists && S_ISDIR(existing.st_mode)) return {false, describe(requested, EISDIR)};
        if (exists && options.readOnly == ReadOnlyTarget::Refuse && isWriteProtected(target, existing))
            return {false, requested.string() + ": the file is write-protected, so it was kept as it is"};
    }

    fs::path tempPath;
    int error = 0;
    int fd = openTemporary(target, tempPath, error);
    if (fd < 0) return {false, describe(requested, error)};

    bool ok = writeAll(fd, bytes, error);
    // Keeping the old file's mode is a courtesy: a file we may not chmod is still written.
    if (ok && exists) (void)::fchmod(fd, existing.st_mode & 07777);
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return {false, describe(requested, error)};
    }
    // Make the rename itself durable; failing here cannot undo a completed replace.
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {true, {}};
}

}  // namespace image
