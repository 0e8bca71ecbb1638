#pragma once
// Reading "ComLine_Rd.Txt" from the served folder without ever blocking the poll: a FIFO, a
// device or a directory put there under that name is refused before it is opened, and the read
// stops after MaxCommandFileBytes.

#include <cstdint>
#include <filesystem>
#include <string>

namespace batch {

// Which file was read and how it stood: a file written in place is told by a stamp that moves.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A command file changed more recently than this may still be being written in place.
inline constexpr int64_t FreshWithinNs = 100'000'000;

struct CommandFileRead {
    enum class Kind {
        Absent,   // no command file: nothing to do
        Refused,  // there, but not a regular file or not readable: `text` says why
        Read,     // `text` holds the file's bytes
    };
    Kind kind = Kind::Absent;
    std::string text;
    bool longer = false;  // Read: the file held more than MaxCommandFileBytes; the rest is unread
    FileStamp stamp;      // Read: the file as it was opened
    // Read: changed within FreshWithinNs, or its length moved while it was read.
    bool fresh = false;
};

CommandFileRead ReadCommandFile(const std::filesystem::path& file);

}  // namespace batch
