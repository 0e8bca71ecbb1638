// The progress bar and the log list of quarndesk's device commands on the simulated 27C256.

#include <QTimer>
#include <algorithm>

#include "desk_harness.h"

namespace desk_tests {
namespace {

class ProgressTest : public DeskTest {
protected:
    void SetUp() override {
        start();
        selectDevice(22);  // 27C256, as in the socket
    }
    QString progress() const { return desk->form().Progress->text(); }
};

TEST_F(ProgressTest, ABlankCheckReachesTheEndAndListsEveryByteNewestFirst) {
    std::fill(chip().begin(), chip().end(), 0xFF);
    desk->Blank_ChkClick();
    EXPECT_EQ(status(), "Device is Erased....");
    EXPECT_EQ(progress(), "100 %");
    EXPECT_EQ(desk->form().Progress->value(), desk->form().Progress->maximum());

    // A programmed part: every byte differs and is listed, the newest (highest) on top.
    std::fill(chip().begin(), chip().end(), 0x00);
    desk->Blank_ChkClick();
    EXPECT_EQ(status(), "Device is NOT Erased....");
    EXPECT_TRUE(statusIs(Red));
    EXPECT_EQ(progress(), "100 %");  // failed, but every address was read
    // The summary on top, then the listing.
    const auto lines = memoLines();
    ASSERT_EQ(lines.size(), 0x8001u);
    EXPECT_EQ(lines.front(), "32768 bytes differ; first at 00000: expected FF, found 00");
    EXPECT_EQ(lines[1], "7FFF  EXPECTED-FF FOUND-00");
    EXPECT_EQ(lines.back(), "0000  EXPECTED-FF FOUND-00");
}

TEST_F(ProgressTest, AStoppedCommandShowsWhereItStopped) {
    std::fill(chip().begin(), chip().end(), 0x00);
    quitDuringTheBlankCheck();
    desk->Blank_ChkClick();
    EXPECT_TRUE(statusIs(Red));
    const QString shown = progress();
    EXPECT_TRUE(shown.endsWith(" %")) << shown.toStdString();
    EXPECT_LT(shown.chopped(2).toInt(), 100) << shown.toStdString();
    EXPECT_LT(memoLines().size(), 0x8000u);
}

TEST_F(DeskTest, ACommandThatCouldNotStartLeavesTheBarEmpty) {
    config.faults = {"backwards"};  // the socket check fails
    start();
    selectDevice(22);
    desk->Blank_ChkClick();
    EXPECT_TRUE(statusIs(Red));
    EXPECT_EQ(desk->form().Progress->text(), "");
}

}  // namespace
}  // namespace desk_tests
