// quarnwire's window on the simulated programmer: start-up, the buttons' groups, a command from
// its button, the device type list, the fill list, the wiring instructions and the Pin Out
// button, the serial number in the log and the question before programming.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <type_traits>

#include "image/checksum.h"
#include "qtkit/simulator_banner.h"
#include "sim/onewire_hookup.h"
#include "sim/programmer.h"
#include "sim/virtual_clock.h"
#include "support/window_checks.h"
#include "wire/ds250x_commands.h"
#include "wire/rom_search.h"
#include "wire/window/wire_controller.h"

namespace {

// Stands in for every box without showing one: it notes each box's text, and answers each question
// from a queue so a test can script Yes and No in order.
class AnsweringDialogs : public qtkit::UserDialogs {
public:
    // Records the text and the place asked for, then calls onInform if a test set one, so a test
    // can act while a command is still running.
    void inform(QWidget*, const QString& text, std::optional<QPoint> at) override {
        boxes.push_back(text);
        places.push_back(at);
        if (onInform) onInform(text);
    }
    // A warning lands in warnings and, through inform, in boxes and places too, so a check on
    // boxes alone still sees it.
    void warn(QWidget* parent, const QString& text, std::optional<QPoint> at) override {
        warnings.push_back(text);
        inform(parent, text, at);
    }
    // The question's text goes into boxes but its place is not kept, so places lines up with
    // inform and warn calls only.
    bool confirm(QWidget*, const QString& text, std::optional<QPoint>) override {
        boxes.push_back(text);
        if (answers.empty()) return true;
        // Answers are taken from the front, one per question, in the order the test queued them.
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    // The file dialogs return whatever the test set beforehand, an empty string when it set
    // nothing.
    QString openFile(QWidget*, const qtkit::FileDialogRequest&) override { return openAnswer; }
    QString saveFile(QWidget*, const qtkit::FileDialogRequest&) override { return saveAnswer; }

    QStringList boxes;
    QStringList warnings;  // the boxes with the warning icon
    std::vector<std::optional<QPoint>> places;
    std::function<void(const QString&)> onInform;
    QString openAnswer, saveAnswer;
    std::deque<bool> answers;  // Yes when empty
};

// Members are built in declaration order, and the controller is given references to the clock,
// programmer, priority and dialogs, so all four must stay declared above it.
struct WindowRig {
    // Without a part: nothing is wired to the socket.
    explicit WindowRig(bool withPart = true)
        : clock(), programmer(clock, 0x378), controller(programmer, clock, priority, dialogs) {
        if (withPart) {
            // The raw pointers are taken before ownership moves on; the objects themselves do not
            // move, so slave and hookup stay valid while the programmer holds the fixture.
            auto part = sim::MakeDs250x("DS2502");
            slave = part.get();
            auto fixture = std::make_unique<sim::OneWireHookup>(std::move(part));
            hookup = fixture.get();
            programmer.insert(std::move(fixture));
        }
        window().show();
        // activated runs the start-up the window's first activation runs; the event pass after it
        // lets whatever that start-up queued finish before any check.
        controller.activated();
        QApplication::processEvents();
    }

    sim::VirtualClock clock;
    sim::Programmer programmer;
    platform::NullPriority priority;
    AnsweringDialogs dialogs;
    wire::WireController controller;
    wire::WireWindow& window() { return controller.window(); }
    qtkit::LogView& log() { return *window().Memo1; }
    // Both stay null for a rig built without a part.
    sim::Ds250x* slave = nullptr;
    sim::OneWireHookup* hookup = nullptr;
};

// Find Parts fills the chooser from a search of the line. One part: nothing to choose, the
// commands go by Skip ROM as ever. Two: the chosen part takes its device type, and Program
// writes it and leaves the other as it was.
TEST(WireWindow, FindPartsOffersThePartsOnTheLineAndProgramsTheChosenOne) {
    WindowRig rig;
    QComboBox& choice = *rig.window().Part_Choice;
    // With one part on the line the chooser stays off and no ROM is set, so commands keep using
    // Skip ROM.
    QTest::mouseClick(rig.window().Find_Parts, Qt::LeftButton);
    EXPECT_EQ(rig.window().StaticText3->text(), "1 Device Found on the Line...");
    EXPECT_FALSE(choice.isEnabled());
    EXPECT_FALSE(rig.controller.session().state.Rom);

    auto added = sim::MakeDs250x("DS2505");
    // A serial of its own gives the second part a ROM that differs from the first part's.
    added->setSerial(0x1234);
    sim::Ds250x* other = added.get();
    rig.hookup->add(std::move(added));
    QTest::mouseClick(rig.window().Find_Parts, Qt::LeftButton);
    EXPECT_EQ(rig.window().StaticText3->text(), "2 Devices Found on the Line...");
    ASSERT_TRUE(choice.isEnabled());
    // Each chooser entry is the ROM's text, two spaces, then the part's name.
    const QString ds2505 = QString::fromStdString(wire::RomText(other->rom()) + "  DS2505");
    const int index = choice.findText(ds2505);
    // Both parts must sit after index 0, so neither is the chooser's first entry.
    ASSERT_GT(index, 0) << ds2505.toStdString();
    EXPECT_GT(choice.findText(QString::fromStdString(wire::RomText(rig.slave->rom()) + "  DS2502")), 0);
    choice.setCurrentIndex(index);
    // setCurrentIndex does not emit activated in Qt, so the signal a user's choice would send is
    // emitted by hand.
    emit choice.activated(index);
    EXPECT_EQ(rig.window().Device->text(), "DS2505");

    auto& buffer = rig.controller.session().image.Buffer;
    std::fill(buffer.begin(), buffer.end(), uint8_t{0xFF});
    // Bytes 0 to 39 get 0, 5, 10 … 195 and the rest stay 0xFF, so a part written from the wrong
    // place or left alone shows up in the comparisons below.
    for (size_t a = 0; a < 40; ++a) buffer[a] = static_cast<uint8_t>(a * 5);
    QTest::mouseClick(rig.window().Program_Eprom, Qt::LeftButton);
    EXPECT_EQ(rig.window().StaticText3->text(), "Device Programmed O.K...");
    // The DS2505 now holds the buffer's start over its whole memory, while the DS2502 keeps
    // nothing but 0xFF.
    EXPECT_TRUE(std::equal(other->contents().begin(), other->contents().end(), buffer.begin()));
    EXPECT_TRUE(std::all_of(rig.slave->contents().begin(), rig.slave->contents().end(),
                            [](uint8_t b) { return b == 0xFF; }));
}

TEST(WireWindow, StartUpFindsTheProgrammerShowsTheWiringAndEnablesTheCommands) {
    WindowRig rig;
    // No box holds the start up: the drawing stays beside the log, its button pressed.
    EXPECT_EQ(rig.dialogs.boxes, QStringList{});
    EXPECT_TRUE(rig.window().Pin_Out->isVisible());
    EXPECT_TRUE(rig.window().Pin_Out_But->isChecked());
    EXPECT_TRUE(rig.window().Pin_Out->toPlainText().contains(
        " Connect Data   pin of Dallas Part to Zif socket pin 24."));
    EXPECT_TRUE(rig.window().Pin_Out->toPlainText().contains("= Dallas One Wire Eprom's ="));
    // The address in the status is the programmer's base port, 0x378, as four hex digits.
    EXPECT_EQ(rig.window().StaticText3->text(), "The Quarnel was Found at 0378");
    EXPECT_TRUE(rig.window().StaticText3->styleSheet().contains("#00ff00"));
    // After a successful start-up each of these five buttons is on; a failure in the text names
    // the button.
    for (auto* b : {rig.window().Program_Eprom, rig.window().Status, rig.window().Serial_Num,
                    rig.window().Quit_Func_But, rig.window().Fill})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
}

TEST(WireWindow, ButtonsRunTheCommandsOnThePart) {
    WindowRig rig;
    // A single non-erased byte makes the blank check fail and pins the one log line to address
    // 0010.
    rig.slave->contents()[0x10] = 0x7E;
    QTest::mouseClick(rig.window().Blank_Chk, Qt::LeftButton);
    EXPECT_EQ(rig.window().StaticText3->text(), "Device is NOT Erased....");
    EXPECT_TRUE(rig.window().StaticText3->styleSheet().contains("#ff0000"));
    EXPECT_EQ(rig.log().toPlainText(), "0010 EXPECTED-FF FOUND-7E");
    // The timer label shows the same port access value the session keeps in WireTimer.
    EXPECT_EQ(rig.window().Label1->text(), "Timer=1000");
    // The whole part was read, though not erased: the bar stands at the end.
    auto* progress = rig.window().findChild<qtkit::ProgressMeter*>(QStringLiteral("Progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->text(), "100 %");
    // The editor's jump box has a label.
    const auto labels = rig.window().EditPanel->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&rig](QLabel* label) { return label->buddy() == rig.window().Chg_Edit_Add; }));

    // Move copies the part into the buffer, which brings the 0x7E across to address 0x10.
    QTest::mouseClick(rig.window().Move_Eprom, Qt::LeftButton);
    EXPECT_EQ(rig.window().StaticText4->text(), "Device Moved to Buffer...");
    EXPECT_EQ(rig.controller.session().image.Buffer[0x10], 0x7E);
}

TEST(WireWindow, NoPartAnsweringIsARedFailureOfItsOwnForEveryCommand) {
    WindowRig rig(false);
    // Each of these six commands must fail on its own with the same red status and exactly one
    // warning box.
    for (QPushButton* button : {rig.window().Blank_Chk, rig.window().Verify_Eprom, rig.window().Move_Eprom,
                                rig.window().Compare, rig.window().Status, rig.window().Serial_Num}) {
        // Warnings are cleared on each pass, so each check sees only the box of the button just
        // clicked.
        rig.dialogs.warnings.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(rig.window().StaticText3->text(), "*** Device Not Present... ***")
            << button->text().toStdString();
        EXPECT_TRUE(rig.window().StaticText3->styleSheet().contains("#ff0000"))
            << button->text().toStdString();
        EXPECT_EQ(rig.dialogs.warnings, QStringList{"*** Device Not Present... ***"})
            << button->text().toStdString();
    }
}

TEST(WireWindow, ListsReadInTheOrderFoundAndTheChecksumFollowsAMove) {
    WindowRig rig;
    // Three non-erased bytes at 0x10, 0x11 and 0x40 make three log lines, listed in address order.
    rig.slave->contents()[0x10] = 0x7E;
    rig.slave->contents()[0x11] = 0x00;
    rig.slave->contents()[0x40] = 0x3C;
    QTest::mouseClick(rig.window().Blank_Chk, Qt::LeftButton);
    EXPECT_EQ(rig.log().toPlainText(),
              "0010 EXPECTED-FF FOUND-7E\n0011 EXPECTED-FF FOUND-00\n0040 EXPECTED-FF FOUND-3C");
    auto& buffer = rig.controller.session().image.Buffer;
    // Only the first 0x80 bytes, the DS2502's size, are set to 0xFF, so Verify finds the same
    // three differences as the blank check.
    std::fill(buffer.begin(), buffer.begin() + 0x80, 0xFF);
    QTest::mouseClick(rig.window().Verify_Eprom, Qt::LeftButton);
    EXPECT_EQ(rig.log().toPlainText(),
              "0010 EXPECTED-FF FOUND-7E\n0011 EXPECTED-FF FOUND-00\n0040 EXPECTED-FF FOUND-3C");

    // The buffer now holds the part: its checksum is shown, not the empty buffer's.
    const QString before = rig.window().Chk_Sum_But->text();
    QTest::mouseClick(rig.window().Move_Eprom, Qt::LeftButton);
    // The caption must equal WireChecksumCaption of the sum over the session's image after the
    // move.
    const auto sum = image::WireChecksum(rig.controller.session().image);
    EXPECT_EQ(rig.window().Chk_Sum_But->text().toStdString(), image::WireChecksumCaption(sum));
    EXPECT_NE(rig.window().Chk_Sum_But->text(), before);
}

TEST(WireWindow, EveryTextIsReadableAndEscClosesTheEditor) {
    WindowRig rig;
    QTest::mouseClick(rig.window().Edit, Qt::LeftButton);
    ASSERT_TRUE(rig.window().EditPanel->isVisible());
    QApplication::processEvents();
    const auto unreadable = test_windows::UnreadableLabels(rig.window());
    // The message reads the first entry only when the check fails, which is when the list has one.
    EXPECT_TRUE(unreadable.empty()) << unreadable.front();

    // Typed, taken back, typed again; Esc closes the editor and counts the checksum.
    auto& buffer = rig.controller.session().image.Buffer;
    const uint8_t before = buffer[0];
    // Two hex digits typed at the start make one byte: 1 then 2 give 0x12 at address 0.
    QTest::keyClick(rig.window().Edit_1, Qt::Key_1);
    QTest::keyClick(rig.window().Edit_1, Qt::Key_2);
    // Undo puts back the byte as it was before typing; redo then brings back 0x12.
    QTest::keyClick(rig.window().Edit_1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(buffer[0], before);
    QTest::keyClick(rig.window().Edit_1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(buffer[0], 0x12);
    // Esc both hides the panel and recounts the checksum, which is why the caption holds a
    // CheckSum value afterwards.
    QTest::keyClick(rig.window().Edit_1, Qt::Key_Escape);
    EXPECT_FALSE(rig.window().EditPanel->isVisible());
    EXPECT_TRUE(rig.window().Chk_Sum_But->text().startsWith("CheckSum="));
}

TEST(WireWindow, TheDeviceTypeListSetsTheDeviceEnd) {
    WindowRig rig;
    // While the type list is open, Program is off so no part is written with a half-chosen type.
    QTest::mouseClick(rig.window().Device, Qt::LeftButton);
    EXPECT_TRUE(rig.window().Device_Type->isVisible());
    EXPECT_FALSE(rig.window().Program_Eprom->isEnabled());
    auto* item = rig.window().Device_Type->item(2);
    // The click is sent as the list's own signal instead of a mouse press on the item's place.
    emit rig.window().Device_Type->itemClicked(item);
    EXPECT_FALSE(rig.window().Device_Type->isVisible());
    EXPECT_EQ(rig.window().Device->text(), "DS2506");
    // Row 2 picks the DS2506, whose last address is 1FFF, 8 KB in all.
    EXPECT_EQ(rig.window().End_Add->text(), "Device End=1FFF");
    EXPECT_TRUE(rig.window().Program_Eprom->isEnabled());
}

TEST(WireWindow, FillWithATypedByte) {
    WindowRig rig;
    QTest::mouseClick(rig.window().Fill, Qt::LeftButton);
    ASSERT_TRUE(rig.window().FillBox->isVisible());
    // Row 2 of the fill list asks for a byte to type.
    emit rig.window().FillBox->itemClicked(rig.window().FillBox->item(2));
    ASSERT_TRUE(rig.window().Fill_Edit->isVisible());
    // Typed hex is shown in upper case: a5 becomes A5.
    QTest::keyClicks(rig.window().Fill_Edit, "a5");
    EXPECT_EQ(rig.window().Fill_Edit->text(), "A5");
    QTest::keyClick(rig.window().Fill_Edit, Qt::Key_Return);
    EXPECT_FALSE(rig.window().FillBox->isVisible());
    // The fill reaches 0x3FFF, far past the DS2502's 0x80 bytes.
    EXPECT_EQ(rig.controller.session().image.Buffer[0x3FFF], 0xA5);
    // 128 × 165 = 21120 = 0x5280: the sum covers only the part's first 0x80 bytes, though the fill
    // went far past them.
    EXPECT_EQ(rig.window().Chk_Sum_But->text(), "CheckSum=5280");  // 0x80 x 0xA5
}

}  // namespace

namespace {

TEST(WireWindow, TheEditorShowsTheStatusAndRomPlacesAndRecountsOnClose) {
    WindowRig rig;
    auto& buffer = rig.controller.session().image.Buffer;
    // A zeroed buffer leaves the serial number as the only non-zero bytes on the editor's lines.
    std::fill(buffer.begin(), buffer.end(), 0x00);
    QTest::mouseClick(rig.window().Serial_Num, Qt::LeftButton);  // the ROM lands at 0x88..0x8F
    QTest::mouseClick(rig.window().Edit, Qt::LeftButton);
    ASSERT_TRUE(rig.window().EditPanel->isVisible());
    const QStringList lines = rig.window().Edit_1->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 16);  // as many as the window has room for
    EXPECT_TRUE(lines[0].startsWith("000000")) << lines[0].toStdString();
    EXPECT_TRUE(lines[8].startsWith("000080")) << lines[8].toStdString();
    // From 0x88 the family code 09, then serial 00000001B81C from its lowest byte: 1C B8 01 00 00
    // 00.
    EXPECT_TRUE(lines[8].contains("09 1C B8 01 00 00 00")) << lines[8].toStdString();  // family code, serial

    // Typing at the editor's start puts 0x41 at address 0.
    QTest::keyClicks(rig.window().Edit_1, "41");
    EXPECT_EQ(buffer[0], 0x41);
    rig.window().Chg_Edit_Add->setFocus();  // the jump box keeps the editor open
    QApplication::processEvents();
    EXPECT_TRUE(rig.window().EditPanel->isVisible());
    // Moving the focus to any other control closes the editor.
    rig.window().Blank_Chk->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(rig.window().EditPanel->isVisible());
    // Only 0x41 lies within the summed first 0x80 bytes; the ROM at 0x88 is outside them, so the
    // sum is 0041.
    EXPECT_EQ(rig.window().Chk_Sum_But->text(), "CheckSum=0041");
}

}  // namespace

namespace {

TEST(WireWindow, ClosingDuringACommandStopsItAndThenReleasesThePort) {
    WindowRig rig;
    // A buffer of 0xFF matches the blank part, so the only thing that can end the verify early is
    // the close.
    std::fill(rig.controller.session().image.Buffer.begin(), rig.controller.session().image.Buffer.end(),
              0xFF);
    QTimer::singleShot(0, &rig.window(), [&] { rig.window().close(); });  // lands in the first transaction
    QTest::mouseClick(rig.window().Verify_Eprom, Qt::LeftButton);
    EXPECT_TRUE(rig.window().isVisible());  // the command finished first
    EXPECT_EQ(rig.window().StaticText3->text(), "Device Verify to Buffer....");
    EXPECT_LT(rig.slave->resets(), 10u);  // stopped after a location, not after 128
    // The close is held while the command runs; this event pass lets it through, and the port is
    // then released.
    QApplication::processEvents();
    EXPECT_FALSE(rig.window().isVisible());
    EXPECT_TRUE(rig.controller.session().link.PortClosed);
    EXPECT_EQ(rig.programmer.circuit().latch(sim::L3), 0x00);  // the quarnwire release
}

}  // namespace

namespace {

// The window only shows: the session, the link and the editor are the controller's, and a
// command runs from the controller with the window showing its result.
TEST(WireController, RunsACommandThatTheWindowOnlyShows) {
    // Checked at compile time: the window is no platform::Window, so commands cannot reach it as
    // one.
    static_assert(!std::is_base_of_v<platform::Window, wire::WireWindow>);
    WindowRig rig;
    rig.slave->contents()[0x20] = 0x00;
    // deviceCommand runs the given command on the controller's session, and the window only shows
    // what it reports.
    rig.controller.deviceCommand(wire::BlankCheckClick);
    EXPECT_EQ(rig.controller.session().link.ProgrammerFound, qlink::Probing);
    EXPECT_EQ(rig.window().StaticText3->text(), "Device is NOT Erased....");
    EXPECT_EQ(rig.log().toPlainText(), "0020 EXPECTED-FF FOUND-00");
    // The button is on again once the command has ended.
    EXPECT_TRUE(rig.window().Blank_Chk->isEnabled());
}

TEST(WireController, AQuitDuringACommandEndsItRed) {
    WindowRig rig;
    // Quit is clicked as soon as the blank check has enabled it.
    auto* timer = new QTimer(&rig.window());
    QObject::connect(timer, &QTimer::timeout, [&rig, timer] {
        if (rig.window().StaticText3->text() == "Checking to see if Device is Erased...." &&
            rig.window().Quit_Func_But->isEnabled()) {
            rig.window().Quit_Func_But->click();
            // Stopped after its one click, so the second blank check below runs without a quit.
            timer->stop();
        }
    });
    timer->start(0);
    QTest::mouseClick(rig.window().Blank_Chk, Qt::LeftButton);
    EXPECT_LT(rig.slave->resets(), 10u);  // stopped after a location, not after 128
    EXPECT_EQ(rig.window().StaticText3->text(), "Device is Erased....");  // what was checked so far
    EXPECT_TRUE(rig.window().StaticText3->styleSheet().contains("#ff0000"));
    // The next command is not marked by the last one's stop.
    QTest::mouseClick(rig.window().Blank_Chk, Qt::LeftButton);
    EXPECT_TRUE(rig.window().StaticText3->styleSheet().contains("#00ff00"));
}

}  // namespace

namespace {

TEST(WireWindow, PinOutShowsTheWiringWheneverClicked) {
    WindowRig rig;
    auto& w = rig.window();
    QTest::mouseClick(w.Pin_Out_But, Qt::LeftButton);  // put away after the start
    ASSERT_FALSE(w.Pin_Out->isVisible());
    EXPECT_FALSE(w.Pin_Out_But->isChecked());
    QTest::mouseClick(w.Blank_Chk, Qt::LeftButton);  // also after a command
    QTest::mouseClick(w.Pin_Out_But, Qt::LeftButton);
    EXPECT_TRUE(w.Pin_Out->isVisible());
    EXPECT_TRUE(
        w.Pin_Out->toPlainText().contains(" Connect a 10K ohm resistor between   Zif Socket pins 18 & 24."));
    EXPECT_TRUE(w.Pin_Out_But->isChecked());
    QTest::mouseClick(w.Pin_Out_But, Qt::LeftButton);
    EXPECT_FALSE(w.Pin_Out->isVisible());
}

TEST(WireWindow, ReadSerialNumberShowsTheNumberAndItsCrcInTheLog) {
    WindowRig rig;
    QTest::mouseClick(rig.window().Serial_Num, Qt::LeftButton);
    EXPECT_EQ(rig.window().StaticText3->text(), "Status Bytes have been Moved to Buffer...");
    EXPECT_TRUE(rig.log().isVisible());
    EXPECT_EQ(rig.log().toPlainText().split('\n').first(),
              "Serial # 00000001B81C  Family 09  CRC 14  CRC OK");
}

TEST(WireWindow, ProgrammingAsksFirstAndNoWritesNothing) {
    WindowRig rig;
    auto& w = rig.window();
    auto& buffer = rig.controller.session().image.Buffer;
    // A zeroed buffer means a programmed part reads 0x00, plainly apart from the blank part's
    // 0xFF.
    std::fill(buffer.begin(), buffer.end(), 0x00);
    // True while the DS2502's 0x80 bytes are all still 0xFF, that is, nothing was written.
    const auto blank = [&rig] {
        const auto& part = rig.slave->contents();
        return std::all_of(part.begin(), part.begin() + 0x80, [](uint8_t b) { return b == 0xFF; });
    };

    // The first question is answered No.
    rig.dialogs.answers = {false};
    QTest::mouseClick(w.Program_Eprom, Qt::LeftButton);
    // The question must be the only box: a cancel adds no box of its own.
    ASSERT_EQ(rig.dialogs.boxes.size(), 1);  // the question
    EXPECT_EQ(rig.dialogs.boxes[0].toStdString(),
              "The DS2502 is one-time programmable: a bit programmed to 0 can never be set back to 1. "
              "Program it from the buffer now ?");
    EXPECT_TRUE(blank());
    EXPECT_EQ(rig.slave->resets(), 0u);  // not even a presence reset
    EXPECT_EQ(w.StaticText3->text(), wire::ProgramCancelledText);
    EXPECT_TRUE(w.StaticText3->styleSheet().contains("#ff0000"));
    // After a cancel Program stays on, so the user can try again.
    EXPECT_TRUE(w.Program_Eprom->isEnabled());

    rig.dialogs.answers = {true};
    QTest::mouseClick(w.Program_Eprom, Qt::LeftButton);
    EXPECT_EQ(w.StaticText3->text(), "Device Programmed O.K...");
    // Byte 0x7F, the last of the DS2502's 0x80, reads 0x00, so the whole range was written.
    EXPECT_EQ(rig.slave->contents()[0x7F], 0x00);
}

TEST(WireWindow, NoProgrammerOnARealPortOffersTheSimulatorWhoseWindowShowsABanner) {
    // The offer is answered once with Yes and once with No; the simulator starts only on Yes.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        sim::VirtualClock clock;
        sim::Programmer programmer(clock, 0x2000);  // nowhere the search looks
        platform::NullPriority priority;
        AnsweringDialogs dialogs;
        dialogs.answers = {yes};
        int started = 0;
        wire::WireConfig config;
        // Counts how often the controller asks to start the simulator.
        config.startSimulator = [&started] { ++started; };
        wire::WireController controller(programmer, clock, priority, dialogs, config);
        controller.window().show();
        controller.activated();
        QApplication::processEvents();
        // The search's own box first, as it was; then the offer.
        ASSERT_GE(dialogs.boxes.size(), 2);
        EXPECT_TRUE(
            dialogs.boxes.contains("The Quarnel Can Not\nBe Found On LPT1, LPT2 or LPT3.\n\n..Make Sure Your "
                                   "Power Pack is Plugged In.."));
        EXPECT_EQ(dialogs.boxes.back(), qtkit::OfferSimulatorText);
        EXPECT_EQ(started, yes ? 1 : 0);
        // A controller on a real port never shows the simulator banner.
        EXPECT_EQ(controller.window().findChild<QLabel*>("SimulatorBanner"), nullptr);
    }

    // On the simulator nothing is offered, and the banner stays above everything else.
    sim::VirtualClock clock;
    sim::Programmer programmer(clock, 0x378);
    programmer.insert(std::make_unique<sim::OneWireHookup>(sim::MakeDs250x("DS2502")));
    platform::NullPriority priority;
    AnsweringDialogs dialogs;
    int started = 0;
    wire::WireConfig config;
    // Marked as simulated, the controller neither offers the simulator nor calls startSimulator.
    config.simulated = true;
    config.startSimulator = [&started] { ++started; };
    wire::WireController controller(programmer, clock, priority, dialogs, config);
    controller.window().show();
    controller.activated();
    QApplication::processEvents();
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(dialogs.boxes.contains(qtkit::OfferSimulatorText));
    const auto* banner = controller.window().findChild<QLabel*>("SimulatorBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text().toStdString(), "Simulated programmer \u2014 no chip is touched");
    // The banner's bottom lies at or above the status line's top, so it never covers the status.
    EXPECT_LE(banner->geometry().bottom(), controller.window().StaticText3->geometry().top());
    EXPECT_EQ(controller.window().StaticText3->text(), "The Quarnel was Found at 0378");
}

}  // namespace

TEST(WireController, WhatMustSurviveAKillIsWrittenOnceTheStartUpIsDone) {
    // The trace and the simulated chip are written when the program goes idle: after the
    // start-up's port search too, not only after a command.
    sim::VirtualClock clock;
    sim::Programmer programmer(clock, 0x378);
    programmer.insert(std::make_unique<sim::OneWireHookup>(sim::MakeDs250x("DS2502")));
    platform::NullPriority priority;
    AnsweringDialogs dialogs;
    int idle = 0;
    wire::WireConfig config;
    // Counts each time the program goes idle, whether after the start-up or after a command.
    config.commandEnded = [&idle](platform::Window&) { ++idle; };
    wire::WireController controller(programmer, clock, priority, dialogs, config);
    controller.window().show();
    controller.activated();
    // At most five event passes, stopping as soon as one idle has been seen, so a start-up that
    // never goes idle fails the test instead of hanging it.
    for (int i = 0; i < 5 && idle == 0; ++i) QApplication::processEvents();
    EXPECT_EQ(controller.window().StaticText3->text(), "The Quarnel was Found at 0378");
    EXPECT_GE(idle, 1);
}

namespace {

// On the screen it opens on (ctest runs this on a 1280x720 and a 1920x1080 screen too): every
// control lies on the screen and inside the window, with the wiring drawing up and with the
// editor, the type list and the fill list open beside it.
TEST(WireWindow, EveryControlLiesOnTheScreenInEveryView) {
    WindowRig rig;
    auto& w = rig.window();
    const QRect screen = w.screen()->availableGeometry();
    // Screens below 1280x720 are skipped, since the window is not laid out to fit them.
    if (screen.width() < 1280 || screen.height() < 720)
        GTEST_SKIP() << "the window fits screens from 1280x720 up";
    // Lets the layout settle first, then lists every control outside the screen, adding the
    // window's frame when it spills over.
    auto outside = [&] {
        QApplication::processEvents();
        auto found = test_windows::ControlsOutside(w, screen);
        if (!screen.contains(w.frameGeometry())) found.push_back("the window's frame");
        return found;
    };
    ASSERT_TRUE(w.Pin_Out->isVisible());
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "at start-up";
    // Each view opens on top of the previous one, so the last check covers the editor, the type
    // list and the fill list together.
    QTest::mouseClick(w.Edit, Qt::LeftButton);
    ASSERT_TRUE(w.EditPanel->isVisible());
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "with the editor";
    QTest::mouseClick(w.Device, Qt::LeftButton);
    ASSERT_TRUE(w.Device_Type->isVisible());
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "with the type list";
    QTest::mouseClick(w.Fill, Qt::LeftButton);
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "with the fill list";
}

}  // namespace
