#include "batch/served_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace batch {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view AllowDirOption = "--allow-dir";

// `path` is `root` or lies below it; both absolute and free of "." and "..".
bool Within(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator of the root
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

std::string Refusal(std::string_view name, const std::string& reason) {
    return std::string(name) + ": " + reason;
}

const char* Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

constexpr const char* ThroughLink = "leads through a symbolic link; LOAD and SAVE follow none";

// Opens `below` (relative, free of ".." and ".") beneath `root` as an O_PATH descriptor,
// following no symbolic link at any step, the last one included; -1 with errno (ELOOP for a
// link) when it cannot.
int OpenBeneath(int root, const fs::path& below) {
    const std::string relative = below.empty() ? std::string(".") : below.string();
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;  // a trailing link too is refused (ELOOP), not opened
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
    // No openat2 (before Linux 5.6, or a sandbox that forbids it): one component at a time,
    // none of them followed if it is a link.
    int current = ::openat(root, ".", O_PATH | O_CLOEXEC | O_DIRECTORY);
    for (auto part = below.begin(); current >= 0 && part != below.end(); ++part) {
        if (part->empty()) continue;
        const int next = ::openat(current, part->c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
        const int openError = errno;
        struct stat st {};
        const bool link = next >= 0 && ::fstat(next, &st) == 0 && S_ISLNK(st.st_mode);
        ::close(current);
        if (link) {
            ::close(next);
            errno = ELOOP;
            return -1;
        }
        errno = openError;
        current = next;
    }
    return current;
}

// A name through the open descriptor `fd` that the kernel resolves to that very file or
// folder, whatever its path leads to by now.
fs::path Pinned(int fd) { return fs::path("/proc/self/fd") / std::to_string(fd); }

bool ProcAvailable() { return ::access("/proc/self/fd", X_OK) == 0; }

}  // namespace

HeldDescriptor& HeldDescriptor::operator=(HeldDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

HeldDescriptor::~HeldDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

ServedFolder::ServedFolder(fs::path folder, std::vector<fs::path> allowed) : folder_(std::move(folder)) {
    roots_.push_back({folder_, HeldDescriptor(::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC))});
    for (auto& dir : allowed) {
        HeldDescriptor fd(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        roots_.push_back({std::move(dir), std::move(fd)});
    }
}

const ServedFolder::Root* ServedFolder::rootOf(const fs::path& named, fs::path& below) const {
    // The served folder first: a name in it is shown relative to it.
    for (const Root& root : roots_) {
        if (!Within(named, root.path)) continue;
        below = named.lexically_relative(root.path);
        if (below == ".") below.clear();
        return &root;
    }
    return nullptr;
}

FileNameCheck ServedFolder::check(std::string_view name, FileUse use) const {
    FileNameCheck result;
    if (name.empty()) {
        result.refusal = "no file name given";
        return result;
    }
    const fs::path given(name);
    // "." and ".." are taken by their spelling; with no link anywhere on the way that is also
    // what the file system makes of them.
    const fs::path named = (given.is_absolute() ? given : folder_ / given).lexically_normal();
    fs::path below;
    const Root* root = rootOf(named, below);
    if (root == nullptr) {
        result.refusal = Refusal(name, "lies outside the served folder " + folder_.string() +
                                           " (quarnbatch --allow-dir DIR lets a folder be used)");
        return result;
    }
    if (root->fd.get() < 0) {
        result.refusal = Refusal(name, "its folder " + root->path.string() + " cannot be opened");
        return result;
    }
    result.shown = root->path / below;
    const bool pinnable = ProcAvailable();

    if (use == FileUse::Load) {
        HeldDescriptor file(OpenBeneath(root->fd.get(), below));
        if (file.get() < 0) {
            result.refusal = Refusal(name, errno == ELOOP ? ThroughLink : std::strerror(errno));
            return result;
        }
        struct stat st {};
        if (::fstat(file.get(), &st) != 0) {
            result.refusal = Refusal(name, std::strerror(errno));
            return result;
        }
        // A FIFO or a device would block the read or never end it.
        if (!S_ISREG(st.st_mode)) {
            result.refusal = Refusal(name, std::string("is ") + Kind(st.st_mode) + ", not a file to load");
            return result;
        }
        result.path = pinnable ? Pinned(file.get()) : result.shown;
        result.held = std::move(file);
        return result;
    }

    const fs::path leaf = below.filename();
    if (leaf.empty()) {
        result.refusal = Refusal(name, "is a directory; SAVE replaces files only");
        return result;
    }
    HeldDescriptor dir(OpenBeneath(root->fd.get(), below.parent_path()));
    if (dir.get() < 0) {
        result.refusal = Refusal(name, errno == ELOOP ? ThroughLink : std::strerror(errno));
        return result;
    }
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        result.refusal = Refusal(name, std::strerror(ENOTDIR));
        return result;
    }
    if (::fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // The name itself a link: whatever it points at, the save would go there.
        if (S_ISLNK(st.st_mode)) {
            result.refusal = Refusal(name, "is a symbolic link; SAVE does not write through links");
            return result;
        }
        if (!S_ISREG(st.st_mode)) {
            result.refusal =
                Refusal(name, std::string("is ") + Kind(st.st_mode) + "; SAVE replaces files only");
            return result;
        }
        // A file without any write bit was made read-only on purpose: it stays, also for
        // root (quarnbatch on a port opened with ioperm), where access() alone would pass.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::faccessat(dir.get(), leaf.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
            result.refusal = Refusal(name, "is read-only; SAVE keeps it");
            return result;
        }
    }
    result.path = pinnable ? Pinned(dir.get()) / leaf : result.shown;
    result.held = std::move(dir);
    return result;
}

std::vector<fs::path> TakeAllowedFolders(std::vector<std::string>& args, std::string& error) {
    std::vector<fs::path> folders;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::optional<std::string> value;
        if (arg == AllowDirOption) {
            if (i + 1 >= args.size()) {
                error = "option --allow-dir needs a folder";
                return {};
            }
            value = args[++i];
        } else if (arg.rfind(std::string(AllowDirOption) + "=", 0) == 0) {
            value = arg.substr(AllowDirOption.size() + 1);
        } else {
            rest.push_back(arg);
            continue;
        }
        std::error_code ec;
        fs::path folder = value->empty() ? fs::path() : fs::canonical(*value, ec);
        if (value->empty() || ec || !fs::is_directory(folder, ec)) {
            error = "--allow-dir " + *value + ": " + (ec ? ec.message() : std::string("not a folder"));
            return {};
        }
        folders.push_back(std::move(folder));
    }
    args = std::move(rest);
    return folders;
}

}  // namespace batch
