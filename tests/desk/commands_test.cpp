// Device selection and the device commands as a user clicks them, on the simulated 27C256.

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "desk_harness.h"
#include "engine/command_frame.h"
#include "image/checksum.h"

namespace desk_tests {
namespace {

class CommandTest : public DeskTest {
protected:
    void SetUp() override {
        start();
        selectDevice(22);  // 27C256, as in the socket
    }
    // A pattern in the buffer's first 32 KiB, marked loaded as a fill or load would.
    void loadPattern() {
        auto& buffer = desk->session().image.Buffer;
        for (size_t i = 0; i < 0x8000; ++i) buffer[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        desk->Chk_Sum_ButClick();
    }
    // Clicks Quit as soon as the running command has enabled it.
    void clickQuitDuringNextCommand() {
        auto* timer = new QTimer(desk.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (desk->form().Quit_Func_But->isEnabled() && status() != "The Quarnel was Found at 0378") {
                desk->form().Quit_Func_But->click();
                timer->stop();
            }
        });
        timer->start(0);
    }
};

TEST_F(CommandTest, SelectingAPartSetsItsButtonsAndPanelHeight) {
    struct Case {
        int number;
        bool progId, erase, protect;
        int height;
    };
    for (const Case c : {Case{89, true, false, true, 68}, Case{101, false, true, false, 48},
                         Case{22, false, false, false, 28}}) {
        selectDevice(c.number);
        auto& f = desk->form();
        EXPECT_EQ(!f.Prog_ID->isHidden(), c.progId) << c.number;
        EXPECT_EQ(!f.Erase_But->isHidden(), c.erase) << c.number;
        EXPECT_EQ(!f.Protect->isHidden(), c.protect) << c.number;
        EXPECT_EQ(f.Panel7->height(), c.height) << c.number;
        EXPECT_TRUE(f.Device_Box2->isHidden());
        EXPECT_TRUE(f.Program_Eprom->isEnabled());
    }
    // At the large buttons (as large as the screen lets them be) the three rows show whole.
    desk->ScaleClick();
    selectDevice(89);
    auto& f = desk->form();
    EXPECT_TRUE(QRect(QPoint(), f.Panel7->size()).contains(f.Protect->geometry()));
    EXPECT_GT(f.Panel7->height(), 68);
}

TEST_F(CommandTest, AdapterPartsShowTheirNotes) {
    auto& f = desk->form();
    selectDevice(107);  // Am29F400 on the Fennel adapter
    EXPECT_FALSE(f.Flash_x16->isHidden());
    EXPECT_EQ(dialogs.informs.back(),
              "You Must Remove Pin #1 Of This Device From The Adapter Before Using, SOIC Device Only....");
    f.Hi_Lo->click();
    EXPECT_EQ(desk->session().engine.ByteOrder, 1);
    f.Lo_Hi->click();
    EXPECT_EQ(desk->session().engine.ByteOrder, 0);

    bool pictureBesideBox = false;
    dialogs.onInform = [&] { pictureBesideBox = !f.TallowPicture->isHidden() && f.Panel6->isHidden(); };
    selectDevice(76);  // 27C400 on the Tallow adapter: the picture beside an empty box
    EXPECT_TRUE(pictureBesideBox);
    EXPECT_TRUE(f.Flash_x16->isHidden());
    EXPECT_EQ(dialogs.informs.back(), "");
    EXPECT_EQ(dialogs.informPlaces.back(), desk->form().frameGeometry().topLeft() + QPoint(170, 260));
    EXPECT_TRUE(f.TallowPicture->toPlainText().contains("Tallow - 48 PIN ADAPTER"));
    EXPECT_TRUE(f.TallowPicture->isHidden());  // gone again once the box was closed
    EXPECT_FALSE(f.Panel6->isHidden());
}

TEST_F(CommandTest, HeaderRowSelectsNoDevice) {
    selectDevice(22);
    desk->DeviceClick();
    desk->Device_Box2Click(0);  // "                Eprom's"
    EXPECT_EQ(dialogs.informs.back(), "No Device Was Selected.");
    EXPECT_EQ(desk->form().Device->text(), "No Device");
    EXPECT_EQ(desk->session().image.DeviceEnd, 0xFFFFF);
    EXPECT_EQ(desk->session().device.FamilyCode, engine::Family::Eprom27256);
}

TEST_F(CommandTest, UnloadedBufferAnsweredNoWritesNothing) {
    const std::string before = status();
    dialogs.answers = {false};
    desk->Program_EpromClick();
    ASSERT_EQ(dialogs.confirms.size(), 1u);
    EXPECT_EQ(dialogs.confirms[0], "Buffer has Not Been Loaded Continue Anyway ?");
    EXPECT_TRUE(std::all_of(chip().begin(), chip().end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(status(), before);
    EXPECT_TRUE(statusIs(Lime));
    EXPECT_TRUE(desk->form().Program_Eprom->isEnabled());
}

TEST_F(CommandTest, StatusColourGoesWithTheTextLeftStanding) {
    loadPattern();
    desk->Program_EpromClick();
    desk->Blank_ChkClick();
    ASSERT_EQ(status(), "Device is NOT Erased....");
    ASSERT_TRUE(statusIs(Red));
    // Leaving the test panel, a checksum and the editor leave the failure's text, so its colour.
    desk->Vpp_ButKeyPress('t');
    desk->Quit_TestClick();
    EXPECT_EQ(status(), "Device is NOT Erased....");
    EXPECT_TRUE(statusIs(Red));
    desk->Chk_Sum_ButClick();
    desk->EditClick();
    desk->Edit_1Exit();
    EXPECT_EQ(status(), "Device is NOT Erased....");
    EXPECT_TRUE(statusIs(Red));
    // A command with a result of its own shows that result's colour.
    desk->Verify_EpromClick();
    EXPECT_EQ(status(), "Device Verified to Buffer....");
    EXPECT_TRUE(statusIs(Lime));
}

TEST_F(CommandTest, ProgramWritesTheChipAndAutoVerifies) {
    loadPattern();
    desk->Program_EpromClick();
    EXPECT_TRUE(dialogs.confirms.empty());  // the buffer was loaded: no question
    const auto& buffer = desk->session().image.Buffer;
    EXPECT_TRUE(std::equal(chip().begin(), chip().begin() + 0x8000, buffer.begin()));
    EXPECT_EQ(status(), "Device Verified to Buffer....");
    EXPECT_TRUE(statusIs(Lime));
    EXPECT_TRUE(desk->form().Memo1->isHidden());

    // Blank check of the programmed chip lists the bytes that are not FF, newest first.
    desk->Blank_ChkClick();
    EXPECT_EQ(status(), "Device is NOT Erased....");
    EXPECT_TRUE(statusIs(Red));
    const auto lines = memoLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_FALSE(desk->form().Memo1->isHidden());
    EXPECT_EQ(lines.back(), "0000  EXPECTED-FF FOUND-00");
    // Their count and the first of them stand on top of the list.
    const auto differing =
        std::count_if(buffer.begin(), buffer.begin() + 0x8000, [](uint8_t b) { return b != 0xFF; });
    EXPECT_EQ(lines.front(),
              std::to_string(differing) + " bytes differ; first at 00000: expected FF, found 00");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 4), "7FFF");
}

TEST_F(CommandTest, BlankCheckOfAnErasedChipIsLime) {
    desk->Blank_ChkClick();
    EXPECT_EQ(status(), "Device is Erased....");
    EXPECT_TRUE(statusIs(Lime));
    EXPECT_TRUE(desk->form().Memo1->isHidden());
}

TEST_F(CommandTest, MoveReadsTheChipAndShowsTheChecksum) {
    std::fill(chip().begin(), chip().end(), 0x11);
    desk->Move_EpromClick();
    EXPECT_EQ(status(), "Device Has Been Moved to Buffer....");
    EXPECT_EQ(desk->session().image.Buffer[0x7FFF], 0x11);
    EXPECT_EQ(desk->form().Chk_Sum_But->text(),
              QString::fromStdString(image::ChecksumCaption(static_cast<uint16_t>(0x8000 * 0x11))));
    EXPECT_EQ(desk->session().image.BufferLoaded, 1);
}

TEST_F(CommandTest, QuitStopsMoveAtTheAddressInProgress) {
    std::fill(chip().begin(), chip().end(), 0x22);
    clickQuitDuringNextCommand();
    desk->Move_EpromClick();
    const auto& buffer = desk->session().image.Buffer;
    EXPECT_EQ(buffer[0], 0x22);
    EXPECT_EQ(buffer[0x7FFF], 0x00);  // never reached
    const QString quit = desk->form().Quit_Func_But->text();
    EXPECT_TRUE(quit.startsWith("&Quit = "));
    EXPECT_LT(quit.mid(8).toInt(nullptr, 16), 0x7FFF);
    // A stopped move is not a success: the status line says where it stopped, in red.
    EXPECT_EQ(status(), engine::StoppedText(0));  // the Quit came with the first address
    EXPECT_TRUE(statusIs(Red));
    // The next command starts normally.
    desk->Blank_ChkClick();
    EXPECT_EQ(status(), "Device is NOT Erased....");
}

TEST_F(CommandTest, QuitDuringProgramStopsTheWritingAndRunsNoVerify) {
    loadPattern();
    ASSERT_EQ(desk->session().options.AutoVerify, 1);
    desk->form().show();
    clickQuitDuringNextCommand();
    const size_t informs = dialogs.informs.size();
    desk->form().Program_Eprom->click();
    // A stopped run is a failed one, in red; a verify would have replaced the text. The stop was
    // asked for: no box.
    EXPECT_EQ(status(), "Device DID NOT Program....");
    EXPECT_TRUE(statusIs(Red));
    EXPECT_EQ(dialogs.informs.size(), informs);
    EXPECT_EQ(chip()[0x7FFF], 0xFF);  // the writing stopped long before the end
    EXPECT_TRUE(desk->form().Program_Eprom->isEnabled());
}

TEST_F(DeskTest, AFailedSocketCheckEndsRed) {
    config.faults = {"backwards"};
    start();
    selectDevice(22);
    desk->Blank_ChkClick();
    ASSERT_FALSE(dialogs.informs.empty());
    EXPECT_EQ(dialogs.informs.back(), "The Device is NOT in the socket Properly");
    EXPECT_EQ(dialogs.informPlaces.back(), desk->form().frameGeometry().topLeft() + QPoint(375, 250));
    EXPECT_TRUE(statusIs(Red));
}

TEST_F(CommandTest, CloseDuringACommandStopsItAndClosesAfterwards) {
    desk->form().show();
    std::fill(chip().begin(), chip().end(), 0x33);
    bool closedDuringCommand = false;
    auto* timer = new QTimer(desk.get());
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (status() == "Moving Device to Buffer....") {
            desk->form().close();
            closedDuringCommand = desk->closed();
            timer->stop();
        }
    });
    timer->start(0);
    QSignalSpy finished(desk.get(), &desk::Desk::finished);
    desk->form().Move_Eprom->click();
    EXPECT_FALSE(closedDuringCommand);  // the port stays open until the command has returned
    EXPECT_EQ(desk->session().image.Buffer[0x7FFF], 0x00);  // the read was stopped
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_TRUE(desk->closed());
    EXPECT_TRUE(desk->session().link.PortClosed);
    EXPECT_TRUE(std::filesystem::exists(dir / desk::SettingsFileName));
}

TEST_F(CommandTest, AutoVerifyTogglesAndTwiceReturnsOn) {
    desk->Auto_VerifyClick();
    EXPECT_EQ(desk->form().Auto_Verify->text(), "Auto Verify Off");
    EXPECT_EQ(desk->session().options.AutoVerify, 0);
    loadPattern();
    desk->Program_EpromClick();
    EXPECT_EQ(status(), "Device is Programmed....");
    desk->Auto_VerifyClick();
    EXPECT_EQ(desk->form().Auto_Verify->text(), "Auto Verify On");
    EXPECT_EQ(desk->session().options.AutoVerify, 1);
}

TEST_F(CommandTest, TypedWindowValuesAndFill) {
    auto& f = desk->form();
    desk->AddressButtonClick(desk::EntryCode::DeviceEnd);
    EXPECT_FALSE(f.Edit_Add->isHidden());
    EXPECT_TRUE(f.End_Add->isEnabled());
    EXPECT_FALSE(f.Start_Add->isEnabled());
    QTest::keyClicks(f.Edit_Add, "1fg- f");
    EXPECT_EQ(f.Edit_Add->text(), "1FF");
    QTest::keyClick(f.Edit_Add, Qt::Key_Return);
    EXPECT_TRUE(f.Edit_Add->isHidden());
    EXPECT_EQ(f.End_Add->text(), "Device End=001FF");
    EXPECT_TRUE(f.Start_Add->isEnabled());

    desk->FillClick();
    desk->FillBoxClick(2);
    QTest::keyClicks(f.Fill_Edit, "5");
    QTest::keyClick(f.Fill_Edit, Qt::Key_Return);
    EXPECT_EQ(desk->session().image.Buffer[0x3FFFFF], 0x05);
    EXPECT_EQ(desk->session().image.BufferLoaded, 1);
    EXPECT_TRUE(f.Fill_Edit->isHidden());
    EXPECT_TRUE(f.FillBox->isHidden());
}

TEST_F(CommandTest, LoadAndSaveGoThroughTheDialogs) {
    const auto file = dir / "image.hex";
    desk->FillClick();
    desk->FillBoxClick(1);  // FF
    desk->session().image.Buffer[0x10] = 0xAB;
    desk->File_ButClick();
    desk->File_TypeClick(1);  // Intel hex
    dialogs.saveName = QString::fromStdString(file.string());
    desk->Save_ButClick();
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].defaultSuffix, "Hex");
    EXPECT_EQ(dialogs.saveRequests[0].filterIndex, 2);
    EXPECT_EQ(readFile(file).substr(0, 16), ":020000020000FC\r");

    desk->FillClick();
    desk->FillBoxClick(0);
    dialogs.openName = QString::fromStdString(file.string());
    desk->Load_ButClick();
    EXPECT_EQ(desk->session().image.Buffer[0x10], 0xAB);
    EXPECT_EQ(status(), "Hex File Loaded....");
    EXPECT_EQ(desk->form().StaticText4->text(), "Last File Loaded in Buffer=" + dialogs.openName);

    dialogs.openName.clear();  // cancelled: nothing changes, the buttons come back
    desk->Load_ButClick();
    EXPECT_TRUE(desk->form().Load_But->isEnabled());
}

}  // namespace
}  // namespace desk_tests
