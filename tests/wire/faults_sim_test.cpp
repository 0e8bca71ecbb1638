// The failure paths on the simulator: marked locations, a noisy line, Quit, a part that is
// not wired or stops answering, reads past a part's real status memory.

#include <gtest/gtest.h>

#include "wire/ds250x_commands.h"
#include "wire/wire_frame.h"
#include "wire_rig.h"

namespace {

using platform::Control;
using wire_test::SimRig;

TEST(WireFaults, BlankCheckListsTheProgrammedLocation) {
    SimRig rig("DS2502");
    rig.slave->contents()[0x10] = 0x7E;
    wire::BlankCheckClick(rig.session);
    EXPECT_EQ(rig.status(), "Device is NOT Erased....");
    EXPECT_EQ(rig.view.shared.log, std::vector<std::string>{"0010 EXPECTED-FF FOUND-7E"});
    EXPECT_EQ(rig.view.shared.visible(Control::Log), true);
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
}

TEST(WireFaults, VerifyListsEachDifferenceAndGoesOn) {
    SimRig rig("DS2505");
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0xFF);
    rig.image.Buffer[0x003] = 0x12;
    rig.image.Buffer[0x7FF] = 0x00;
    wire::VerifyClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Did Not Verify to Buffer....");
    // Newest on top.
    EXPECT_EQ(rig.view.shared.log,
              (std::vector<std::string>{"07FF EXPECTED-00 FOUND-FF", "0003 EXPECTED-12 FOUND-FF"}));
}

TEST(WireFaults, AnOccasionallyNoisyLineStillProgramsEveryByteThroughRetries) {
    SimRig rig("DS2502", sim::OneWireFaults{.noisyEvery = 3});
    for (int a = 0; a <= 0x7F; ++a) rig.image.Buffer[static_cast<size_t>(a)] = static_cast<uint8_t>(a);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Programmed O.K...");
    const std::vector<uint8_t> wanted(rig.image.Buffer.begin(), rig.image.Buffer.begin() + 0x80);
    EXPECT_EQ(rig.data(), wanted);
    EXPECT_GT(rig.slave->resets(), 0x80u + 40u);  // the spoiled CRCs were sent again
}

TEST(WireFaults, ALineThatSpoilsEveryCrcStopsAfterTwentyAttempts) {
    SimRig rig("DS2506", sim::OneWireFaults{.noisyEvery = 1});
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Did Not Programmed...");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
    // The calibration's answered reset, the presence check, then twenty attempts at 0000.
    EXPECT_EQ(rig.slave->resets(), 1u + 1u + 20u);
    EXPECT_EQ(rig.slave->programPulses(), 0u);
    EXPECT_EQ(rig.data(), std::vector<uint8_t>(0x2000, 0xFF));
}

TEST(WireFaults, MoveStopsAtALocationThatNeverReadsTheSameTwice) {
    SimRig rig("DS2502", sim::OneWireFaults{.noisyEvery = 1});
    wire::MoveClick(rig.session);
    EXPECT_EQ(rig.status(), "*** ERROR *** Invalid Read....");
    EXPECT_EQ(rig.view.texts[wire::WireText::MoveLine], "No File Loaded...");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
}

TEST(WireFaults, QuitDuringVerifyStopsAfterTheLocationInWork) {
    SimRig rig("DS2506");
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0xFF);
    int transactions = 0;
    rig.view.shared.onMessages = [&] {
        // SendCommandAddress shows the address in work on the Quit button before it lets the
        // window take its messages: the click lands during the transaction of 0x0100.
        if (rig.view.shared.caption(Control::ProgressButton) == "&Quit = 0100" && transactions++ == 0)
            wire::QuitClick(rig.session);
    };
    const uint32_t before = rig.slave->resets();
    wire::VerifyClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Verify to Buffer....");
    // Locations 0..0x100, each read once, after the calibration's answered reset (shorter lows
    // are no reset to the part) and the presence check.
    EXPECT_EQ(rig.slave->resets() - before, 1u + 1u + 0x101u);
}

TEST(WireFaults, NoPartWiredCalibratesToOneThousandAndSaysSo) {
    SimRig rig("DS2502", {}, /*wired=*/false);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.session.state.WireTimer, 1000);
    ASSERT_FALSE(rig.view.shared.boxes.empty());
    EXPECT_EQ(rig.view.shared.boxes.back().text, "*** Device Not Present... ***");
    EXPECT_NE(rig.status(), "Device Programmed O.K...");
}

TEST(WireFaults, APartPulledOutMidRunEndsTheScanWithAClearText) {
    // Answers the calibration, the presence check and four transactions, then is gone.
    SimRig rig("DS2505", sim::OneWireFaults{.answersResets = 1 + 1 + 4});
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    for (auto click : {wire::BlankCheckClick, wire::MoveClick, wire::StatusClick, wire::ProgramClick}) {
        rig.slave->setConnected(true);
        rig.slave->setLineFaults({.answersResets = rig.slave->resets() + 1 + 4});
        click(rig.session);
        EXPECT_EQ(rig.status(), "*** Device Not Present... ***");
        EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
    }
    EXPECT_TRUE(rig.view.shared.log.empty());  // the blank check took no pulled-up FF for blank
    // The program stopped at the first transaction without presence: no pulse into nothing.
    // (The move before it had put the FF it read at 0 and 1 into the buffer.)
    std::vector<uint8_t> expected(0x800, 0xFF);
    std::copy(rig.image.Buffer.begin(), rig.image.Buffer.begin() + 4, expected.begin());
    EXPECT_EQ(expected[3], 0x00);
    EXPECT_EQ(rig.data(), expected);
}

TEST(WireFaults, StatusAddressesAPartDoesNotHaveReadAsOnes) {
    SimRig rig("DS2505");
    auto status = rig.slave->status();
    status[0x07] = 0x00;
    status[0x100] = 0xFE;
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    wire::StatusClick(rig.session);
    EXPECT_EQ(rig.status(), "Status Bytes have been Moved to Buffer...");
    const size_t base = 0x800;
    EXPECT_EQ(rig.image.Buffer[base + 0x07], 0x00);
    EXPECT_EQ(rig.image.Buffer[base + 0x08], 0xFF);  // between the implemented ranges
    EXPECT_EQ(rig.image.Buffer[base + 0x100], 0xFE);
    EXPECT_EQ(rig.image.Buffer[base + 0x13F], 0xFF);
    EXPECT_EQ(rig.image.Buffer[base + 0x140], 0x00);  // the ROM's place, untouched
}

TEST(WireFaults, WriteProtectedPagesKeepTheirContents) {
    SimRig rig("DS2502");
    rig.slave->status()[0] = 0xFD;  // page 1 (0x20..0x3F) locked
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Programmed O.K...");  // the CRCs matched; only a verify tells
    wire::VerifyClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Did Not Verify to Buffer....");
    EXPECT_EQ(rig.view.shared.log.size(), 32u);
    EXPECT_EQ(rig.data()[0x1F], 0x00);
    EXPECT_EQ(rig.data()[0x20], 0xFF);
}

}  // namespace

namespace {

TEST(WireFaults, ASpoiledRomIsReportedAndStillStored) {
    SimRig rig("DS2502", sim::OneWireFaults{.noisyEvery = 1});
    wire::SerialNumClick(rig.session);
    EXPECT_EQ(rig.status(), "*** ERROR *** Invalid Serial #...");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
    const auto& rom = rig.slave->rom();
    EXPECT_FALSE(std::equal(rom.begin(), rom.end(), rig.image.Buffer.begin() + 0x88));
}

TEST(WireFaults, CompareAcceptsOnlyBitsThatCanStillBeCleared) {
    struct Case {
        uint8_t wanted, held;
        bool reprogrammable;
    };
    for (const Case& c :
         {Case{0x0F, 0x1F, true}, Case{0x1F, 0x0F, false}, Case{0x00, 0x00, true}, Case{0xFF, 0xFE, false}}) {
        SimRig rig("DS2502");
        std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0xFF);
        rig.image.Buffer[0x40] = c.wanted;
        rig.slave->contents()[0x40] = c.held;
        wire::CompareClick(rig.session);
        EXPECT_EQ(rig.status(),
                  c.reprogrammable ? "Device Can be Reprogrammed...." : "Device CAN NOT be Reprogrammed....")
            << int(c.wanted) << " over " << int(c.held);
        EXPECT_TRUE(rig.view.shared.log.empty());  // compare marks, it lists nothing
    }
}

}  // namespace

namespace {

TEST(WireFaults, StatusReadsPastASmallerPartsStatusMemoryEndWithinTheLayout) {
    // DS2506 chosen, DS2502 wired: addresses 8..1FF are past the part's 8 status bytes.
    SimRig rig("DS2502");
    wire::DeviceClick(rig.session);
    wire::DeviceTypeClick(rig.session, 2);
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x11);
    wire::StatusClick(rig.session);
    EXPECT_EQ(rig.status(), "Status Bytes have been Moved to Buffer...");
    // Read as a DS2506, the DS2502's CRC8 of AA 00 00 comes first and is taken for status byte 0.
    EXPECT_EQ(rig.image.Buffer[0x2000], 0x9C);
    EXPECT_EQ(rig.image.Buffer[0x21FF + 1], 0x11);  // the ROM's place and beyond untouched
    EXPECT_EQ(rig.image.Buffer[0x1FFF], 0x11);
}

}  // namespace
