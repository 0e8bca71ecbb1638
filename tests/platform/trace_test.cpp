// The trace file is read by outside tools: its format is checked byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/trace.h"
#include "support/fake_clock.h"
#include "support/recorder_window.h"
#include "support/recording_port.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Trace, RecordsAccessesAndSleepsExactly) {
    const auto path = std::filesystem::temp_directory_path() / ("quarnel-trace-" + std::to_string(::getpid()) + ".txt");
    testing_support::RecordingPort port;
    port.queue(0x379, {0x7F});
    testing_support::FakeClock clock;
    testing_support::RecorderWindow window;
    {
        platform::TraceSink sink(path.string());
        ASSERT_TRUE(sink.ok()) << sink.error();
        platform::TracePort tracedPort(port, sink);
        platform::TraceClock tracedClock(clock, sink);
        tracedPort.out(0x378, 0xA5);
        tracedPort.out(0x37A, 0x0E);
        EXPECT_EQ(tracedPort.in(0x379), 0x7F);
        tracedClock.sleepMs(300);
        tracedClock.waitMs(10, window);
        tracedPort.out(0xCC02, 0x00);
    }
    EXPECT_EQ(readAll(path), "out 0378 A5\nout 037A 0E\nin 0379 7F\nsleep 300\nsleep 10\nout CC02 00\n");
    EXPECT_EQ(port.log.size(), 4u) << "the decorator forwards every access";
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{300}));
    EXPECT_EQ(clock.waits, (std::vector<uint32_t>{10}));
    std::filesystem::remove(path);
}

TEST(Trace, AnUnwritableFileIsReported) {
    platform::TraceSink sink("/nonexistent-folder/trace.txt");
    EXPECT_FALSE(sink.ok());
    EXPECT_NE(sink.error().find("/nonexistent-folder/trace.txt"), std::string::npos);
}
