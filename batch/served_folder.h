#pragma once
// Which files LOAD and SAVE may use. quarnbatch serves a folder that other programs, and on a
// shared drive other people, write into: a command file must not read or write files elsewhere
// on the machine with the rights of the user who runs quarnbatch. A name is taken relative to
// the served folder and must stay inside it once `..` and every symbolic link are resolved,
// unless it lies inside a folder named with --allow-dir.
//
// SAVE adds: it never writes through a symbolic link (the link's target could be any file), it
// replaces only regular files, and it keeps a read-only file (mode 0444, or one its user may not
// write), even for root; the folder's write permission alone would let the rename replace it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

enum class FileUse { Load, Save };

struct FileNameCheck {
    std::filesystem::path path;  // the resolved file to use, when `refusal` is empty
    std::string refusal;         // why the name is refused: "<name>: <reason>"
    bool ok() const { return refusal.empty(); }
};

class ServedFolder {
public:
    ServedFolder() = default;
    // Both are made canonical by the caller (AllowedFolders, the start directory).
    ServedFolder(std::filesystem::path folder, std::vector<std::filesystem::path> allowed);

    const std::filesystem::path& folder() const { return folder_; }
    FileNameCheck check(std::string_view name, FileUse use) const;

private:
    bool permitted(const std::filesystem::path& resolved) const;

    std::filesystem::path folder_;
    std::vector<std::filesystem::path> allowed_;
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
