#include "batch/served_folder.h"

#include <sys/stat.h>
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
    return "not a regular file";
}

}  // namespace

ServedFolder::ServedFolder(fs::path folder, std::vector<fs::path> allowed)
    : folder_(std::move(folder)), allowed_(std::move(allowed)) {}

bool ServedFolder::permitted(const fs::path& resolved) const {
    if (Within(resolved, folder_)) return true;
    for (const auto& dir : allowed_)
        if (Within(resolved, dir)) return true;
    return false;
}

FileNameCheck ServedFolder::check(std::string_view name, FileUse use) const {
    FileNameCheck result;
    if (name.empty()) {
        result.refusal = "no file name given";
        return result;
    }
    const fs::path given(name);
    const fs::path named = given.is_absolute() ? given : folder_ / given;
    std::error_code error;
    // weakly_canonical resolves "..", "." and every symbolic link of the part that exists.
    const fs::path resolved = fs::weakly_canonical(named, error);
    if (error) {
        result.refusal = Refusal(name, error.message());
        return result;
    }
    if (!permitted(resolved)) {
        result.refusal = Refusal(name, "lies outside the served folder " + folder_.string() +
                                           " (quarnbatch --allow-dir DIR lets a folder be used)");
        return result;
    }
    // What is left unresolved is the part that does not exist, where a dangling symbolic link
    // could still stand and lead a write anywhere: every component must be no link at all.
    fs::path walked;
    for (const auto& part : resolved) {
        walked /= part;
        struct stat st {};
        if (::lstat(walked.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            result.refusal = Refusal(name, "leads through a symbolic link that points nowhere");
            return result;
        }
    }

    struct stat st {};
    const bool exists = ::stat(resolved.c_str(), &st) == 0;
    const int statError = errno;
    switch (use) {
        case FileUse::Load:
            if (!exists) {
                result.refusal = Refusal(name, std::strerror(statError));
                return result;
            }
            // A FIFO or a device would block the read or never end it.
            if (!S_ISREG(st.st_mode)) {
                result.refusal =
                    Refusal(name, std::string("is ") + Kind(st.st_mode) + ", not a file to load");
                return result;
            }
            break;
        case FileUse::Save: {
            // The name itself a link: whatever it points at, the save would go there.
            struct stat link {};
            if (::lstat(named.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                result.refusal = Refusal(name, "is a symbolic link; SAVE does not write through links");
                return result;
            }
            if (!exists) break;
            if (!S_ISREG(st.st_mode)) {
                result.refusal =
                    Refusal(name, std::string("is ") + Kind(st.st_mode) + "; SAVE replaces files only");
                return result;
            }
            // A file without any write bit was made read-only on purpose: it stays, also for
            // root (quarnbatch on a port opened with ioperm), where access() alone would pass.
            if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(resolved.c_str(), W_OK) != 0) {
                result.refusal = Refusal(name, "is read-only; SAVE keeps it");
                return result;
            }
            break;
        }
    }
    result.path = resolved;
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
