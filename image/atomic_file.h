#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file in the target's folder,
// which is flushed to disk and then renamed over the target, after which the folder is flushed
// too; any failure removes the temporary file and leaves the previous file as it was. Used by
// the image saves, the settings file and quarnbatch's result file.

#include <filesystem>
#include <string>
#include <string_view>

namespace image {

struct AtomicWriteResult {
    bool ok = false;
    std::string error;  // "<path>: <reason>" when !ok
};

// What happens when the target is a symbolic link.
enum class LinkAtTarget {
    Follow,   // the file it names is replaced and the link kept (through a chain of links)
    Replace,  // the link itself is replaced by a regular file; the file it named is not touched
    Refuse,   // nothing is written; the error names the link
};

// What happens when the target is a write-protected file - one its user may not write
// (access(W_OK) fails) or one with no write permission bit at all (e.g. mode 0444, which
// access() passes for root) - although the folder would let it be replaced.
enum class ReadOnlyTarget {
    Replace,  // replaced like any other file (the rename needs only the folder's permission)
    Refuse,   // kept, as cp keeps it; the error names it
};

struct AtomicWriteOptions {
    LinkAtTarget link = LinkAtTarget::Follow;
    ReadOnlyTarget readOnly = ReadOnlyTarget::Replace;
};

// The image saves (binary and every hex format, in all three programs) write only the very file
// they name and keep a protected one: a link could make a save overwrite a file elsewhere that
// the user never chose, and refusing with the link's name is the choice that loses nothing. A
// file the user made read-only stays as it is, as cp would leave it, and also when the program
// runs as root (quarnbatch on a port opened with ioperm), where cp would overwrite it. Both
// checks come just before the temporary file is made; they guard against mistakes and traps laid
// before the save, not against a race with another program changing the folder during it.
inline constexpr AtomicWriteOptions ImageSaveWrite{LinkAtTarget::Refuse, ReadOnlyTarget::Refuse};

// Replaces `target` with `bytes`. The defaults follow a link and replace a read-only file. An
// existing target keeps its permission bits (a link that is replaced does not pass on those of
// the file it named); a new one gets 0666 less the umask, like any newly created file.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                      AtomicWriteOptions options = {});

}  // namespace image
