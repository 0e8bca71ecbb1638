/*
 * Tests quarnbatch's device table and what choosing a device from it does to a session. The table
 * is checked against the device list number by number: the caption, end, strobe and blank value
 * always match, and the family, Vpp and sector size match too except for numbers 96 to 98. Numbers
 * with no row are checked to be unknown. SelectBatchDevice is then run on a Batch-variant
 * CatalogueHarness session. The tests check that it fills the device and image fields and the
 * device button caption, clamps the buffer start, resets flags a previous row set, and handles 0
 * and unknown numbers without a message box.
 */
#include "catalogue/batch_table.h"

#include <gtest/gtest.h>

#include "catalogue/device_list.h"
#include "catalogue_fixture.h"

namespace catalogue_tests {
namespace {

using platform::Control;

TEST(BatchTable, DiffersFromTheListOnlyWhereItShould) {
    // Lists the only three numbers whose family, Vpp code and sector size may differ from the
    // device list, with the batch values each must have.
    const struct {
        int number;
        int family;
        int vpp;
        int sector;
    } differing[] = {
        {96, 16, 4, 0},
        {97, 17, 4, 0},
        {98, 18, 4, 0},
    };
    for (const auto& d : differing) {
        SCOPED_TRACE(d.number);
        const auto device = catalogue::FindBatchDevice(d.number);
        ASSERT_TRUE(device.has_value());
        // engine::Code turns the family into its number, so the table can be compared with plain
        // integers.
        EXPECT_EQ(engine::Code(device->FamilyCode), d.family);
        EXPECT_EQ(device->VppCode, d.vpp);
        EXPECT_EQ(device->SectorSize, d.sector);
    }
    // Neighbours keep quarndesk's values.
    EXPECT_EQ(catalogue::FindBatchDevice(95)->VppCode, 4);
    EXPECT_EQ(catalogue::FindBatchDevice(128)->FamilyCode, engine::Family::SectorFlash);
    EXPECT_EQ(catalogue::FindBatchDevice(128)->SectorSize, 128);
    EXPECT_EQ(catalogue::FindBatchDevice(135)->FamilyCode, engine::Family::JedecFlash5555);
}

TEST(BatchTable, KnowsNumbers1To201ExceptWhereTheListHasNoRow) {
    // Covers zero, a negative number, numbers past 201 and 181, a gap inside the range.
    for (int number : {0, 181, 202, 205, 210, 211, 300, -1}) {
        EXPECT_FALSE(catalogue::FindBatchDevice(number).has_value()) << number;
    }
    int known = 0;
    for (int number = 1; number <= 201; ++number) {
        const auto device = catalogue::FindBatchDevice(number);
        if (!device) continue;
        ++known;
        const auto* row = catalogue::FindDevice(number);
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(number);
        EXPECT_EQ(device->Caption, row->Caption);
        EXPECT_EQ(device->DeviceEnd, row->DeviceEnd);
        EXPECT_EQ(device->AddressStrobe, row->AddressStrobe);
        EXPECT_EQ(device->BlankValue, row->BlankValue);
        // Only the family, Vpp and sector size of 96 to 98 are let differ; caption, end, strobe
        // and blank value must match for every known number.
        const bool differs = number >= 96 && number <= 98;
        if (!differs) {
            EXPECT_EQ(device->FamilyCode, row->FamilyCode);
            EXPECT_EQ(device->VppCode, row->VppCode);
            EXPECT_EQ(device->SectorSize, row->SectorSize);
        }
    }
    // 200 known numbers out of 1 to 201 means exactly one number in the range has no row.
    EXPECT_EQ(known, 200);
}

class SelectBatchDeviceTest : public ::testing::Test, public CatalogueHarness {
protected:
    SelectBatchDeviceTest() : CatalogueHarness(qlink::Variant::Batch) {}
    // SelectBatchDevice takes the number from the session, so it is stored there before the call.
    void select(int number) {
        session.device.DeviceNumber = number;
        catalogue::SelectBatchDevice(session);
    }
};

// The old device start of 0x100 goes back to 0, and the device end and top both become the part's
// last address, 0x7FFF.
TEST_F(SelectBatchDeviceTest, NumberSelectsTheDevice) {
    session.image.DeviceStart = 0x100;
    select(22);
    EXPECT_EQ(session.device.DeviceCaption, "27C256");
    EXPECT_EQ(window.caption(Control::DeviceButton), "27C256");
    EXPECT_EQ(session.device.FamilyCode, engine::Family::Eprom27256);
    EXPECT_EQ(session.image.DeviceEnd, 0x7FFF);
    EXPECT_EQ(session.image.DeviceTop, 0x7FFF);
    EXPECT_EQ(session.image.DeviceStart, 0);
    EXPECT_EQ(session.device.VppCode, 6);
    EXPECT_EQ(session.link.DelayUnit, 160);
    EXPECT_TRUE(window.boxes.empty());
}

// Zero gives "No Device" with the whole 0xFFFFF window and no family, and raises no message box.
TEST_F(SelectBatchDeviceTest, ZeroSelectsNoDeviceWithoutABox) {
    select(22);
    select(0);
    EXPECT_EQ(session.device.DeviceCaption, "No Device");
    EXPECT_EQ(session.image.DeviceEnd, 0xFFFFF);
    EXPECT_EQ(session.image.DeviceTop, 0xFFFFF);
    EXPECT_EQ(session.device.FamilyCode, engine::Family::None);
    EXPECT_TRUE(window.boxes.empty());
}

// A number without a row stays in the Device box's Tag, which is the FamilyCode: the previous
// part's window and name stay, under a family code no table knows.
TEST_F(SelectBatchDeviceTest, NumberWithoutARowStaysAsTheFamilyCode) {
    // 27C256 is chosen first, so what is checked below is what stays from it after choosing 205.
    select(22);
    select(205);
    EXPECT_EQ(engine::Code(session.device.FamilyCode), 205);
    EXPECT_EQ(session.device.DeviceCaption, "27C256");
    EXPECT_EQ(session.image.DeviceEnd, 0x7FFF);
    EXPECT_EQ(session.device.VppCode, 6);
    // The delay unit falls from the 27C256's 160 to 1 even though the caption, end and Vpp stay.
    EXPECT_EQ(session.link.DelayUnit, 1);
}

TEST_F(SelectBatchDeviceTest, RunsTheBatchDifferencesAndResetsTheRowFlags) {
    select(28);  // CY27C256
    EXPECT_EQ(session.device.BlankValue, 0x00);
    select(36);  // 27C010
    EXPECT_EQ(session.device.BlankValue, 0xFF);
    EXPECT_TRUE(session.device.AddressStrobe);

    // A leftover sector size of 64 must be replaced by the row's 128.
    session.device.SectorSize = 64;
    select(130);  // AT29BV010, a sector-write part as in quarndesk
    // The 27C010 before it set the address strobe; choosing this row clears it again.
    EXPECT_FALSE(session.device.AddressStrobe);
    EXPECT_EQ(session.device.FamilyCode, engine::Family::SectorFlash);
    EXPECT_EQ(session.device.SectorSize, 128);

    select(97);  // 27E512 on the 12 V code
    EXPECT_EQ(session.device.VppCode, 4);
    EXPECT_EQ(session.device.VppCaption, "Vpp = 12");
}

TEST_F(SelectBatchDeviceTest, ClampsTheWindowButLeavesTheCaptionsToTheProgram) {
    // 0x200000 lies past 0xFFFFF, so choosing a device pulls the buffer start back to 0xFFFFF.
    session.image.BufferStart = 0x200000;
    select(22);
    EXPECT_EQ(session.image.BufferStart, 0xFFFFF);
    // The end caption stays empty, and no command-ended call is made: choosing a device leaves
    // both to the program.
    EXPECT_EQ(window.caption(Control::DeviceEndButton), "");
    EXPECT_EQ(window.commandsEnded, 0);
}

}  // namespace
}  // namespace catalogue_tests
