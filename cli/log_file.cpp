/*
 * Opens the --log file and writes its first line: the version, the local time and the command
 * line, quoted so that a shell could run it again. The file's lines go through a Console made for
 * it, and the Console shows itself as no terminal. Open refuses names that would truncate a file
 * the same run needs. close() reports a write failure, and the destructor closes the file only
 * when close() was not called.
 */
#include "cli/log_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "quarnel/version.h"

namespace cli {

namespace {

// An argument as a shell would take it back: quoted when it is empty or holds more than
// letters, digits and the usual punctuation of names.
std::string ShellWord(const std::string& arg) {
    // An argument made only of these characters is kept bare. Anything else, including the empty
    // argument, is single-quoted.
    const bool plain = !arg.empty() && arg.find_first_not_of(
                                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "0123456789-_=.,:/@%+") == std::string::npos;
    if (plain) return arg;
    std::string quoted = "'";
    // A single quote inside the argument ends the quoting, adds an escaped quote and quotes again,
    // so it's becomes 'it'\''s'.
    for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ignored;
    // With an error code, a path that does not exist yet compares as different instead of
    // throwing, so a new log name passes.
    return std::filesystem::equivalent(a, b, ignored);
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const Invocation& in, const std::vector<std::string>& args,
                                       std::string& error) {
    const std::filesystem::path path = in.log;
    if (in.log == "-") {
        error = "--log takes a file name (-v shows the log on standard error)";
        return nullptr;
    }
    // Emptying the file to be written or the simulated chip would lose what it holds.
    std::vector<std::pair<std::filesystem::path, std::string>> kept;
    if (!in.file.empty()) kept.emplace_back(in.file, "the command's FILE");
    for (const auto& [name, value] : in.shared.sim)
        if (name == "sim-image") kept.emplace_back(value, "the simulated chip's image (--sim-image)");
    // The check comes before fopen because opening with "w" empties the file straight away.
    for (const auto& [other, what] : kept)
        if (SameFile(path, other)) {
            error = "--log " + path.string() + " is " + what + ": it would be emptied";
            return nullptr;
        }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot open the log file " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<LogFile> log(new LogFile(file, path));
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be had, `when` stays empty and the line still gets written.
    if (::localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S %z", &local);
    std::string command = "quarn";
    for (const auto& arg : args) command += " " + ShellWord(arg);
    log->console_.line("quarn " + std::string(quarnel::Version) + ", " + when + ": " + command);
    return log;
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

std::optional<std::string> LogFile::close() {
    const bool good = std::fflush(file_) == 0 && !std::ferror(file_);
    // errno is saved straight after the flush because fclose may overwrite it. The saved value is
    // reported only when the flush failed.
    const int error = errno;
    const bool closed = std::fclose(file_) == 0;
    // Clearing `file_` keeps the destructor from closing the file a second time.
    file_ = nullptr;
    if (good && closed) return std::nullopt;
    return "the log file " + path_.string() +
           " did not take every line: " + std::strerror(good ? errno : error);
}

}  // namespace cli
