// quarnbatch's device commands in-process over a recording port: what must never reach the port.

#include "batch/device_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "algorithms/erase_device.h"
#include "catalogue/batch_table.h"
#include "support/fake_clock.h"
#include "support/recorder_window.h"
#include "support/recording_port.h"

namespace batch {
namespace {

// quarnbatch's session on a recording port, a programmer found and a DEVICE line given.
class BatchDeviceCommands : public testing::Test {
protected:
    BatchDeviceCommands() {
        session.link.ProgrammerFound = qlink::RevisionII;
        state.DeviceSelected = true;
    }
    testing_support::RecordingPort port;
    testing_support::FakeClock clock;
    testing_support::RecorderWindow window;
    platform::NullPriority priority;
    engine::Session session{port, clock, window, priority, qlink::Variant::Batch};
    BatchState state;
};

// A Device End past any part (quarnbatch's field takes six hex digits: FFFFFF, 16 MiB) would walk
// the chip's address lines far past its end: every command refuses it before the port is touched.
TEST_F(BatchDeviceCommands, AWindowPastTheBufferIsRefusedBeforeAnyPortAccess) {
    session.device.FamilyCode = engine::Family::Eprom27256;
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

// ERASE of a device that has no erase command never calls the chip erased: for every number of
// quarnbatch's table without one, the command fails with the reason and touches no port.
TEST_F(BatchDeviceCommands, EraseOfADeviceWithoutAnEraseCommandFailsAndSaysSo) {
    for (int number = 1; number <= catalogue::HighestBatchNumber; ++number) {
        const auto device = catalogue::FindBatchDevice(number);
        if (!device || algorithms::EraseAlgorithmFor(device->FamilyCode)) continue;
        SCOPED_TRACE(number);
        session.device.FamilyCode = device->FamilyCode;
        session.image.DeviceEnd = device->DeviceEnd;
        window.boxes.clear();
        window.log.clear();
        EXPECT_FALSE(EraseCommand(session, state));
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, NoEraseText);
        EXPECT_EQ(window.log.front(), algorithms::EraseFailedText);
    }
    EXPECT_TRUE(port.log.empty());
}

}  // namespace
}  // namespace batch
