#pragma once
// One quarnbatch per folder. Two of them would both find a command file before either deleted
// it and carry it out twice (a chip programmed twice, a result file written by the wrong one).
// The lock is an flock on ".quarnbatch.lock" in the folder, held for the life of the process and
// dropped by the kernel however the process ends; the file holds the PID of the holder, so the
// second program can say who serves the folder. The file itself stays behind: an old one
// means nothing without a holder.

#include <filesystem>
#include <optional>
#include <string>

namespace batch {

inline constexpr const char* LockFileName = ".quarnbatch.lock";

class FolderLock {
public:
    // Takes the lock, or returns none with `error` saying why (another process serves the
    // folder: its PID; the lock file cannot be made: the system's reason).
    static std::optional<FolderLock> Take(const std::filesystem::path& folder, std::string& error);

    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace batch
