// A port that fails under a command (the ppdev device went away, the claim was lost): the
// command stops as a close stops it, the port is released, the user is told which device and
// why, and no further access reaches the port.

#include <gtest/gtest.h>

#include "link/link.h"
#include "support/fake_clock.h"
#include "support/recorder_window.h"
#include "support/recording_port.h"

using namespace qlink;

namespace {

// Works for `lifetime` accesses, then fails as ppdev does when its device is gone.
class VanishingPort : public testing_support::RecordingPort {
public:
    explicit VanishingPort(size_t lifetime) : lifetime_(lifetime) { setNeedsAccess(true); }
    void out(uint16_t port, uint8_t value) override {
        if (!fault()) RecordingPort::out(port, value);
        countDown();
    }
    uint8_t in(uint16_t port) override {
        const uint8_t value = fault() ? 0xFF : RecordingPort::in(port);
        countDown();
        return value;
    }

private:
    void countDown() {
        if (lifetime_ > 0 && --lifetime_ == 0)
            setFault("/dev/parport0: writing the data register failed: No such device");
    }
    size_t lifetime_;
};

struct CommandFixture {
    explicit CommandFixture(size_t lifetime, Variant variant = Variant::Desk)
        : port(lifetime), link(port, clock, window, priority, variant) {
        link.StopCode = &quitRequested;
        link.PortBase = 0x378;
        link.DataPort = 0x378;
        link.StatusPort = 0x379;
        link.ControlPort = 0x37A;
        link.ProgrammerFound = RevisionIIA;
        link.DelayUnit = 20;
        link.PortDelay = 10;
    }
    // A device loop as the algorithms write it: it goes on until the stop code is raised.
    int runCommand(int addresses) {
        int done = 0;
        for (; done < addresses && quitRequested <= 0; ++done) {
            PutLatch(link, Latch::Latch9, static_cast<uint8_t>(done));
            WaitDelayUnits(link);
            ReadStatusByte(link);
        }
        return done;
    }
    VanishingPort port;
    testing_support::FakeClock clock;
    testing_support::RecorderWindow window;
    platform::NullPriority priority;
    Link link;
    int32_t quitRequested = 0;
};

}  // namespace

TEST(PortFailure, StopsTheCommandAndSaysWhichDeviceAndWhy) {
    CommandFixture f(500);
    const int done = f.runCommand(1000);
    EXPECT_LT(done, 20) << "the loop ended at its next check, not at its last address";
    EXPECT_EQ(f.quitRequested, PortFailureStopCode);
    EXPECT_EQ(f.link.FailureMarker, 1);
    EXPECT_EQ(f.link.ProgrammerFound, NotFound) << "a new search may open the port again";
    ASSERT_EQ(f.window.boxes.size(), 1u) << "told once";
    EXPECT_NE(f.window.boxes[0].text.find("/dev/parport0"), std::string::npos) << f.window.boxes[0].text;
    EXPECT_NE(f.window.boxes[0].text.find("No such device"), std::string::npos) << f.window.boxes[0].text;
    EXPECT_EQ(f.port.disabled.size(), 1u) << "the port is released";

    // Whatever the command still tries touches nothing, and an algorithm that clears its stop
    // code sees it raised again at its next step.
    const size_t accesses = f.port.log.size();
    f.quitRequested = 0;
    PutLatch(f.link, Latch::Latch1, 0x62);
    ReadStatusByte(f.link);
    SetSafeState(f.link);
    ReleasePort(f.link);
    EXPECT_EQ(f.port.log.size(), accesses);
    EXPECT_EQ(f.quitRequested, PortFailureStopCode);
    EXPECT_EQ(f.window.boxes.size(), 1u);
}

TEST(PortFailure, ANewOpenOfThePortIsTrustedAgain) {
    CommandFixture f(100);
    f.runCommand(100);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    // The device is back (the port double opens without complaint): a search opens it again and a
    // later failure is news again.
    ASSERT_TRUE(OpenPort(f.link));
    EXPECT_FALSE(f.link.PortFailureReported);
}

// The release is the last thing a run does, after its verdict: a port that fails at any access of
// it is told as a warning, and neither stops nor fails the command that went before.
TEST(PortFailure, AFailureWhileThePortIsReleasedIsAWarningThatFailsNothing) {
    CommandFixture healthy(0);
    ReleasePort(healthy.link);
    ASSERT_TRUE(healthy.window.boxes.empty());
    const size_t accesses = healthy.port.log.size();
    ASSERT_GT(accesses, 0u);
    for (size_t lifetime = 1; lifetime <= accesses; ++lifetime) {
        SCOPED_TRACE(lifetime);
        CommandFixture f(lifetime);
        ReleasePort(f.link);
        ASSERT_TRUE(f.port.fault());
        EXPECT_EQ(f.quitRequested, 0);
        EXPECT_EQ(f.link.FailureMarker, 0);
        EXPECT_EQ(f.link.ProgrammerFound, NotFound);
        ASSERT_EQ(f.window.boxes.size(), 1u);
        EXPECT_EQ(f.window.boxes[0].text.rfind("Warning: the parallel port failed as it was released", 0), 0u)
            << f.window.boxes[0].text;
        EXPECT_NE(f.window.boxes[0].text.find("No such device"), std::string::npos);
        EXPECT_FALSE(f.link.PortReleasing);
    }
}
