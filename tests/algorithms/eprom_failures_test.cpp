// What users meet when programming does not go to plan, on the simulated programmer: bits that
// cannot come back, cells that never take, an unpowered programmer, a chip turned round, Quit,
// identification, and a 16-bit image split over two chips.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "algorithms/device_commands.h"
#include "algorithms/eprom_program.h"
#include "algorithms/identify_device.h"
#include "algorithms/program_device.h"
#include "engine/command_frame.h"
#include "support/sim_bench.h"

namespace {

using testing_support::SimBench;

constexpr int Dev27C256 = 22;

// A 27C256 session with the buffer holding `fill` over the whole chip, ready to program.
void LoadBuffer(SimBench& bench, uint8_t fill) {
    auto& image = bench.session->image;
    std::fill(image.Buffer.begin(), image.Buffer.begin() + 0x8000, fill);
    image.BufferLoaded = 1;
}

int Count(const std::vector<std::string>& v, const std::string& text) {
    return static_cast<int>(std::count(v.begin(), v.end(), text));
}

TEST(EpromFailures, ABitThatMustComeBackToOneFailsAfterOnePulse) {
    SimBench bench("27C256", {{"sim-fault", "stuck=10:01"}});
    bench.select(Dev27C256);
    LoadBuffer(bench, 0x01);
    algorithms::ProgramCommand(*bench.session);
    EXPECT_EQ(bench.window.status(), "Device DID NOT Program....");
    EXPECT_EQ(bench.session->link.FailureMarker, 1);
    ASSERT_FALSE(bench.window.boxes.empty());
    EXPECT_EQ(bench.window.boxes.back().text, "Device DID NOT Program....");
    EXPECT_EQ(Count(bench.window.statusHistory, "Verifying Device to Buffer...."), 0)
        << "no verify after a failure";
    ASSERT_FALSE(bench.window.log.empty());
    EXPECT_EQ(bench.window.log.front(), "Program failed at 00010: expected 01, found 00");
    EXPECT_EQ(bench.window.visible(platform::Control::Log), true);
    const auto chip = bench.chip();
    EXPECT_TRUE(std::all_of(chip.begin(), chip.begin() + 0x10, [](uint8_t b) { return b == 0x01; }));
    EXPECT_TRUE(std::all_of(chip.begin() + 0x11, chip.end(), [](uint8_t b) { return b == 0xFF; }))
        << "locations after the failure are not written";
}

TEST(EpromFailures, ACellThatNeverProgramsEndsTheRunThere) {
    SimBench bench("27C256", {{"sim-fault", "dead=20"}});
    bench.select(Dev27C256);
    LoadBuffer(bench, 0x5A);
    algorithms::ProgramCommand(*bench.session);
    EXPECT_EQ(bench.window.status(), "Device DID NOT Program....");
    const auto chip = bench.chip();
    EXPECT_EQ(chip[0x1F], 0x5A);
    EXPECT_EQ(chip[0x20], 0xFF);
    EXPECT_EQ(chip[0x21], 0xFF);
}

TEST(EpromFailures, AWeakCellTakesLongerPulsesAndStillPrograms) {
    SimBench bench("27C256", {{"sim-fault", "weak=30:8"}});
    bench.select(Dev27C256);
    LoadBuffer(bench, 0x00);
    algorithms::ProgramCommand(*bench.session);
    EXPECT_EQ(bench.window.status(), "Device Verified to Buffer....");
    EXPECT_EQ(bench.chip()[0x30], 0x00);
}

TEST(EpromFailures, WithThePowerPackOffTheProgrammerIsNotFound) {
    SimBench bench("27C256", {{"sim-fault", "power-off"}});
    EXPECT_EQ(bench.session->link.ProgrammerFound, qlink::NotFound);
    ASSERT_EQ(bench.window.boxes.size(), 1u);
    EXPECT_NE(bench.window.boxes[0].text.find("..Make Sure Your Power Pack is Plugged In.."),
              std::string::npos);
}

TEST(EpromFailures, APartInsertedBackwardsFailsTheSocketCheckAndIsLeftAlone) {
    SimBench bench("27C256", {{"sim-fault", "backwards"}});
    bench.select(Dev27C256);
    LoadBuffer(bench, 0x00);
    algorithms::ProgramCommand(*bench.session);
    ASSERT_FALSE(bench.window.boxes.empty());
    EXPECT_EQ(bench.window.boxes.back().text, "The Device is NOT in the socket Properly");
    EXPECT_EQ(Count(bench.window.statusHistory, "Programming Device from Buffer...."), 0);
    const auto chip = bench.chip();
    EXPECT_TRUE(std::all_of(chip.begin(), chip.end(), [](uint8_t b) { return b == 0xFF; }));
}

// With no chip driving the data bus the read-back after a pulse sees the byte the programmer
// drove: an empty socket, or a 27C256 under the 27C32's states (which never enable it), must not
// be reported as programmed, in quarndesk's path or quarnbatch's.
TEST(EpromFailures, NoChipDrivingTheBusIsNoProgrammedChip) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> options;
        int device;
    };
    const Case cases[] = {{"empty socket", {{"sim-fault", "empty"}}, Dev27C256},
                          {"27C256 chosen as a 27C32", {}, 7}};
    for (const auto& c : cases) {
        for (const auto variant : {qlink::Variant::Desk, qlink::Variant::Batch}) {
            SCOPED_TRACE(std::string(c.what) + (variant == qlink::Variant::Batch ? " (quarnbatch)" : ""));
            SimBench bench("27C256", c.options, variant);
            bench.select(c.device);
            LoadBuffer(bench, 0x12);
            auto& s = *bench.session;
            s.options.DevProgram = 0;
            algorithms::ProgramDevice(s);
            EXPECT_EQ(s.engine.CheckPassed, 0);
            EXPECT_EQ(s.options.DevProgram, 0);
            EXPECT_EQ(
                std::count(bench.window.log.begin(), bench.window.log.end(), algorithms::NoChipAnswersText),
                1);
            const auto chip = bench.chip();
            EXPECT_TRUE(std::all_of(chip.begin(), chip.end(), [](uint8_t b) { return b == 0xFF; }));
        }
    }
}

// A stop is a failure: the chip holds only part of the buffer, so the run is not reported as
// programmed, and Auto Verify (on here) does not run. The stop was asked for: no box.
TEST(EpromFailures, QuitStopsTheRunAfterTheAddressInHandAsFailed) {
    for (const bool stopCode : {true, false}) {
        SimBench bench("27C256");
        bench.select(Dev27C256);
        auto& s = *bench.session;
        ASSERT_EQ(s.options.AutoVerify, 1);
        LoadBuffer(bench, 0x00);
        // The Quit click lands where the window takes its messages (RequestQuit itself would take
        // them again, so the hook does what the click does): the stop code alone, or quarndesk's
        // stop of the running command.
        bench.window.onMessages = [&] {
            if (s.image.CurrentAddress < 0x1000) return;
            if (stopCode)
                s.image.QuitRequested = engine::QuitByUser;
            else
                engine::StopCommand(s);
        };
        algorithms::ProgramCommand(s);
        EXPECT_EQ(bench.window.status(), "Device DID NOT Program....") << stopCode;
        EXPECT_EQ(s.link.FailureMarker, 1) << stopCode;
        EXPECT_EQ(Count(bench.window.statusHistory, "Verifying Device to Buffer...."), 0) << stopCode;
        EXPECT_TRUE(bench.window.boxes.empty()) << stopCode;
        const auto chip = bench.chip();
        const auto written = std::count(chip.begin(), chip.end(), 0x00);
        EXPECT_GE(written, 0x1000);
        EXPECT_LT(written, 0x1200);
        EXPECT_EQ(chip[0x7FFF], 0xFF);
    }
}

// Verify lists every difference, newest first, and puts their count and the first of them on
// top, where the user looks.
TEST(VerifyListing, TheCountAndTheFirstDifferenceStandOnTopOfTheList) {
    SimBench bench("27C256");
    bench.select(Dev27C256);
    auto& s = *bench.session;
    s.options.AutoVerify = 0;
    LoadBuffer(bench, 0x5A);
    algorithms::ProgramCommand(s);
    ASSERT_EQ(bench.window.status(), "Device is Programmed....");
    s.image.Buffer[0x12] = 0x41;
    s.image.Buffer[0x34] = 0x00;
    s.image.Buffer[0x7FFF] = 0xA5;
    algorithms::VerifyCommand(s);
    EXPECT_EQ(bench.window.status(), "Device Did NOT Verify to Buffer....");
    EXPECT_EQ(bench.window.log,
              (std::vector<std::string>{"3 bytes differ; first at 00012: expected 41, found 5A",
                                        "07FFF  EXPECTED-A5 FOUND-5A", "00034  EXPECTED-00 FOUND-5A",
                                        "00012  EXPECTED-41 FOUND-5A"}));
}

// Each kind of writer, location by location, page or sector, names the location that failed: a
// cell that never takes its byte ends the run there.
TEST(ProgramFailures, EveryKindOfWriterNamesTheLocationThatFailed) {
    struct Case {
        const char* part;
        int device;
        const char* line;
    };
    for (const Case c : {Case{"27C256", 22, "Program failed at 00120: expected 5A, found FF"},
                         Case{"28C64", 88, "Program failed at 00120: expected 5A, found FF"},
                         Case{"28C256", 90, "Program failed at 00120: expected 5A, found FF"},
                         Case{"AT29C256", 114, "Program failed at 00120: expected 5A, found FF"}}) {
        SimBench bench(c.part, {{"sim-fault", "dead=120"}});
        bench.select(c.device);
        auto& s = *bench.session;
        s.image.DeviceEnd = 0x1FF;
        std::fill(s.image.Buffer.begin(), s.image.Buffer.begin() + 0x200, 0x5A);
        s.image.BufferLoaded = 1;
        algorithms::ProgramCommand(s);
        EXPECT_EQ(bench.window.status(), "Device DID NOT Program....") << c.part;
        ASSERT_FALSE(bench.window.log.empty()) << c.part;
        EXPECT_EQ(bench.window.log.front(), c.line) << c.part;
    }
}

// A status-register part that answers ready with its program-error bits set did not take the
// byte: in quarndesk's path and quarnbatch's (whose own check used to pass every location).
TEST(ProgramFailures, AStatusRegisterProgramErrorFailsTheRunInEveryProgram) {
    // Every program command ends in an error; one cell that does not take its byte.
    for (const auto& [fault, failedAt] : {std::pair{"program-error", 0}, std::pair{"dead=10", 0x10}}) {
        for (const auto variant : {qlink::Variant::Desk, qlink::Variant::Batch}) {
            SCOPED_TRACE(std::string(fault) + (variant == qlink::Variant::Batch ? " (quarnbatch)" : ""));
            SimBench bench("28F001BX", {{"sim-fault", fault}}, variant);
            bench.select(103);
            auto& s = *bench.session;
            s.image.DeviceEnd = 0x1FF;
            std::fill(s.image.Buffer.begin(), s.image.Buffer.begin() + 0x200, 0x5A);
            s.image.BufferLoaded = 1;
            s.options.DevProgram = 0;
            algorithms::ProgramDevice(s);
            EXPECT_EQ(s.engine.CheckPassed, 0);
            EXPECT_EQ(s.options.DevProgram, 0);
            ASSERT_TRUE(s.engine.Failed.has_value());
            EXPECT_EQ(s.engine.Failed->address, failedAt);
            EXPECT_TRUE(s.engine.Failed->foundIsStatus);
            EXPECT_NE(s.engine.Failed->found & 0x10, 0);
        }
    }
}

TEST(Identification, AKnownPartHighlightsItsRowAndAnUnknownOneNothing) {
    SimBench known("27C256");
    EXPECT_EQ(algorithms::AutoIdentify(*known.session), Dev27C256);
    EXPECT_EQ(known.window.caption(platform::Control::MfgText), "Mfg. Intel");
    EXPECT_EQ(known.window.caption(platform::Control::DevText), "27C256");
    EXPECT_GE(known.window.selectedRow, 0);

    SimBench unknown("NMC27C256");  // answers no identification bytes
    EXPECT_EQ(algorithms::AutoIdentify(*unknown.session), 0);
    EXPECT_EQ(unknown.window.selectedRow, -1);
    EXPECT_EQ(unknown.window.caption(platform::Control::MfgText).rfind("Mfg Id - ", 0), 0u);
}

TEST(SplitModes, TwoChipsTogetherHoldASixteenBitImage) {
    std::vector<uint8_t> image16(0x10000);
    std::iota(image16.begin(), image16.end(), uint8_t{7});
    std::vector<uint8_t> even, odd;
    for (int mode : {1, 2}) {
        SimBench bench("27C256");
        bench.select(Dev27C256);
        auto& s = *bench.session;
        std::copy(image16.begin(), image16.end(), s.image.Buffer.begin());
        s.image.BufferLoaded = 1;
        s.image.SplitMode = mode;
        algorithms::ProgramCommand(s);
        EXPECT_EQ(bench.window.status(), "Device Verified to Buffer....") << mode;
        const auto chip = bench.chip();
        (mode == 1 ? even : odd).assign(chip.begin(), chip.begin() + 0x8000);

        // Read back into an empty buffer: only this chip's lane is filled.
        std::fill(s.image.Buffer.begin(), s.image.Buffer.end(), 0);
        algorithms::MoveCommand(s);
        for (uint32_t k = 0; k < 0x8000; ++k) {
            ASSERT_EQ(s.image.Buffer[2 * k + (mode - 1)], image16[2 * k + (mode - 1)]) << k;
            ASSERT_EQ(s.image.Buffer[2 * k + (2 - mode)], 0) << k;
        }
    }
    for (uint32_t k = 0; k < 0x8000; ++k) {
        ASSERT_EQ(even[k], image16[2 * k]);
        ASSERT_EQ(odd[k], image16[2 * k + 1]);
    }
}

}  // namespace
