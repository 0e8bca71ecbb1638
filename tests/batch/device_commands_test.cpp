// quarnbatch's device commands in-process over a recording port: what must never reach the port.

#include "batch/device_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_clock.h"
#include "support/recorder_window.h"
#include "support/recording_port.h"

namespace batch {
namespace {

// A Device End past any part (quarnbatch's field takes six hex digits: FFFFFF, 16 MiB) would walk
// the chip's address lines far past its end: every command refuses it before the port is touched.
TEST(BatchDeviceCommands, AWindowPastTheBufferIsRefusedBeforeAnyPortAccess) {
    testing_support::RecordingPort port;
    testing_support::FakeClock clock;
    testing_support::RecorderWindow window;
    platform::NullPriority priority;
    engine::Session session(port, clock, window, priority, qlink::Variant::Batch);
    session.link.ProgrammerFound = qlink::RevisionII;
    session.device.FamilyCode = engine::Family::Eprom27256;
    BatchState state;
    state.DeviceSelected = true;
    session.image.DeviceEnd = 0xFFFFFF;

    using Command = bool (*)(engine::Session&, const BatchState&);
    for (const Command command : {BlankCommand, VerifyCommand, MoveCommand, ProgramCommand, EraseCommand}) {
        window.boxes.clear();
        EXPECT_FALSE(command(session, state));
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text,
                  "Address Window Past the 4 MiB Buffer (Buffer Start=00000, Device Start=00000, "
                  "Device End=FFFFFF), Command Not Carried Out....");
    }
    EXPECT_TRUE(port.log.empty());
}

}  // namespace
}  // namespace batch
