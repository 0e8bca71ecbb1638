// A stop signal in the middle of a write: quarn stops where Quit would stop the program loop,
// leaves every latch of the programmer in its safe state and exits with 128 + the signal.
// The test watches the latches through the port trace, read from a FIFO as quarn writes it, so
// the signal lands while the chip is being programmed, whatever the machine's speed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "quarn_run.h"

namespace cli_test {
namespace {

constexpr unsigned DataPort = 0x378;  // the simulated programmer's base
constexpr unsigned ControlPort = DataPort + 2;
constexpr unsigned Strobe = 0x04;

// The latches as the trace's accesses set them: a byte on the data register, then the strobe
// of a latch's control code.
class LatchWatch {
public:
    void line(const std::string& text) {
        unsigned port = 0;
        unsigned value = 0;
        char kind[4] = {};
        if (std::sscanf(text.c_str(), "%3s %x %x", kind, &port, &value) != 3 || std::string(kind) != "out")
            return;
        if (port == DataPort) data_ = value;
        if (port != ControlPort || (value & Strobe) == 0) return;
        const unsigned code = value & ~Strobe;
        if (code == 1 || code == 2 || code == 3 || code == 9 || code == 10 || code == 11) {
            if (code == 10 && latches_[10] != data_) ++dataBytes_;
            latches_[code] = data_;
        }
    }
    unsigned latch(unsigned code) const { return latches_.count(code) ? latches_.at(code) : 0xFFFF; }
    // Latch10 changes: the bytes put on the chip's data lines (the loopback and socket tests too).
    int dataBytes() const { return dataBytes_; }

private:
    unsigned data_ = 0;
    std::map<unsigned, unsigned> latches_;
    int dataBytes_ = 0;
};

TEST(QuarnStop, SigintStopsTheWriteAndLeavesTheProgrammerSafe) {
    Folder folder;
    const size_t bytes = 0x8000;
    WriteFile(folder / "image.bin", ImageBytes(bytes, 3));
    ASSERT_EQ(::mkfifo((folder / "trace").c_str(), 0600), 0);
    // Opened for reading and writing, the FIFO never blocks quarn's open nor ends before quarn has
    // written everything.
    const int fd = ::open((folder / "trace").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    Program quarn(folder.path(), QuarnArgv({"write", "-d", "27C256", "image.bin", "--sim-image", "chip.bin",
                                            "--trace", "trace"}));
    LatchWatch watch;
    std::string pending;
    bool signalled = false;
    bool voltageSeen = false;
    std::optional<int> status;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 20);
        const ssize_t n = ready > 0 ? ::read(fd, buffer, sizeof buffer) : 0;
        if (n > 0) {
            pending.append(buffer, static_cast<size_t>(n));
            size_t start = 0;
            for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
                watch.line(pending.substr(start, end - start));
            pending.erase(0, start);
            // A few hundred bytes into the chip, with the programming voltage on: stop.
            if (!signalled && watch.dataBytes() > 300) {
                voltageSeen = watch.latch(3) != 0x10 || watch.latch(2) != 0x3F;
                quarn.kill(SIGINT);
                signalled = true;
            }
            continue;
        }
        status = quarn.wait(0ms);
        if (status) break;
    }
    ::close(fd);
    ASSERT_TRUE(status.has_value()) << "quarn did not end";
    EXPECT_TRUE(signalled);
    EXPECT_TRUE(voltageSeen) << "the signal came before programming";
    EXPECT_EQ(*status, 130) << quarn.err();
    EXPECT_NE(quarn.err().find("stopped while writing"), std::string::npos) << quarn.err();

    // The safe state: Latch2 0x3F, Latch1 0x62, Latch11 0x20, Latch9 0x00, Latch3 0x10.
    const std::map<unsigned, unsigned> safe{{2, 0x3F}, {1, 0x62}, {11, 0x20}, {9, 0x00}, {3, 0x10}};
    for (const auto& [code, value] : safe) EXPECT_EQ(watch.latch(code), value) << "Latch" << code;

    // The start of the image went into the chip; the stop came long before its end.
    const std::string chip = ReadFile(folder / "chip.bin");
    const std::string image = ReadFile(folder / "image.bin");
    ASSERT_EQ(chip.size(), bytes);
    EXPECT_EQ(chip.substr(0, 256), image.substr(0, 256));
    EXPECT_EQ(chip.substr(bytes - 256), std::string(256, '\xFF'));

    // The message names the address the write had reached: below it the chip holds the image,
    // above it nothing was written.
    const std::string said = "stopped while writing at 0x";
    const size_t at = quarn.err().find(said);
    ASSERT_NE(at, std::string::npos) << quarn.err();
    const size_t reached = std::stoul(quarn.err().substr(at + said.size(), 5), nullptr, 16);
    EXPECT_GE(reached, 256u);
    ASSERT_LT(reached, bytes);
    EXPECT_EQ(chip.substr(0, reached), image.substr(0, reached));
    EXPECT_EQ(chip.substr(reached + 1), std::string(bytes - reached - 1, '\xFF'));
}

}  // namespace
}  // namespace cli_test
