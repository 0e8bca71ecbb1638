// The failure paths on the simulator: marked locations, a noisy line, Quit, a part that is
// not wired or stops answering, reads past a part's real status memory.

#include <gtest/gtest.h>

#include <algorithm>

#include "wire/ds250x_commands.h"
#include "wire/wire_frame.h"
#include "wire/wire_text.h"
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
    // Added at the end, in the order found.
    EXPECT_EQ(rig.view.shared.log,
              (std::vector<std::string>{"0003 EXPECTED-12 FOUND-FF", "07FF EXPECTED-00 FOUND-FF"}));
}

TEST(WireFaults, AnOccasionallyNoisyLineStillProgramsEveryByteThroughRetries) {
    SimRig rig("DS2502", sim::OneWireFaults{.noisyEvery = 60});
    for (int a = 0; a <= 0x7F; ++a) rig.image.Buffer[static_cast<size_t>(a)] = static_cast<uint8_t>(a);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Programmed O.K...");
    const std::vector<uint8_t> wanted(rig.image.Buffer.begin(), rig.image.Buffer.begin() + 0x80);
    EXPECT_EQ(rig.data(), wanted);
    // The presence check, the status memory, the four data pages read before the first pulse,
    // one transaction a byte, and those again whose CRC or read-back came spoiled.
    EXPECT_GT(rig.slave->resets(), 1u + 1u + 4u + 0x80u);
}

// With noise on the line a spoiled byte can look like the byte a check wants (7F with bit 7
// flipped reads FF): only a page that came with its CRC counts, so a part that does not hold
// what the check wants never passes it, however noisy the line.
TEST(WireFaults, NoiseNeverMakesWrongContentsPass) {
    for (uint32_t noisy : {1u, 2u, 3u, 4u, 8u, 40u, 120u}) {
        SCOPED_TRACE("noisy=" + std::to_string(noisy));
        {
            SimRig rig("DS2502", sim::OneWireFaults{.noisyEvery = noisy});
            std::fill(rig.slave->contents().begin(), rig.slave->contents().end(), 0x7F);
            wire::BlankCheckClick(rig.session);
            EXPECT_EQ(rig.status(), "Device is NOT Erased....");
            std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0xFF);
            wire::CompareClick(rig.session);
            EXPECT_EQ(rig.status(), "Device CAN NOT be Reprogrammed....");
        }
        {
            SimRig rig("DS2505", sim::OneWireFaults{.noisyEvery = noisy});
            std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0xFE);
            wire::VerifyClick(rig.session);
            EXPECT_EQ(rig.status(), "Device Did Not Verify to Buffer....");
            EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
        }
    }
}

// A line that spoils only now and then: every page is read again until its CRC matches, and
// the right contents pass.
TEST(WireFaults, PagesSpoiledNowAndThenAreReadAgainUntilTheirCrcMatches) {
    for (auto [part, pages] : {std::pair{"DS2502", 4u}, std::pair{"DS2506", 256u}}) {
        SimRig rig(part, sim::OneWireFaults{.noisyEvery = 120});
        std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0xFF);
        wire::BlankCheckClick(rig.session);
        EXPECT_EQ(rig.status(), "Device is Erased....") << part;
        wire::VerifyClick(rig.session);
        EXPECT_EQ(rig.status(), "Device Verify to Buffer....") << part;
        wire::MoveClick(rig.session);
        EXPECT_EQ(rig.status(), "Device Moved to Buffer...") << part;
        // Three commands, each a presence check and one read a page, and the reads again.
        EXPECT_GT(rig.slave->resets(), 3 * (1 + pages)) << part;
    }
}

TEST(WireFaults, ALineThatSpoilsEveryByteRefusesToProgramBeforeAnyPulse) {
    SimRig rig("DS2506", sim::OneWireFaults{.noisyEvery = 1});
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    wire::ProgramClick(rig.session);
    // The status memory never reads with its CRC, so nothing says which pages may be written.
    EXPECT_EQ(rig.status(), "*** ERROR *** Invalid Read..");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
    EXPECT_EQ(rig.slave->programPulses(), 0u);
    EXPECT_EQ(rig.data(), std::vector<uint8_t>(0x2000, 0xFF));
}

TEST(WireFaults, AByteThatWillNotProgramFailsWithItsAddressAndItsBytes) {
    SimRig rig("DS2502");
    sim::CellFaults dead;
    dead.dead = {0x21};
    rig.slave->setFaults(dead);
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Did Not Programmed...");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
    EXPECT_EQ(rig.view.shared.log, (std::vector<std::string>{"0021 EXPECTED-00 FOUND-FF",
                                                             "Stopped at 0021 with 33 bytes programmed"}));
    EXPECT_EQ(rig.view.shared.visible(Control::Log), true);
    // Twenty attempts at 0021, then the run stops there.
    EXPECT_EQ(rig.slave->programPulses(), 0x21u + 20u);
    EXPECT_EQ(rig.data()[0x20], 0x00);
    EXPECT_EQ(rig.data()[0x22], 0xFF);
}

// Programming only burns ones to zeros: an image that needs a burnt 0 back to 1 anywhere is
// refused before the first pulse, every such byte listed and the first named, on every part.
TEST(WireFaults, AnImageThatNeedsABurntZeroBackToOneLeavesThePartUntouched) {
    for (const wire::DeviceType& type : wire::DeviceTypes) {
        SCOPED_TRACE(std::string(type.name));
        SimRig rig(std::string(type.name).c_str());
        const auto last = static_cast<size_t>(type.deviceEnd);
        rig.slave->contents()[0x10] = 0x00;  // already burnt as the image wants
        rig.slave->contents()[0x60] = 0x0F;
        rig.slave->contents()[last] = 0x00;
        const std::vector<uint8_t> before = rig.data();
        std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
        rig.image.Buffer[0x60] = 0x1F;
        rig.image.Buffer[last] = 0x01;
        wire::ProgramClick(rig.session);
        EXPECT_EQ(rig.status(), "*** ERROR *** 0060 Needs a 0 Back to 1: Nothing Programmed...");
        EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
        EXPECT_EQ(rig.view.shared.log,
                  (std::vector<std::string>{"0060 EXPECTED-1F FOUND-0F",
                                            wire::Hex(last, 4) + " EXPECTED-01 FOUND-00"}));
        EXPECT_EQ(rig.slave->programPulses(), 0u);
        EXPECT_EQ(rig.data(), before);
    }
}

// Bytes the part already holds get no pulse: every FF of the image and every byte that was
// programmed before, so a second run of the same image burns nothing.
TEST(WireFaults, BytesThatAlreadyHoldTheirValueTakeNoPulse) {
    SimRig rig("DS2505");
    for (int a = 0; a <= 0x7FF; ++a)
        rig.image.Buffer[static_cast<size_t>(a)] = a % 3 == 0 ? 0xFF : static_cast<uint8_t>(a);
    for (int a = 0; a < 0x100; ++a)
        rig.slave->contents()[static_cast<size_t>(a)] = rig.image.Buffer[static_cast<size_t>(a)];
    uint32_t differing = 0;
    for (int a = 0; a <= 0x7FF; ++a)
        if (rig.slave->contents()[static_cast<size_t>(a)] != rig.image.Buffer[static_cast<size_t>(a)])
            ++differing;
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Programmed O.K...");
    EXPECT_EQ(rig.slave->programPulses(), differing);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Programmed O.K...");
    EXPECT_EQ(rig.slave->programPulses(), differing);
}

// A part pulled out mid-run: the run stops, says the part is gone, and names the address it
// reached and how many bytes it burnt, which is what the part now holds.
TEST(WireFaults, APartRemovedMidRunNamesWhereItStoppedAndWhatWasBurnt) {
    for (uint32_t resets : {12u, 40u, 100u}) {
        SimRig rig("DS2502", sim::OneWireFaults{.answersResets = resets});
        std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
        wire::ProgramClick(rig.session);
        const std::vector<uint8_t> held = rig.data();
        const auto burnt = static_cast<size_t>(std::count(held.begin(), held.end(), 0x00));
        ASSERT_GT(burnt, 0u);
        ASSERT_LT(burnt, held.size());
        EXPECT_EQ(rig.status(), wire::NotPresentText);
        EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
        EXPECT_EQ(rig.view.shared.log,
                  std::vector<std::string>{"Stopped at " + wire::Hex(burnt, 4) + " with " +
                                           std::to_string(burnt) + " bytes programmed"});
        EXPECT_EQ(rig.slave->programPulses(), burnt);
    }
}

TEST(WireFaults, MoveStopsAtAPageThatNeverReadsWithItsCrc) {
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
    // The presence check, then the pages from 0000 to the one at 0100, each read once.
    EXPECT_EQ(rig.slave->resets() - before, 1u + 9u);
}

TEST(WireFaults, NoPartWiredSaysSoAfterACalibrationThatNeedsNoPart) {
    SimRig rig("DS2502", {}, /*wired=*/false);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.session.state.WireTimer, 1000);  // 1 µs a port access
    ASSERT_FALSE(rig.view.shared.boxes.empty());
    EXPECT_EQ(rig.view.shared.boxes.back().text, "*** Device Not Present... ***");
    EXPECT_NE(rig.status(), "Device Programmed O.K...");
}

TEST(WireFaults, APartPulledOutMidRunEndsTheScanWithAClearText) {
    SimRig rig("DS2505");
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    // Each command: the presence check and four transactions answered, then the part is gone.
    for (auto click : {wire::BlankCheckClick, wire::MoveClick, wire::StatusClick, wire::ProgramClick}) {
        rig.slave->setConnected(true);
        rig.slave->setLineFaults({.answersResets = rig.slave->resets() + 1 + 4});
        click(rig.session);
        EXPECT_EQ(rig.status(), "*** Device Not Present... ***");
        EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
    }
    EXPECT_TRUE(rig.view.shared.log.empty());  // the blank check took no pulled-up FF for blank
    // The program stopped while it read the status memory: not one pulse into nothing.
    EXPECT_EQ(rig.slave->programPulses(), 0u);
    EXPECT_EQ(rig.data(), std::vector<uint8_t>(0x800, 0xFF));
    // The move stored the four pages it proved, and nothing after them.
    EXPECT_EQ(rig.image.Buffer[0x7F], 0xFF);
    EXPECT_EQ(rig.image.Buffer[0x80], 0x00);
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

struct RefusalCase {
    const char* part;
    uint32_t statusAddress;
    uint8_t statusByte;
    std::string status;
    std::string line;
};

// A page the status memory write-protects or redirects, which the buffer would change: the run
// is refused before the first pulse, naming the page.
TEST(WireFaults, AProtectedOrRedirectedPageIsRefusedBeforeAnyPulse) {
    // clang-format off
    const std::vector<RefusalCase> cases = {
        {"DS2502", 0x00, 0xFD, "*** ERROR *** Page 01 is Write Protected...", "Page 01 0020-003F Write Protected"},
        {"DS2502", 0x03, 0xFA, "*** ERROR *** Page 02 is Redirected...", "Page 02 0040-005F Redirected to Page 05"},
        {"DS2506", 0x1F, 0x7F, "*** ERROR *** Page FF is Write Protected...", "Page FF 1FE0-1FFF Write Protected"},
        {"DS2505", 0x102, 0xFA, "*** ERROR *** Page 02 is Redirected...", "Page 02 0040-005F Redirected to Page 05"},
    };
    // clang-format on
    for (const RefusalCase& c : cases) {
        SimRig rig(c.part);
        rig.slave->status()[c.statusAddress] = c.statusByte;
        std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
        wire::ProgramClick(rig.session);
        EXPECT_EQ(rig.status(), c.status) << c.part;
        EXPECT_EQ(rig.view.shared.log, std::vector<std::string>{c.line}) << c.part;
        EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
        EXPECT_EQ(rig.slave->programPulses(), 0u) << c.part;
        EXPECT_EQ(rig.data(), std::vector<uint8_t>(rig.data().size(), 0xFF)) << c.part;
    }
}

// A protected page that already holds the buffer's bytes needs nothing: the run goes on and
// every read-back proves it.
TEST(WireFaults, AProtectedPageHoldingTheBufferAlreadyIsProgrammedAround) {
    SimRig rig("DS2502");
    rig.slave->status()[0] = 0xFD;  // page 1 (0x20..0x3F) locked, blank
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
    std::fill(rig.image.Buffer.begin() + 0x20, rig.image.Buffer.begin() + 0x40, 0xFF);
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Programmed O.K...");
    const std::vector<uint8_t> wanted(rig.image.Buffer.begin(), rig.image.Buffer.begin() + 0x80);
    EXPECT_EQ(rig.data(), wanted);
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

TEST(WireFaults, TheStatusOfAPartOfAnotherTypeIsNotTaken) {
    // DS2506 chosen, DS2502 wired.
    SimRig rig("DS2502");
    wire::DeviceClick(rig.session);
    wire::DeviceTypeClick(rig.session, 2);
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x11);
    wire::StatusClick(rig.session);
    // Read as a DS2506, the DS2502's stream (its CRC8 of AA 00 00 first) never matches a
    // CRC-16: nothing unproven is taken for status bytes.
    EXPECT_EQ(rig.status(), "*** ERROR *** Invalid Read..");
    EXPECT_EQ(rig.image.Buffer[0x2000], 0x11);
}

}  // namespace
