// The core's Window over the form: the log's ends, the frame's button sets and colours, and a
// timed wait that the window's close ends.

#include "desk/qt_window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "desk_harness.h"

namespace desk_tests {
namespace {

struct QtWindowTest : ::testing::Test {
    QtWindowTest() {
        window.frameState = [this] { return state; };
    }
    desk::Form form;
    ScriptedDialogs dialogs;
    desk::QtWindow window{form, dialogs};
    desk::FrameState state;
};

TEST_F(QtWindowTest, LogTakesFindingsOnTopAndSearchLinesAtTheBottom) {
    window.addLog("first", platform::LogEnd::Top);
    window.addLog("second", platform::LogEnd::Top);
    window.addLog("last", platform::LogEnd::Bottom);
    EXPECT_EQ(form.Memo1->toPlainText(), "second\nfirst\nlast");
    window.clearLog();
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
}

TEST_F(QtWindowTest, FrameSwitchesButtonSetsAndStatusColour) {
    window.commandStarted();
    for (auto* button : form.commandButtons()) EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(form.StaticText3->styleSheet().contains("#ffff00"));

    state = {false, false, true};  // no programmer, binary files, a failure
    window.commandEnded();
    EXPECT_FALSE(form.Program_Eprom->isEnabled());
    EXPECT_FALSE(form.Start_Hex->isEnabled());
    EXPECT_TRUE(form.Load_But->isEnabled());
    EXPECT_TRUE(form.StaticText3->styleSheet().contains(Red));

    state = {true, true, false};  // programmer, Intel or Motorola files, no failure
    window.commandStarted();
    window.commandEnded();  // the failure's text still stands: so does its colour
    EXPECT_TRUE(form.StaticText3->styleSheet().contains(Red));
    window.commandStarted();
    window.setCaption(platform::Control::StatusLine, "Device Verified to Buffer....");
    window.commandEnded();
    EXPECT_TRUE(form.Program_Eprom->isEnabled());
    EXPECT_TRUE(form.Quit_Func_But->isEnabled());
    EXPECT_TRUE(form.Offset->isEnabled());
    EXPECT_TRUE(form.StaticText3->styleSheet().contains(Lime));
}

TEST_F(QtWindowTest, CloseEndsATimedWait) {
    QTimer::singleShot(20, [this] { window.basics().endWaits(); });
    QElapsedTimer clock;
    clock.start();
    window.waitMs(10000);
    EXPECT_LT(clock.elapsed(), 5000);
    clock.restart();
    window.waitMs(10000);  // closing: no new wait starts
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(QtWindowTest, SimulatedWaitsDoNotWait) {
    window.basics().setRealWaits(false);
    QElapsedTimer clock;
    clock.start();
    window.waitMs(3000);
    EXPECT_LT(clock.elapsed(), 1000);
}

}  // namespace
}  // namespace desk_tests
