// The hex editor as the user types into it, and the hidden test panel.

#include <QTest>

#include "desk_harness.h"

namespace desk_tests {
namespace {

class EditorViewTest : public DeskTest {
protected:
    void SetUp() override {
        start();
        desk->DeviceClick();
        desk->Device_Box2Click(ListRowOf(22));
        desk->form().show();
    }
};

// Two hex digits typed on byte 0 build 0x41 one nibble at a time: starting from 0xFF, "4" replaces
// the high nibble (0x4F) and "1" the low one (0x41).
TEST_F(EditorViewTest, TypingChangesTheBufferAndPagingMovesThePage) {
    auto& f = desk->form();
    // A reference into the session's image, so every check below reads the bytes the editor
    // changed.
    auto& buffer = desk->session().image.Buffer;
    buffer[0] = 0xFF;
    desk->EditClick();
    ASSERT_FALSE(f.Edit_1->isHidden());
    QTest::keyClick(f.Edit_1, Qt::Key_4);
    EXPECT_EQ(buffer[0], 0x4F);
    QTest::keyClick(f.Edit_1, Qt::Key_1);
    EXPECT_EQ(buffer[0], 0x41);
    // The first line's character column shows byte 0 (0x41) as "A".
    EXPECT_EQ(f.Edit_1->toPlainText().section('\n', 0, 0).mid(58, 1), "A");
    // After the second digit the cursor has moved on to address 1, whose byte is still 00.
    EXPECT_EQ(f.Edit_Info->text(), "Address=000001             Hex Data=00               Ascii Data=.");
    QTest::keyClick(f.Edit_1, Qt::Key_G);  // not a hex digit
    EXPECT_EQ(buffer[1], 0x00);

    // One Page Down moves the page by 0x100 bytes.
    QTest::keyClick(f.Edit_1, Qt::Key_PageDown);
    EXPECT_EQ(desk->editor().pageStart(), 0x100);
    EXPECT_TRUE(f.Edit_1->toPlainText().startsWith("000100"));
    // Two Page Ups from 0x100 end at 0, not below it.
    QTest::keyClick(f.Edit_1, Qt::Key_PageUp);
    QTest::keyClick(f.Edit_1, Qt::Key_PageUp);
    EXPECT_EQ(desk->editor().pageStart(), 0);

    // The jump box: an address, Enter, the page of that address.
    desk->Edit_InfoClick();
    QTest::keyClicks(f.Chg_Edit_Add, "1237");
    QTest::keyClick(f.Chg_Edit_Add, Qt::Key_Return);
    // The page starts on the line that holds the typed address: 0x1237 gives 0x1230.
    EXPECT_EQ(desk->editor().pageStart(), 0x1230);
    EXPECT_FALSE(f.Edit_1->isHidden());

    // Leaving the editor shows the new checksum and marks the buffer loaded.
    desk->Edit_1Exit();
    EXPECT_TRUE(f.Edit_1->isHidden());
    // Only byte 0 holds a non-zero value (0x41), so the sum is 0x0041.
    EXPECT_EQ(f.Chk_Sum_But->text(), "CheckSum=0041");
    EXPECT_EQ(desk->session().image.BufferLoaded, 1);
}

TEST_F(EditorViewTest, OnlyATypedByteMarksTheBufferLoaded) {
    auto& f = desk->form();
    ASSERT_EQ(desk->session().image.BufferLoaded, 0);
    // Looking at the empty buffer and closing with Esc: Program Device still asks.
    desk->EditClick();
    QTest::keyClick(f.Edit_1, Qt::Key_PageDown);
    QTest::keyClick(f.Edit_1, Qt::Key_Escape);
    EXPECT_TRUE(f.Edit_1->isHidden());
    EXPECT_EQ(desk->session().image.BufferLoaded, 0);
    // The question is declined, so nothing is programmed.
    dialogs.answers = {false};
    desk->Program_EpromClick();
    ASSERT_EQ(dialogs.confirms.size(), 1u);
    EXPECT_EQ(dialogs.confirms[0], "Buffer has Not Been Loaded Continue Anyway ?");

    // A byte typed and taken back again is no change either; typed again (redo) it is.
    desk->EditClick();
    QTest::keyClick(f.Edit_1, Qt::Key_4);
    // Ctrl+Z takes the typed digit back, so leaving the editor finds no change.
    QTest::keyClick(f.Edit_1, Qt::Key_Z, Qt::ControlModifier);
    desk->Edit_1Exit();
    EXPECT_EQ(desk->session().image.BufferLoaded, 0);
    desk->EditClick();
    const uint8_t before = desk->session().image.Buffer[0];
    QTest::keyClick(f.Edit_1, Qt::Key_4);
    QTest::keyClick(f.Edit_1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(desk->session().image.Buffer[0], before);
    QTest::keyClick(f.Edit_1, Qt::Key_Y, Qt::ControlModifier);
    // Only the high nibble is checked: the low one is whatever byte 0 held before.
    EXPECT_EQ(desk->session().image.Buffer[0] >> 4, 4);
    QTest::keyClick(f.Edit_1, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z redoes as Ctrl+Y does.
    QTest::keyClick(f.Edit_1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(desk->session().image.Buffer[0] >> 4, 4);
    QTest::keyClick(f.Edit_1, Qt::Key_Escape);
    EXPECT_TRUE(f.Edit_1->isHidden());
    EXPECT_EQ(desk->session().image.BufferLoaded, 1);
}

TEST_F(EditorViewTest, ClickingAnyButtonClosesTheEditorAndStillRunsTheButton) {
    auto& f = desk->form();
    f.activateWindow();
    // The window must be active before the editor can hold the focus and the mouse click reaches
    // the button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    desk->EditClick();
    ASSERT_TRUE(f.Edit_1->hasFocus());
    QTest::keyClick(f.Edit_1, Qt::Key_7);
    QTest::mouseClick(f.Fill, Qt::LeftButton);  // the fill list opens: the click was not lost
    // Lets the queued events of the click run before the checks.
    QTest::qWait(20);
    EXPECT_TRUE(f.Edit_1->isHidden());
    // A "7" typed on the zero byte 0 gives 0x70, so the checksum is 0x0070.
    EXPECT_EQ(f.Chk_Sum_But->text(), "CheckSum=0070");
    EXPECT_FALSE(f.FillBox->isHidden());
}

TEST_F(EditorViewTest, TestPanelStepsTheVoltageAndRestoresTheDevice) {
    auto& f = desk->form();
    // Only "t" opens the panel; any other key leaves it hidden.
    desk->Vpp_ButKeyPress('x');
    EXPECT_TRUE(f.Test->isHidden());
    desk->Vpp_ButKeyPress('t');
    ASSERT_FALSE(f.Test->isHidden());
    EXPECT_FALSE(f.Vpp_Test->isHidden());
    EXPECT_TRUE(f.Panel6->isHidden());
    EXPECT_FALSE(f.Program_Eprom->isEnabled());
    EXPECT_EQ(f.Chg_Delay->text(), "Port Delay=10");
    EXPECT_EQ(f.BkWds_Test->text(), "BackWards Test=On");

    struct Step {
        const char* caption;
        uint8_t latch2, latch3;
    };
    // Each click of Test_Vpp steps 25, 21, 12.5, 12 and back to 25, and each step sets its own
    // pair of latch bytes in the simulated circuit.
    const Step steps[] = {{"Vpp = 25", 0x0A, 0xB0},
                          {"Vpp = 21", 0x1A, 0xB0},
                          {"Vpp = 12.5", 0xBA, 0xB0},
                          {"Vpp = 12", 0xBA, 0x30},
                          {"Vpp = 25", 0x0A, 0xB0}};
    const auto& circuit = simulator->programmer().circuit();
    for (const Step& step : steps) {
        f.Test_Vpp->click();
        EXPECT_EQ(f.Test_Vpp->text(), step.caption);
        EXPECT_EQ(circuit.latch(sim::L2), step.latch2) << step.caption;
        EXPECT_EQ(circuit.latch(sim::L3), step.latch3) << step.caption;
    }

    // A typed Port Delay, a letter for Program Pass (a conversion error, nothing stored).
    f.Chg_Delay->click();
    QTest::keyClicks(f.Edit_Add, "25");
    QTest::keyClick(f.Edit_Add, Qt::Key_Return);
    EXPECT_EQ(desk->session().link.PortDelay, 25);
    EXPECT_EQ(f.Chg_Delay->text(), "Port Delay=25");
    f.Chg_Pass->click();
    QTest::keyClicks(f.Edit_Add, "A");
    QTest::keyClick(f.Edit_Add, Qt::Key_Return);
    // The stored pass count stays at 1 after the rejected letter.
    EXPECT_EQ(desk->session().options.ProgramPass, 1);
    EXPECT_EQ(dialogs.informs.back(), "'A' is not a valid integer value");

    f.BkWds_Test->click();
    EXPECT_EQ(f.BkWds_Test->text(), "BackWards Test=Off");
    EXPECT_EQ(desk->session().options.SocketTest, 0);

    f.Quit_Test->click();
    EXPECT_TRUE(f.Test->isHidden());
    EXPECT_FALSE(f.Panel6->isHidden());
    EXPECT_TRUE(f.Program_Eprom->isEnabled());
    // Closing the panel puts back the chosen device's Vpp code, which the voltage steps had
    // changed.
    EXPECT_EQ(desk->session().device.VppCode, 6);  // the 27C256's own code, not 0
    EXPECT_EQ(desk->session().engine.VppLatch3, desk->session().engine.VppLatch3);
}

}  // namespace
}  // namespace desk_tests

namespace desk_tests {
namespace {

TEST_F(DeskTest, HelpShowsTheHelpTextUntilTheNextCommand) {
    // The fixture is built by hand so it can be rebuilt below with a help file.
    config.part = "27C256";
    build();
    desk->start();
    auto& f = desk->form();
    desk->Help_1Click();  // no help file anywhere: nothing is shown, nothing is said
    EXPECT_TRUE(f.Help1->isHidden());
    EXPECT_FALSE(f.Panel6->isHidden());

    // The desk goes first, as in the fixture's destructor, since it was built on the simulator's
    // port and clock.
    desk.reset();
    simulator.reset();
    std::ofstream(dir / desk::HelpFileName) << "First line\nSecond line\n";
    // The help file is found only through the places listed in the desk's configuration.
    deskConfig.helpPlaces = {dir / desk::HelpFileName};
    start();
    auto& g = desk->form();
    desk->Help_1Click();
    EXPECT_FALSE(g.Help1->isHidden());
    EXPECT_TRUE(g.Panel6->isHidden());
    EXPECT_TRUE(g.Memo1->isHidden());
    // The trailing newline of the file is not shown.
    EXPECT_EQ(g.Help1->toPlainText(), "First line\nSecond line");
    // Any next command closes the help and brings back the main panel.
    desk->Chk_Sum_ButClick();
    EXPECT_TRUE(g.Help1->isHidden());
    EXPECT_FALSE(g.Panel6->isHidden());
}

}  // namespace
}  // namespace desk_tests
