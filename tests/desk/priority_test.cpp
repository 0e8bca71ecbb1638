#include <gtest/gtest.h>

#include <algorithm>

#include "desk/desk.h"
#include "desk_harness.h"

namespace {

// A system that refuses real-time scheduling, as a desktop account without the right does.
class RefusingPriority final : public platform::Priority {
public:
    bool setRealtime() override {
        ++realtimeCalls;
        return false;
    }
    bool setNormal() override { return true; }
    int realtimeCalls = 0;
};

TEST(OncePriority, ARefusalIsReportedOncePerRun) {
    RefusingPriority system;
    desk::OncePriority priority(system);
    EXPECT_FALSE(priority.setRealtime());  // the user is told
    EXPECT_TRUE(priority.refused());
    EXPECT_TRUE(priority.setRealtime());  // and not again
    EXPECT_TRUE(priority.setRealtime());
    EXPECT_TRUE(priority.setNormal());
    EXPECT_EQ(system.realtimeCalls, 3);  // the system is still asked every time
}

using PriorityFlow = desk_tests::DeskTest;

TEST_F(PriorityFlow, ProgrammingWithoutRealtimeRightsTellsTheUserOnce) {
    RefusingPriority system;
    systemPriority = &system;
    start();
    selectDevice(22);
    desk->FillClick();
    desk->FillBoxClick(0);
    desk->Program_EpromClick();
    desk->Program_EpromClick();
    EXPECT_GE(system.realtimeCalls, 2);
    // Calibration and both programs asked for real-time scheduling; the user heard of it once.
    EXPECT_EQ(std::count(dialogs.informs.begin(), dialogs.informs.end(),
                         std::string("Error Setting Priority Class...")),
              1);
    EXPECT_EQ(status(), "Device Verified to Buffer....");
}

}  // namespace
