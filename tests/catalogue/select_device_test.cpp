/*
 * Drives catalogue::SelectDevice and ChooseDeviceRow on a CatalogueHarness session and checks what
 * they leave behind. On the session side that is the device fields, the image range and the link
 * delay unit. On the window side it is captions, control visibility, command panel rows and
 * message boxes. SelectDevice reads the number already stored in session.device.DeviceNumber,
 * while ChooseDeviceRow takes a list index. SnapshotWindow records which controls were visible as
 * each box opened, so tests can tell what stood beside a box from what shows after it closed. The
 * last test checks only the adapter picture texts.
 */
#include "catalogue/select_device.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "catalogue/adapter_pictures.h"
#include "catalogue/device_list.h"
#include "catalogue_fixture.h"

namespace catalogue_tests {
namespace {

using platform::Control;

// Each test gets a fresh harness, so session and window state carry over only between the select
// calls inside one test.
class SelectDeviceTest : public ::testing::Test, public CatalogueHarness {
protected:
    // SelectDevice takes its device from DeviceNumber, so the number has to be stored before the
    // call.
    void select(int number) {
        session.device.DeviceNumber = number;
        catalogue::SelectDevice(session);
    }
};

// The image range comes from the row: DeviceEnd and DeviceTop become 0x7FFF for number 22.
// DeviceStart goes back to 0 even though it was set to 0x100 beforehand.
TEST_F(SelectDeviceTest, DeviceRowSetsTheDeviceAndItsWindow) {
    session.image.DeviceStart = 0x100;
    session.image.DeviceEnd = 0x3FFFF;
    select(22);  // 27C256

    const auto& device = session.device;
    EXPECT_EQ(device.FamilyCode, engine::Family::Eprom27256);
    EXPECT_EQ(device.VppCode, 6);
    EXPECT_EQ(device.DeviceCaption, "27C256");
    EXPECT_EQ(window.caption(Control::DeviceButton), "27C256");
    EXPECT_EQ(session.image.DeviceEnd, 0x7FFF);
    EXPECT_EQ(session.image.DeviceTop, 0x7FFF);
    EXPECT_EQ(session.image.DeviceStart, 0);
    EXPECT_EQ(window.caption(Control::DeviceEndButton), "Device End=07FFF");
    EXPECT_EQ(window.caption(Control::VppButton), "Vpp = 12.75");
    // The status names the harness's PortBase, 0x378, written as four hex digits.
    EXPECT_EQ(window.status(), "The Quarnel was Found at 0378");
    EXPECT_GE(window.commandsEnded, 1);  // the window display ends the frame
    EXPECT_TRUE(window.boxes.empty());
}

// statusHistory.front() is the first status written. The device is still selected even though no
// programmer was found.
TEST_F(SelectDeviceTest, StatusSaysWhenTheProgrammerIsMissing) {
    session.link.ProgrammerFound = qlink::NotFound;
    select(22);
    EXPECT_EQ(window.statusHistory.front(), "The Quarnel was Not Found");
    EXPECT_EQ(session.device.FamilyCode, engine::Family::Eprom27256);
}

// Only the EPROM families 1 to 13 time their pulses in calibrated units.
TEST_F(SelectDeviceTest, DelayUnitIsTheProgramPulseOnlyForFamiliesUpTo14) {
    // Starting from 77 each time shows that every selection writes DelayUnit. Families 4, 13 and 9
    // take the harness's ProgramPulse of 160, while rows such as 89 (family 37) and 101 (family
    // 50) get 1.
    const struct {
        int number;
        uint16_t delayUnit;
    } cases[] = {{22, 160}, {20, 160}, {4, 160}, {36, 1}, {42, 1}, {101, 1}, {89, 1}};
    for (const auto& c : cases) {
        session.link.DelayUnit = 77;
        select(c.number);
        EXPECT_EQ(session.link.DelayUnit, c.delayUnit) << c.number;
    }
}

TEST_F(SelectDeviceTest, ShowsTheDevicesButtonsOnACommandPanelOfMatchingRows) {
    // Each case gives a device, the LargeButtons setting, which extra buttons should show and how
    // many rows the command panel gets. The row count is the same for either LargeButtons value,
    // and each Tag field mirrors its button's visibility as 1 or 0.
    const struct {
        int number;
        int largeButtons;
        bool erase, progId, protect;
        int rows;
    } cases[] = {
        {89, 0, false, true, true, 3},   {89, 1, false, true, true, 3},  {101, 0, true, false, false, 2},
        {101, 1, true, false, false, 2}, {86, 0, false, true, false, 2}, {22, 0, false, false, false, 1},
        {22, 1, false, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " large " << c.largeButtons);
        session.options.LargeButtons = c.largeButtons;
        select(c.number);
        EXPECT_EQ(window.visible(Control::EraseButton), c.erase);
        EXPECT_EQ(window.visible(Control::ProgIdButton), c.progId);
        EXPECT_EQ(window.visible(Control::ProtectButton), c.protect);
        EXPECT_EQ(window.rows(Control::CommandPanel), c.rows);
        EXPECT_EQ(session.device.EraseTag, c.erase ? 1 : 0);
        EXPECT_EQ(session.device.ProgIdTag, c.progId ? 1 : 0);
        EXPECT_EQ(session.device.ProtectTag, c.protect ? 1 : 0);
    }
}

// Extras from one device must not leak into the next: blank value, IdTop, the tags and address
// strobe are reset on every selection. SectorSize is written only for rows that carry one, so it
// keeps 256 after 22 is selected.
TEST_F(SelectDeviceTest, NextSelectionClearsThePreviousExtras) {
    select(28);  // CY27C256: blank is 0x00
    EXPECT_EQ(session.device.BlankValue, 0x00);
    select(89);  // 28C64B: ID area and protection
    EXPECT_EQ(session.device.BlankValue, 0xFF);
    EXPECT_EQ(session.device.IdTop, 0x3F);
    select(36);  // 27C010: address strobe
    EXPECT_TRUE(session.device.AddressStrobe);
    EXPECT_EQ(session.device.IdTop, 0);
    EXPECT_EQ(session.device.ProgIdTag, 0);
    EXPECT_EQ(session.device.ProtectTag, 0);
    select(183);  // W29C040: sector size 256
    EXPECT_FALSE(session.device.AddressStrobe);
    EXPECT_EQ(session.device.SectorSize, 256);
    select(22);  // not a sector part: the size is left as it was
    EXPECT_EQ(session.device.SectorSize, 256);
}

// Row 0 is the list's first header. Choosing it clears DeviceNumber, hides the list, opens one
// box, shows "No Device" and widens the image range to 0xFFFFF. Family and Vpp code stay those of
// the 28F010 selected before.
TEST_F(SelectDeviceTest, HeaderRowSelectsNoDeviceButKeepsFamilyAndVoltage) {
    select(101);  // 28F010
    window.boxes.clear();
    session.image.DeviceStart = 0x20;

    catalogue::ChooseDeviceRow(session, 0);  // "                Eprom's"

    EXPECT_EQ(session.device.DeviceNumber, 0);
    EXPECT_EQ(window.visible(Control::DeviceList), false);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "No Device Was Selected.");
    EXPECT_EQ(window.caption(Control::DeviceButton), "No Device");
    EXPECT_EQ(session.device.DeviceCaption, "No Device");
    EXPECT_EQ(session.image.DeviceEnd, 0xFFFFF);
    EXPECT_EQ(session.image.DeviceTop, 0xFFFFF);
    EXPECT_EQ(session.image.DeviceStart, 0);
    EXPECT_EQ(session.device.FamilyCode, engine::Family::IntelFlash12V);
    EXPECT_EQ(session.device.VppCode, 4);
    EXPECT_EQ(session.device.EraseTag, 0);  // the extras are reset all the same
    EXPECT_EQ(window.rows(Control::CommandPanel), 1);
}

TEST_F(SelectDeviceTest, ChoosingARowSelectsItsNumber) {
    // FindListRow turns the number into an index, because ChooseDeviceRow takes an index, not a
    // number.
    const int row = catalogue::FindListRow(107);
    ASSERT_GT(row, 0);
    catalogue::ChooseDeviceRow(session, row);
    EXPECT_EQ(session.device.DeviceNumber, 107);
    EXPECT_EQ(session.device.DeviceCaption, "Am29F400");
    EXPECT_EQ(session.device.FamilyCode, engine::Family::AmdFlashX16);

    // An index past the end of the list acts like a header row: DeviceNumber becomes 0 and the
    // caption "No Device".
    catalogue::ChooseDeviceRow(session, 5000);  // no such row: nothing was clicked
    EXPECT_EQ(session.device.DeviceNumber, 0);
    EXPECT_EQ(session.device.DeviceCaption, "No Device");
}

// For a number with no row, the previous device's family, Vpp code and caption are kept, along
// with the DeviceEnd the user edited. DeviceStart is reset to 0, DeviceTop follows DeviceEnd,
// DelayUnit becomes 1 and the extras are cleared, all without a box.
TEST_F(SelectDeviceTest, UnknownNumberKeepsTheDeviceButResetsTheExtras) {
    for (int number : {181, 212, 999, -3}) {
        SCOPED_TRACE(number);
        select(101);  // 28F010: erase button, family 50
        window.boxes.clear();
        session.image.DeviceStart = 0x40;
        session.image.DeviceEnd = 0x7FF;  // edited by the user after the selection
        session.link.DelayUnit = 77;

        select(number);

        EXPECT_EQ(session.device.FamilyCode, engine::Family::IntelFlash12V);
        EXPECT_EQ(session.device.VppCode, 4);
        EXPECT_EQ(session.device.DeviceCaption, "28F010");
        EXPECT_EQ(session.image.DeviceEnd, 0x7FF);
        EXPECT_EQ(session.image.DeviceTop, 0x7FF);
        EXPECT_EQ(session.image.DeviceStart, 0);
        EXPECT_EQ(session.link.DelayUnit, 1);
        EXPECT_EQ(session.device.EraseTag, 0);
        EXPECT_EQ(window.visible(Control::EraseButton), false);
        EXPECT_TRUE(window.boxes.empty());
    }
}

// An adapter part opens one empty box placed at the adapter picture. atBox shows the picture
// visible and the address panel hidden while the box was up. Once it closes, the picture is hidden
// and the panel shown again.
TEST_F(SelectDeviceTest, AdapterPictureStaysBesideItsBoxUntilClosed) {
    const struct {
        int number;
        Control picture;
        std::string_view text;
    } cases[] = {{76, Control::TallowPicture, catalogue::TallowPictureText()},
                 {62, Control::BriskPicture, catalogue::BriskPictureText()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        window.boxes.clear();
        window.atBox.clear();
        select(c.number);
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, "");
        EXPECT_EQ(window.boxes[0].at, platform::BoxPlace::AdapterPicture);
        EXPECT_EQ(window.caption(c.picture), c.text);
        EXPECT_EQ(window.atBox[0].at(c.picture), true);
        EXPECT_EQ(window.atBox[0].at(Control::AddressPanel), false);
        EXPECT_EQ(window.visible(c.picture), false);
        EXPECT_EQ(window.visible(Control::AddressPanel), true);
    }
}

// The Pin-1 and Quarnel II notes each open one box with no place given. Flash16Group visibility
// follows the x16 families, and atBox shows the group already in that state when the box opened.
// 104 shows the group but opens no box.
TEST_F(SelectDeviceTest, RowNotesShowTheirMessagesAndTheByteOrderGroup) {
    const struct {
        int number;
        const char* box;  // nullptr: no box
        bool flash16;
    } cases[] = {
        {107, "You Must Remove Pin #1 Of This Device From The Adapter Before Using, SOIC Device Only....",
         true},
        {93, "Only Supported on The Quarnel II", false},
        {98, "Only Supported on The Quarnel II", false},
        {104, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        window.boxes.clear();
        window.atBox.clear();
        window.setVisible(Control::Flash16Group, false);  // the list's opening hides it
        select(c.number);
        EXPECT_EQ(window.visible(Control::Flash16Group), c.flash16);
        if (c.box == nullptr) {
            EXPECT_TRUE(window.boxes.empty());
            continue;
        }
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, c.box);
        EXPECT_FALSE(window.boxes[0].at.has_value());
        EXPECT_EQ(window.atBox[0].at(Control::Flash16Group),
                  c.flash16 ? std::optional(true) : std::optional(false));
    }
}

TEST_F(SelectDeviceTest, ByteOrderFollowsTheCheckedRadioButton) {
    // Selecting 105 forces ByteOrder to 0 or 1: 0 stays 0 and any nonzero value, 7 included,
    // becomes 1.
    const struct { int before, after; } cases[] = {{0, 0}, {1, 1}, {7, 1}};
    for (const auto& c : cases) {
        session.engine.ByteOrder = c.before;
        select(105);
        EXPECT_EQ(session.engine.ByteOrder, c.after) << c.before;
    }
}

// Each picture text starts with its title between two "=" lines as long as the title. The
// instruction lines follow, then a drawing that must contain every listed label.
TEST(AdapterPictures, CarryTheirTitlesInstructionsAndLabels) {
    const struct {
        std::string_view text;
        const char* title;
        std::vector<const char*> lines;
        std::vector<const char*> labels;
    } pictures[] = {
        {catalogue::BriskPictureText(),
         "= BRISK - 40 PIN ADAPTER FOR THE QUARNEL =",
         {" You must use this Adapter for this Part #......", "",
          "Too use the Brisk on the Quarnel, insert the adapter in",
          "the Quarnels Zif socket as shown in the figure below."},
         {"40 Pin Zif", "Socket", "*--Pin 1", "74245", "BRISK", "QN Zif -->o", "The", "Quarnel", "Cable to",
          "Printer Port", "of Computer"}},
        {catalogue::TallowPictureText(),
         "= Tallow - 48 PIN ADAPTER FOR THE QUARNEL =",
         {" You must use this Adapter for this Part #......", "",
          "Too use the Tallow on the Quarnel, insert the adapter",
          "in the Quarnels Zif socket as shown in the figure",
          "below. Insert ALL PARTS to the Back End of the socket."},
         {"48 Pin Zif", "Socket", "Pin 1--*", "74245", "Tallow", "QN Zif -->o", "The", "Quarnel", "Cable to",
          "Printer Port", "of Computer"}},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.title);
        std::vector<std::string> lines;
        std::istringstream in{std::string(p.text)};
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // There must be more lines than the frame plus the instructions, so the drawing is not
        // empty and the indexed reads stay in range.
        ASSERT_GT(lines.size(), 3 + p.lines.size());
        const std::string frame(std::string_view(p.title).size(), '=');
        EXPECT_EQ(lines[0], frame);
        EXPECT_EQ(lines[1], p.title);
        EXPECT_EQ(lines[2], frame);
        for (std::size_t i = 0; i < p.lines.size(); ++i) EXPECT_EQ(lines[3 + i], p.lines[i]);
        // The drawing starts right after the first occurrence of the last instruction line, so
        // words in the instructions don't count as labels.
        const std::size_t afterText = p.text.find(p.lines.back()) + std::string_view(p.lines.back()).size();
        const std::string drawing(p.text.substr(afterText));
        for (const char* label : p.labels) EXPECT_NE(drawing.find(label), std::string::npos) << label;
        // Different first and last positions of "74245" show that it appears at least twice.
        EXPECT_NE(drawing.find("74245"), drawing.rfind("74245"));            // two buffer chips
        // Every line, drawing included, must be at most 64 characters wide.
        for (const auto& line : lines) EXPECT_LE(line.size(), 64u) << line;  // fits the memo
    }
}

}  // namespace
}  // namespace catalogue_tests
