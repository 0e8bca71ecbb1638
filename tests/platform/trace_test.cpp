// The trace file is read by outside tools: its format is checked byte for byte.

#include "platform/trace.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fake_clock.h"
#include "support/recorder_window.h"
#include "support/recording_port.h"

namespace {

// Returns the whole file as bytes, or an empty string if it cannot be opened.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Trace, RecordsAccessesAndSleepsExactly) {
    const auto path =
        std::filesystem::temp_directory_path() / ("quarnel-trace-" + std::to_string(::getpid()) + ".txt");
    testing_support::RecordingPort port;
    port.queue(0x379, {0x7F});
    testing_support::FakeClock clock;
    testing_support::RecorderWindow window;
    {
        platform::TraceSink sink(path.string());
        ASSERT_TRUE(sink.ok()) << sink.error();
        // TracePort and TraceClock forward each call to the wrapped double and add one line per
        // call to the sink.
        platform::TracePort tracedPort(port, sink);
        platform::TraceClock tracedClock(clock, sink);
        tracedPort.out(0x378, 0xA5);
        tracedPort.out(0x37A, 0x0E);
        EXPECT_EQ(tracedPort.in(0x379), 0x7F);
        tracedClock.sleepMs(300);
        tracedClock.waitMs(10, window);
        tracedPort.out(0xCC02, 0x00);
    }
    // Addresses are written as four hex digits and values as two, and sleepMs and waitMs both
    // appear as "sleep".
    EXPECT_EQ(readAll(path), "out 0378 A5\nout 037A 0E\nin 0379 7F\nsleep 300\nsleep 10\nout CC02 00\n");
    EXPECT_EQ(port.log.size(), 4u) << "the decorator forwards every access";
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{300}));
    // The wrapped clock still tells a wait from a sleep.
    EXPECT_EQ(clock.waits, (std::vector<uint32_t>{10}));
    std::filesystem::remove(path);
}

TEST(Trace, AnUnwritableFileIsReported) {
    platform::TraceSink sink("/nonexistent-folder/trace.txt");
    EXPECT_FALSE(sink.ok());
    EXPECT_NE(sink.error().find("/nonexistent-folder/trace.txt"), std::string::npos);
}

TEST(Trace, AWriteErrorStopsTracingAndIsToldOnce) {
    // /dev/full opens but refuses writes, so the error only shows once the buffer is flushed.
    platform::TraceSink sink("/dev/full");
    ASSERT_TRUE(sink.ok());
    sink.access(true, 0x378, 0xA5);
    sink.flush();
    EXPECT_FALSE(sink.ok());
    const auto error = sink.takeError();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("/dev/full"), std::string::npos) << *error;
    // takeError hands the error out once, and a second call gives nothing.
    EXPECT_FALSE(sink.takeError());
    sink.access(true, 0x378, 0xA5);  // nothing more is gathered or written
    sink.flush();
    EXPECT_FALSE(sink.takeError());
}

TEST(Trace, AKilledProgramLeavesWholeLines) {
    const auto path =
        std::filesystem::temp_directory_path() / ("quarnel-trace-kill-" + std::to_string(::getpid()));
    // The child writes through the sink and ends with _exit, skipping the flush and destructor.
    // Only what the sink wrote on its own reaches the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::TraceSink sink(path.string());
        // Far more than one buffer: some lines are written on their own, the rest are not.
        for (uint32_t i = 0; i < 20000; ++i) sink.access(true, 0x378, static_cast<uint8_t>(i));
        ::_exit(0);  // no flush, no destructor
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string text = readAll(path);
    ASSERT_FALSE(text.empty()) << "a full buffer is written without waiting for the command's end";
    EXPECT_EQ(text.back(), '\n');
    // A line such as "out 0378 A5\n" is 12 bytes, so a file of whole lines has a size that is a
    // multiple of 12.
    EXPECT_EQ(text.size() % 12, 0u) << "every line is 12 bytes long";
    std::filesystem::remove(path);
}
