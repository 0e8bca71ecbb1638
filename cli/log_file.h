#pragma once
// --log FILE: the whole log of a run in a file, as -v shows it on a terminal that is no
// terminal (progress as a line each tenth of the way), whatever the terminal shows. The file is
// created or emptied before the programmer is touched, starts with the version, the time and
// the command line, and takes each line as it comes, so a run that is killed leaves its log.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/invocation.h"

namespace cli {

class LogFile {
public:
    // The log of `in` (whose --log names it), or none with `error` (a usage error): a name of
    // -, the FILE or the simulated chip's image of the same run (which it would empty), a file
    // that cannot be created.
    static std::unique_ptr<LogFile> Open(const Invocation& in, const std::vector<std::string>& args,
                                         std::string& error);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    Console& console() { return console_; }
    const std::filesystem::path& path() const { return path_; }
    // Closes the file; why it did not take every line, if it did not.
    std::optional<std::string> close();

private:
    LogFile(std::FILE* file, std::filesystem::path path)
        : file_(file), path_(std::move(path)), console_(file, false) {}

    std::FILE* file_;
    std::filesystem::path path_;
    Console console_;
};

}  // namespace cli
