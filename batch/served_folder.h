#pragma once
// Which files LOAD and SAVE may use. quarnbatch serves a folder that other programs, and on a
// shared drive other people, write into: a command file must not read or write files elsewhere
// on the machine with the rights of the user who runs quarnbatch. A name is taken relative to
// the served folder and must stay inside it, or inside a folder named with --allow-dir.
//
// Names are resolved from the folder's own open descriptor, one step at a time, and no step may
// be a symbolic link (openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, or a walk that opens
// each component with O_NOFOLLOW where the kernel lacks it). What is checked is what is used:
// LOAD reads the very file that was opened, SAVE writes into the very folder that was opened,
// so swapping a subfolder for a link between the check and the use leads nowhere.
//
// SAVE adds: it replaces only regular files, and it keeps a read-only file (mode 0444, or one
// its user may not write), even for root; the folder's write permission alone would let the
// rename replace it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

enum class FileUse { Load, Save };

// An open descriptor, closed with its owner.
class HeldDescriptor {
public:
    HeldDescriptor() = default;
    explicit HeldDescriptor(int fd) : fd_(fd) {}
    HeldDescriptor(HeldDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HeldDescriptor& operator=(HeldDescriptor&& other) noexcept;
    HeldDescriptor(const HeldDescriptor&) = delete;
    HeldDescriptor& operator=(const HeldDescriptor&) = delete;
    ~HeldDescriptor();
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

struct FileNameCheck {
    // The file to use, when `refusal` is empty: a name that leads to what was checked whatever
    // happens to the folders meanwhile (through `held`), valid while this check lives.
    std::filesystem::path path;
    // The file's name for messages: the folder it lies in and the name inside it.
    std::filesystem::path shown;
    std::string refusal;  // why the name is refused: "<name>: <reason>"
    HeldDescriptor held;  // LOAD: the file; SAVE: the folder it goes into
    bool ok() const { return refusal.empty(); }
};

class ServedFolder {
public:
    ServedFolder() = default;
    // Both are made canonical by the caller (AllowedFolders, the start directory). The folders
    // are opened here and held: names are resolved from them, not from their paths.
    ServedFolder(std::filesystem::path folder, std::vector<std::filesystem::path> allowed);

    const std::filesystem::path& folder() const { return folder_; }
    FileNameCheck check(std::string_view name, FileUse use) const;

private:
    struct Root {
        std::filesystem::path path;
        HeldDescriptor fd;
    };
    // The root a name lies in (lexically) and the rest of the name below it; none outside all.
    const Root* rootOf(const std::filesystem::path& named, std::filesystem::path& below) const;

    std::filesystem::path folder_;
    std::vector<Root> roots_;  // the served folder first, then the allowed ones
};

// Takes every "--allow-dir DIR" and "--allow-dir=DIR" out of `args` (the options the shared
// parser does not know) and returns the folders, canonical. A folder that does not exist, or
// an option without a value, gives `error`.
std::vector<std::filesystem::path> TakeAllowedFolders(std::vector<std::string>& args, std::string& error);

// The lines --help adds for quarnbatch's own option.
inline constexpr const char* AllowDirHelp =
    "  --allow-dir DIR          let LOAD and SAVE use files in DIR too (repeatable); without it\n"
    "                           they stay inside the folder quarnbatch serves\n";

}  // namespace batch
