// Start-up with and without a settings file, the settings written at exit, and Reset Defaults.

#include <QSignalSpy>
#include <algorithm>
#include <utility>

#include "catalogue/select_device.h"
#include "desk_harness.h"
#include "qtkit/simulator_banner.h"

namespace desk_tests {
namespace {

TEST_F(DeskTest, FirstRunUsesTheBuiltInDefaultsAndAsksForAPart) {
    start();
    auto& s = desk->session();
    auto& f = desk->form();
    EXPECT_GT(s.link.ProgrammerFound, 0);
    EXPECT_EQ(s.link.Lpt4Address, 0x278);
    EXPECT_EQ(s.options.ProgramPass, 1);
    EXPECT_EQ(s.link.PortDelay, 10);
    EXPECT_EQ(desk->fileType(), 0);
    EXPECT_EQ(f.File_But->text(), "Binary File");
    EXPECT_EQ(f.Prg_Type_But->text(), "Byte Program");
    EXPECT_EQ(f.Auto_Verify->text(), "Auto Verify On");
    EXPECT_EQ(s.options.SocketTest, 1);
    EXPECT_EQ(s.options.AutoId, 1);
    EXPECT_EQ(f.Device->text(), "No Device");
    EXPECT_FALSE(f.Device_Box2->isHidden());  // the user is asked to pick a part
    // With a programmer every device and buffer button is usable; binary files keep the hex
    // window's buttons off.
    EXPECT_TRUE(f.Program_Eprom->isEnabled());
    EXPECT_TRUE(f.Blank_Chk->isEnabled());
    EXPECT_TRUE(f.Load_But->isEnabled());
    EXPECT_FALSE(f.Start_Hex->isEnabled());
    EXPECT_EQ(f.Panel7->height(), 28);
}

TEST_F(DeskTest, WithoutAProgrammerOnlyTheBufferButtonsWork) {
    config.faults = {"power-off"};
    start();
    auto& f = desk->form();
    EXPECT_EQ(desk->session().link.ProgrammerFound, 0);
    for (auto* button : f.deviceButtons())
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    for (auto* button : f.bufferButtons())
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(statusIs(Red));
}

TEST_F(DeskTest, SettingsFileRestoresTheSession) {
    std::ofstream(dir / "rom.bin", std::ios::binary) << std::string("\x12\x34\x56", 3);
    writeSettings(
        "160\r\n5\r\n10\r\n22\r\n0\r\n0\r\n6\r\n0\r\n1\r\n0\r\n0\r\n16\r\n4095\r\n0\r\n4194303\r\n0\r\n"
        "700\r\n520\r\n30\r\n40\r\n0\r\n26\r\n" +
        (dir / "rom.bin").string() + "\r\n1000\r\n0\r\n26\r\n");
    start();
    auto& s = desk->session();
    auto& f = desk->form();
    EXPECT_EQ(f.Device->text(), "27C256");
    EXPECT_EQ(s.device.FamilyCode, engine::Family::Eprom27256);
    EXPECT_EQ(s.options.ProgramPass, 5);
    EXPECT_EQ(s.options.AutoVerify, 0);
    EXPECT_EQ(f.Auto_Verify->text(), "Auto Verify Off");
    EXPECT_EQ(s.options.AutoId, 0);
    // The saved window values replace those of the device selection.
    EXPECT_EQ(s.image.DeviceStart, 16);
    EXPECT_EQ(s.image.DeviceEnd, 4095);
    EXPECT_EQ(f.End_Add->text(), "Device End=00FFF");
    EXPECT_EQ(s.link.Lpt4Address, 1000);
    EXPECT_EQ(f.Chg_Lpt4->text(), "LPT4=03E8");
    // The last file is loaded again.
    EXPECT_EQ(s.image.Buffer[1], 0x34);
    EXPECT_EQ(s.image.BufferLoaded, 1);
    EXPECT_TRUE(f.StaticText4->text().endsWith("rom.bin"));
    EXPECT_EQ(f.Device_Box2->currentRow(), 26);
    EXPECT_TRUE(f.Device_Box2->isHidden());
    EXPECT_EQ(f.width(), 700);
}

TEST_F(DeskTest, ShortSettingsFileTakesOneForEveryMissingLine) {
    writeSettings(
        "160\r\n0\r\n10\r\n22\r\n0\r\n0\r\n6\r\n1\r\n1\r\n1\r\n0\r\n0\r\n32767\r\n0\r\n4194303\r\n0\r\n");
    start();
    auto& s = desk->session();
    auto& f = desk->form();
    EXPECT_EQ(s.options.ProgramPass, 1);  // a saved 0 is not restored
    EXPECT_EQ(s.options.LargeButtons, 1);
    EXPECT_EQ(f.Scale->text(), "Small Buttons");
    EXPECT_DOUBLE_EQ(f.wantedScale(), desk::LargeScale);
    EXPECT_TRUE(f.Hi_Lo->isChecked());
    EXPECT_EQ(s.engine.ByteOrder, 1);
    // A file named "1" does not exist: the load says so and the start goes on.
    ASSERT_FALSE(dialogs.informs.empty());
    EXPECT_EQ(dialogs.informs.back(), "Error... File was Not Loaded In Buffer...");
    // The 1-pixel window of the missing lines is never smaller than the layout.
    EXPECT_GE(f.width(), f.designSize().width());
    EXPECT_GT(s.link.ProgrammerFound, 0);
}

// Whatever lies in the settings file's place, the start goes on with the built-in values where
// the file cannot be used, and says so.
TEST_F(DeskTest, AnUnusableSettingsFileGivesTheDefaultsAndAMessage) {
    const auto fileName = (dir / desk::SettingsFileName).string();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string message;
    } cases[] = {
        {"a directory", [&] { std::filesystem::create_directory(dir / desk::SettingsFileName); },
         fileName + " is not a file: the built-in settings are used."},
        {"huge and impossible numbers",
         [&] {
             std::string text = "160\r\n5\r\n10\r\n22\r\n0\r\n7\r\n";  // split mode 7
             for (int n = 7; n <= 16; ++n) text += "1\r\n";
             text += "2147483647\r\n2147483647\r\n-2147483648\r\n99999999999999999999\r\n";  // 17..20
             writeSettings(text);
         },
         "The settings file " + fileName +
             " holds values that cannot be used (lines 6, 17, 18, 19, 20): the built-in values are used "
             "instead."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        start();
        auto& f = desk->form();
        ASSERT_FALSE(dialogs.informs.empty());
        EXPECT_EQ(dialogs.informs.front(), c.message);
        EXPECT_EQ(desk->session().image.SplitMode, 0);
        EXPECT_EQ(f.Prg_Type_But->text(), "Byte Program");
        EXPECT_EQ(f.size(), f.designSize());  // the window of the layout, on the screen
        EXPECT_GT(desk->session().link.ProgrammerFound, 0);
        desk.reset();
        simulator.reset();
        dialogs.informs.clear();
        std::filesystem::remove_all(dir / desk::SettingsFileName);
    }
}

TEST_F(DeskTest, TheSimulatorSaysSoInTheTitleAndTheLogsFirstLine) {
    const std::string notice = "Simulated programmer: 27C256 in the socket, no real chip is touched";
    deskConfig.simulatorNotice = notice;
    start();
    EXPECT_TRUE(desk->form().windowTitle().endsWith(" - simulated"))
        << desk->form().windowTitle().toStdString();
    ASSERT_FALSE(memoLines().empty());
    EXPECT_EQ(memoLines().front(), notice);
    // A title the core sets (the programmer's revision) keeps the mark, and gets none on a real port.
    desk->window().setTitle("Quarnel IIA");
    EXPECT_TRUE(desk->form().windowTitle().startsWith("Quarnel IIA - quarndesk "));
    EXPECT_TRUE(desk->form().windowTitle().endsWith(" - simulated"))
        << desk->form().windowTitle().toStdString();
    desk.reset();
    simulator.reset();
    asIfReal = true;
    start();
    desk->window().setTitle("Quarnel II");
    EXPECT_FALSE(desk->form().windowTitle().contains("simulated"))
        << desk->form().windowTitle().toStdString();
}

TEST_F(DeskTest, ExitWritesTheSettingsAndTheNextStartRestoresThem) {
    start();
    selectDevice(36);  // 27C010
    desk->Auto_VerifyClick();
    desk->File_ButClick();
    desk->File_TypeClick(1);
    desk->Prg_Type_ButClick();
    desk->Prg_TypeClick(2);
    ASSERT_TRUE(desk->closeRequested());
    EXPECT_TRUE(desk->session().link.PortClosed);
    const std::string saved = readFile(dir / desk::SettingsFileName);
    EXPECT_NE(saved.find("\r\n36\r\n1\r\n2\r\n6\r\n0\r\n"), std::string::npos) << saved;

    desk.reset();
    simulator.reset();
    start();
    auto& f = desk->form();
    EXPECT_EQ(f.Device->text(), "27C010");
    EXPECT_EQ(f.File_But->text(), "Intel Hex File");
    EXPECT_TRUE(f.Start_Hex->isEnabled());
    EXPECT_EQ(f.Prg_Type_But->text(), "Word Odd/Low");
    EXPECT_EQ(f.Auto_Verify->text(), "Auto Verify Off");
    EXPECT_EQ(desk->session().image.DeviceEnd, 0x1FFFF);
}

TEST_F(DeskTest, ResetDefaultsDeletesTheFileAndEndsWithoutWritingIt) {
    start();
    ASSERT_TRUE(desk->closeRequested());
    desk.reset();
    simulator.reset();
    ASSERT_TRUE(std::filesystem::exists(dir / desk::SettingsFileName));

    start();
    QSignalSpy finished(desk.get(), &desk::Desk::finished);
    desk->form().show();
    dialogs.answers = {false};
    desk->DefaultClick();
    EXPECT_TRUE(std::filesystem::exists(dir / desk::SettingsFileName));
    EXPECT_EQ(dialogs.confirms.back(), "Do you really want to delete quarndesk.Cfg\nand Exit this Program ?");
    desk->DefaultClick();  // Yes
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_TRUE(desk->closed());
    EXPECT_FALSE(std::filesystem::exists(dir / desk::SettingsFileName));
}

TEST_F(DeskTest, OnTheSimulatorABannerStaysInViewBesideTheUsualTexts) {
    start();
    auto& f = desk->form();
    f.show();
    ASSERT_NE(f.SimulatorBanner, nullptr);
    EXPECT_EQ(f.SimulatorBanner->text().toStdString(), "Simulated programmer \u2014 no chip is touched");
    EXPECT_TRUE(f.SimulatorBanner->isVisible());
    // Below everything else, and the window keeps room for it at either button size.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        if (large) desk->ScaleClick();
        EXPECT_GE(f.SimulatorBanner->geometry().top(), f.StaticText4->geometry().bottom());
        EXPECT_LE(f.SimulatorBanner->geometry().bottom(), f.height());
        EXPECT_GE(f.height(), f.designSize().height());
    }
    // The usual texts stay as they are.
    EXPECT_EQ(f.StaticText4->text(), "Last File Loaded in Buffer=No File Loaded");
    EXPECT_EQ(status(), "The Quarnel IIA was Found at 0378");
}

TEST_F(DeskTest, NoProgrammerOnARealPortOffersTheSimulator) {
    struct Case {
        const char* name;
        bool real;
        bool found;
        std::deque<bool> answers;
        int started;  // how often the simulator was started
    };
    const Case cases[] = {
        {"not found, Yes", true, false, {true}, 1},
        {"not found, No", true, false, {false}, 0},
        {"found", true, true, {}, 0},
        {"on the simulator already", false, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asIfReal = c.real;
        config.faults.clear();
        if (!c.found) config.faults = {"power-off"};
        int started = 0;
        deskConfig.startSimulator = [&started] { ++started; };
        dialogs.confirms.clear();
        dialogs.informs.clear();
        dialogs.answers = c.answers;
        start();
        EXPECT_EQ(started, c.started);
        const bool offered = std::find(dialogs.confirms.begin(), dialogs.confirms.end(),
                                       qtkit::OfferSimulatorText) != dialogs.confirms.end();
        EXPECT_EQ(offered, c.real && !c.found);
        EXPECT_EQ(desk->form().SimulatorBanner != nullptr, !c.real);
        if (offered) {
            // The search's own not-found box came first, as it was.
            ASSERT_FALSE(dialogs.informs.empty());
            EXPECT_NE(dialogs.informs.back().find("Power Pack"), std::string::npos);
            EXPECT_TRUE(statusIs(Red));
        }
        desk.reset();
        simulator.reset();
    }
}

}  // namespace
}  // namespace desk_tests

namespace desk_tests {
namespace {

// A part restored from the settings: no box holds up the start-up over a window not yet in its
// place; the log, shown, says the part's note (the adapter it goes in, a note about the part,
// or that no part was chosen in the last run) once the start-up is done. Chosen again with the
// Device button, an adapter's picture and its box come as before.
TEST_F(DeskTest, ARestoredPartsNoteIsSaidInTheLogWithoutABox) {
    const std::string fitting =
        " adapter: choose it with the Device button to see how the adapter is fitted.";
    const std::pair<int, std::string> cases[] = {
        {62, "The 27C210 goes in the Brisk" + fitting},
        {76, "The 27C400 goes in the Tallow" + fitting},
        {92, catalogue::QuarnelIIOnlyText},
        {0, catalogue::NoDeviceText},
    };
    for (const auto& [number, note] : cases) {
        SCOPED_TRACE(number);
        desk::SettingsValues saved;
        saved.DeviceNumber = number;
        writeSettings(desk::FormatSettings(saved));
        dialogs.informs.clear();
        build();
        desk->form().show();
        desk->start();
        auto& f = desk->form();
        EXPECT_EQ(dialogs.informs, std::vector<std::string>{});
        EXPECT_FALSE(f.Memo1->isHidden());
        EXPECT_TRUE(f.BriskPicture->isHidden() && f.TallowPicture->isHidden());
        EXPECT_FALSE(f.Panel6->isHidden());
        const auto lines = memoLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), note), lines.end());
        if (number == 62 || number == 76) {
            selectDevice(number);
            EXPECT_EQ(dialogs.informs, std::vector<std::string>{""});
        }
        desk.reset();
        simulator.reset();
    }
}

}  // namespace
}  // namespace desk_tests
