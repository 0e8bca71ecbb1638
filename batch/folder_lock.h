#pragma once
// One quarnbatch per folder. Two of them would both find a command file before either deleted
// it and carry it out twice (a chip programmed twice, a result file written by the wrong one).
// The lock is an flock on the served folder itself, on a descriptor held open for the life of
// the process and dropped by the kernel however the process ends. Nothing inside the folder
// can remove or replace it (there is no lock file to delete or overwrite), and a second program
// finds the holder's PID in the kernel's list of locks, so it can say who serves the folder.
//
// A folder deleted, or deleted and made again, while it is served is another folder (or none):
// the lock does not cover it, so the holder checks at every poll that its path still leads to
// the folder it locked, and ends when it does not.

#include <filesystem>
#include <optional>
#include <string>

namespace batch {

class FolderLock {
public:
    // Takes the lock, or returns none with `error` saying why (another process serves the
    // folder: its PID; the folder cannot be opened: the system's reason).
    static std::optional<FolderLock> Take(const std::filesystem::path& folder, std::string& error);

    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_), folder_(std::move(other.folder_)) {
        other.fd_ = -1;
    }
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // None while the folder's path still leads to the locked folder; else what became of it.
    std::optional<std::string> lost() const;
    // The locked folder itself (O_DIRECTORY descriptor), whatever its path leads to now.
    int descriptor() const { return fd_; }

private:
    FolderLock(int fd, std::filesystem::path folder) : fd_(fd), folder_(std::move(folder)) {}
    int fd_ = -1;
    std::filesystem::path folder_;
};

}  // namespace batch
