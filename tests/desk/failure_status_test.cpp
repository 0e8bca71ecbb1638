// After a failure or a stop the status line shows that failure's own text in red (or where a
// stopped command got to), never an earlier success's text and never lime; the boxes that
// report a failure carry the warning icon.

#include <algorithm>

#include "desk_harness.h"

namespace desk_tests {
namespace {

bool Holds(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&part](const std::string& t) { return t.find(part) != std::string::npos; });
}

TEST_F(DeskTest, NoProgrammerLeavesItsOwnFailureOnTheStatusLine) {
    config.faults = {"power-off"};
    start();
    EXPECT_EQ(status(), "The Quarnel Can Not Be Found...");
    EXPECT_TRUE(statusIs(Red));
    EXPECT_TRUE(Holds(dialogs.warnings, "The Quarnel Can Not Be")) << dialogs.informs.size();

    // Searching again from the status line: the same failure, not the device's text.
    desk->StaticText3Click();
    EXPECT_EQ(status(), "The Quarnel Can Not Be Found...");
    EXPECT_TRUE(statusIs(Red));
}

// Every command that checks the socket first, with the chip in backwards.
TEST_F(DeskTest, AFailedSocketCheckIsWhatTheStatusLineSaysForEveryCommand) {
    config.faults = {"backwards"};
    start();
    selectDevice(22);                                             // 27C256, as in the socket
    ASSERT_EQ(status().rfind("The Quarnel", 0), 0u) << status();  // the text a failure must replace
    const std::pair<const char*, void (desk::Desk::*)()> commands[] = {
        {"Blank Check", &desk::Desk::Blank_ChkClick}, {"Verify", &desk::Desk::Verify_EpromClick},
        {"Move", &desk::Desk::Move_EpromClick},       {"Compare", &desk::Desk::CompareClick},
        {"Program", &desk::Desk::Program_EpromClick},
    };
    for (const auto& [name, click] : commands) {
        dialogs.warnings.clear();
        (desk.get()->*click)();
        EXPECT_EQ(status(), "The Device is NOT in the socket Properly") << name;
        EXPECT_TRUE(statusIs(Red)) << name;
        EXPECT_TRUE(Holds(dialogs.warnings, "The Device is NOT in the socket Properly")) << name;
    }
}

TEST_F(DeskTest, AStoppedBlankCheckSaysWhereItStoppedNotThatTheChipIsErased) {
    start();
    selectDevice(22);
    std::fill(chip().begin(), chip().end(), 0xFF);
    quitDuringTheBlankCheck();
    desk->Blank_ChkClick();
    ASSERT_EQ(status().rfind("Stopped at ", 0), 0u) << status();
    EXPECT_TRUE(statusIs(Red));
    // The address it got to: past the first page, short of the end.
    const auto reached = std::stoul(status().substr(11, 5), nullptr, 16);
    EXPECT_GT(reached, 0u);
    EXPECT_LT(reached, 0x7FFFu);
}

}  // namespace
}  // namespace desk_tests
