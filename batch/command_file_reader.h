#pragma once
// Reading "ComLine_Rd.Txt" from the served folder without ever blocking the poll: a FIFO, a
// device or a directory put there under that name is refused before it is opened, and the read
// stops after MaxCommandFileBytes.

#include <filesystem>
#include <string>

namespace batch {

struct CommandFileRead {
    enum class Kind {
        Absent,   // no command file: nothing to do
        Refused,  // there, but not a regular file or not readable: `text` says why
        Read,     // `text` holds the file's bytes
    };
    Kind kind = Kind::Absent;
    std::string text;
    bool longer = false;  // Read: the file held more than MaxCommandFileBytes; the rest is unread
};

CommandFileRead ReadCommandFile(const std::filesystem::path& file);

}  // namespace batch
