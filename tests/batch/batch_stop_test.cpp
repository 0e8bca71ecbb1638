// quarnbatch stopped by SIGTERM in the middle of a device command, as a service manager stops
// it: the command ends as failed, nothing after it runs, and one result file says so.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "batch/command_file.h"
#include "batch/device_commands.h"
#include "batch_driver.h"

namespace batch_test {
namespace {

namespace fs = std::filesystem;

constexpr size_t LongChipSize = 0x80000;  // 27C4001: long enough a command to stop in its middle

// Counts the result files written into a folder: each atomic write ends in one rename onto
// the name (a write in place would show as a close after writing).
class ResultWrites {
public:
    explicit ResultWrites(const fs::path& folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~ResultWrites() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    int count() {
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::strcmp(event->name, batch::ResultFileName) == 0) ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count_;
    }

private:
    int fd_ = -1;
    int count_ = 0;
};

struct StopCase {
    const char* name;
    const char* commands;   // the lines before the stopped one
    const char* command;    // the command that is stopped
    const char* startLine;  // its first log line: the signal goes once it is there
    const char* mark;       // its mark in the result file
    const char* success;    // a log line that would claim success, or ""
};

// Named in test output by its case, not by its bytes.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedCommand : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedCommand, FailsAndOneResultFileSaysSo) {
    const StopCase& c = GetParam();
    std::string image(LongChipSize, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 13 + (i >> 9));
    BatchRun run({"--sim-part", "27C4001", "--sim-image", "@BASE@/chip.bin"});
    WriteFile(run.dir() / "image.bin", image);
    ResultWrites writes(run.dir());
    ASSERT_TRUE(writes.ok());

    run.send(std::string("DEVICE      056\r\n") + c.commands + c.command + "\r\nPASS        7\r\n");
    ASSERT_TRUE(run.waitForLog(c.startLine));
    run.terminate();
    ASSERT_EQ(run.waitForExit(), 0);

    ASSERT_TRUE(run.hasResult());
    const auto r = ResultMap(*run.waitForResult(1s));
    EXPECT_EQ(r.at(c.mark), 0);
    EXPECT_EQ(r.at("Pass"), 1) << "a line after the stopped command ran";
    EXPECT_EQ(writes.count(), 1);
    const auto log = run.log();
    EXPECT_NE(std::find(log.begin(), log.end(), batch::StoppedText), log.end());
    if (*c.success != '\0') {
        EXPECT_EQ(std::find(log.begin(), log.end(), c.success), log.end());
    }
    EXPECT_NE(run.errors().find(batch::StoppedText), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sigterm, StoppedCommand,
    testing::Values(StopCase{"Program", "LOAD        1 image.bin\r\n", "PROGRAM",
                             "Programming Device from Buffer....", "Program", "Device is Programmed...."},
                    // The chip is blank and the buffer all FF: left alone, the verify would pass.
                    StopCase{"Verify", "FILL BUF    FF\r\n", "VERIFY", "Verifying Device to Buffer....",
                             "Verify", "Device Verified to Buffer...."},
                    StopCase{"Blank", "", "BLANK", "Blank Checking Device....", "Blank",
                             "Device is Blank...."},
                    StopCase{"Move", "", "MOVE", "Moving Device to Buffer....", "Move",
                             "Device Has Been Moved to Buffer...."}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace batch_test
