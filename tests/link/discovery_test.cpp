// Finding the programmer: candidate order, the stop rule, both loopback bytes, the revision
// threshold, the calibration arithmetic and the three programs' variants.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "link/link.h"
#include "support/fake_clock.h"
#include "support/recorder_window.h"

using namespace qlink;
using testing_support::FakeClock;
using testing_support::RecorderWindow;
using LogLines = std::vector<std::string>;

namespace {

// Just enough of a programmer for the search: Latch10 loops back through the status nibbles,
// and revision IIA echoes data bit 6 on status bit 3.
class LoopbackBox : public platform::PortIo {
public:
    // Writes to base set the data lines, and control 0x0E at base+2 copies them into latch10.
    // Reads of base+1 return the latch as a status nibble, so only this address passes the
    // loopback.
    explicit LoopbackBox(uint16_t base) : base(base) {}
    void out(uint16_t port, uint8_t value) override {
        if (port == base) data = value;
        if (port == base + 2) {
            // Every control write is kept, both for reads of base+2 and for checking where the
            // search left the port.
            if (value == (0x0A | 0x04)) latch10 = corrupt ? corrupt(data) : data;
            control = value;
        }
        if (port == base + 0x402) extended = value;
    }
    uint8_t in(uint16_t port) override {
        if (port == base + 0x402) return extended;
        if (port == base + 2) return control;
        // An empty port's status lines float high; with bit 7 inverted the loopback reads FF.
        if (port != base + 1) return 0x7F;
        // Control bit 2 picks the nibble: with latch10 = A5 it is 0x50 when set, 0xA0 when clear.
        const uint8_t nibble = (control & 0x04) ? (latch10 << 4) & 0xF0 : latch10 & 0xF0;
        // Bit 7 is flipped and bits 0 to 2 forced high: from 0xA0 the status reads (0xA0 ^ 0x80) |
        // 0x07 = 0x27.
        uint8_t status = static_cast<uint8_t>((nibble ^ 0x80) | 0x07);
        bool echo = echoes ? echoes() : (data & 0x40) != 0;
        status = echo ? (status | 0x08) : (status & ~0x08);
        return status;
    }
    std::optional<uint16_t> preferredBase() const override { return pinned; }
    // Every address has a port except those listed in absent.
    bool hasPortAt(uint16_t at) const override {
        return std::find(absent.begin(), absent.end(), at) == absent.end();
    }
    uint16_t base;
    std::optional<uint16_t> pinned;  // --port ppdev=DEVICE or direct=ADDR
    std::vector<uint16_t> absent;    // addresses where the machine has no port (ppdev lists none)
    uint8_t data = 0, control = 0, latch10 = 0, extended = 0x35;
    std::function<uint8_t(uint8_t)> corrupt;  // what the loopback returns instead
    std::function<bool()> echoes;             // status bit 3 during the revision test
};

// Members are built in declaration order, so box, clock, window and priority exist before link is
// given references to them. Moving link above them would hand it unbuilt objects.
struct SearchFixture {
    explicit SearchFixture(uint16_t base, Variant variant = Variant::Desk)
        : box(base), link(box, clock, window, priority, variant) {
        // 500,000 reads in 500 ms, as on the simulator's clock.
        clock.times = {{10, 0}, {10, 500}};
    }
    LoopbackBox box;
    FakeClock clock;
    RecorderWindow window;
    platform::NullPriority priority;
    Link link;
};

}  // namespace

// 0278 reads FF for both bytes and is passed over. 0378 passes the A5/5A loopback twice, and the
// 500 ms timing gives 80000 / 500 = 160.
TEST(FindProgrammer, StopsAtTheFirstAnsweringPortAndProbesItTwice) {
    SearchFixture f(0x378);
    bool applied = false;
    FindProgrammer(f.link, [&] { applied = true; });
    EXPECT_EQ(f.window.log, (LogLines{"Port-0278 - A5 - FF", "Port-0278 - 5A - FF", "Port-0378 - A5 - A5",
                                      "Port-0378 - 5A - 5A", "Port-0378 - A5 - A5", "Port-0378 - 5A - 5A",
                                      "Checking system speed...", "Setting program Pulse..."}));
    EXPECT_EQ(f.link.PortBase, 0x378);
    EXPECT_EQ(f.link.ProgrammerFound, RevisionIIA);
    EXPECT_EQ(f.link.ProgramPulse, 160);
    EXPECT_EQ(f.link.FailureMarker, 0);
    EXPECT_EQ(f.window.status(), "The Quarnel IIA was Found at 0378");
    EXPECT_EQ(f.clock.sleeps, (std::vector<uint32_t>{300}));
    EXPECT_TRUE(applied);
    EXPECT_TRUE(f.window.boxes.empty());
    EXPECT_EQ(f.window.visible(platform::Control::Log), false);
    EXPECT_TRUE(f.window.windowEnabled);
}

// The box sits at 0x2000, and the fourth port points at the empty 0378, so all four ports fail:
// eight log lines, two bytes each.
TEST(FindProgrammer, NoProgrammerShowsTheMessageAndKeepsTheFailureMark) {
    SearchFixture f(0x2000);
    f.link.Lpt4Address = 0x378;  // also probed, but nothing answers there either
    bool applied = false;
    FindProgrammer(f.link, [&] { applied = true; });
    EXPECT_EQ(f.link.ProgrammerFound, NotFound);
    EXPECT_EQ(f.window.log.size(), 8u);
    EXPECT_EQ(f.window.log.back(), "Port-0378 - 5A - FF");
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text,
              "The Quarnel Can Not Be\nFound On LPT1, LPT2, LPT3 or LPT4.\n\n..Make Sure Your Power Pack is "
              "Plugged In..");
    EXPECT_EQ(f.window.boxes[0].at, platform::BoxPlace::NotFound);
    EXPECT_EQ(f.link.FailureMarker, 1);
    EXPECT_FALSE(applied);
}

// A5 coming back as A4 rejects 0278 even though 5A came back intact.
TEST(FindProgrammer, BothLoopbackBytesMustComeBack) {
    SearchFixture f(0x278);
    f.box.corrupt = [](uint8_t v) { return v == 0xA5 ? uint8_t{0xA4} : v; };
    FindProgrammer(f.link);
    EXPECT_EQ(f.link.ProgrammerFound, NotFound);
    EXPECT_EQ(f.window.log[0], "Port-0278 - A5 - A4");
    EXPECT_EQ(f.window.log[1], "Port-0278 - 5A - 5A");
}

TEST(FindProgrammer, RevisionThresholdIsAboveTwoHundred) {
    // Of 256 status halves, 200 agreeing gives RevisionII and 201 gives RevisionIIA.
    for (auto [agreeing, expected] : {std::pair{200, RevisionII}, std::pair{201, RevisionIIA}}) {
        SearchFixture f(0x378);
        // RevisionTest runs alone here, so the state a successful probe would leave is set by
        // hand.
        f.link.ProgrammerFound = Probing;
        f.link.PortBase = f.link.DataPort = 0x378;
        f.link.StatusPort = 0x379;
        // Each of the 256 halves reads the status four times; only the last reading counts.
        int reads = 0;
        f.box.echoes = [&, agreeing = agreeing] {
            const int half = reads++ / 4;
            const bool high = half % 2 == 0;  // data 0x40 first, then 0xBF
            // The first agreeing halves echo as the data bit asks, and the remaining halves give
            // the opposite level.
            const bool agree = half < agreeing;
            return high ? agree : !agree;
        };
        RevisionTest(f.link);
        EXPECT_EQ(f.link.ProgrammerFound, expected) << agreeing;
    }
}

TEST(Calibrate, DividesEightyThousandByTheMillisecondsOfHalfAMillionReads) {
    struct Case {
        std::vector<platform::LocalTime> times;
        uint16_t pulse;
        size_t measurements;
    };
    // Times are {seconds, milliseconds}: 5.100 to 5.500 is 400 ms, and 80000 / 400 = 200. The
    // fourth case goes from 59.900 to 0.300, so it measures again over 400 ms, doubling the log
    // lines.
    const Case cases[] = {
        {{{5, 100}, {5, 500}}, 200, 1},
        {{{5, 100}, {5, 350}}, 320, 1},
        {{{12, 900}, {13, 400}}, 160, 1},
        // Across a minute boundary the elapsed time comes out non-positive: measured again.
        {{{59, 900}, {0, 300}, {0, 300}, {0, 700}}, 200, 2},
    };
    for (const auto& c : cases) {
        SearchFixture f(0x378);
        // Calibrate runs without a search, so the revision and control port are set by hand.
        f.link.ProgrammerFound = RevisionII;
        f.link.ControlPort = 0x37A;
        f.clock.times.assign(c.times.begin(), c.times.end());
        Calibrate(f.link);
        EXPECT_EQ(f.link.ProgramPulse, c.pulse);
        EXPECT_EQ(f.window.log.size(), 2 * c.measurements);
    }
}

// A clock that never moves gives zero elapsed time on all 10 attempts. The search must then end as
// not found, log the reason and release the port.
TEST(Calibrate, AClockThatNeverMovesEndsTheSearchAsNotFoundWithTheReason) {
    for (const Variant variant : {Variant::Desk, Variant::Batch}) {
        SearchFixture f(0x378, variant);
        f.clock.times = {{10, 0}};  // every reading the same
        FindProgrammer(f.link);
        EXPECT_EQ(f.link.ProgrammerFound, NotFound);
        EXPECT_EQ(f.link.FailureMarker, 1);
        const auto& log = f.window.log;
        const auto reason = std::find_if(log.begin(), log.end(), [](const std::string& line) {
            return line.find("The clock did not move while timing 500000 port reads (10 attempts)") !=
                   std::string::npos;
        });
        EXPECT_NE(reason, log.end()) << "the log says why the programmer is not used";
        EXPECT_EQ(std::count(log.begin(), log.end(), "Checking system speed..."), 10)
            << "a bounded number of attempts";
        // The port the programmer was found on is released, as after a failed probe.
        EXPECT_EQ(f.box.control, 0x0C);
        // Desk shows the usual not-found box; Batch puts the message second to last in the log.
        if (variant == Variant::Desk) {
            ASSERT_EQ(f.window.boxes.size(), 1u);
            EXPECT_EQ(f.window.boxes[0].text.rfind("The Quarnel Can Not Be", 0), 0u);
        } else {
            EXPECT_EQ(log.end()[-2], "The Quarnel Can Not Be Found...");
        }
    }
}

// A pinned address is probed before the usual list, so D010 is found even though it is not a usual
// address.
TEST(FindProgrammer, APortTheUserNamedIsTriedFirst) {
    SearchFixture f(0xD010);
    f.box.pinned = 0xD010;
    FindProgrammer(f.link);
    EXPECT_EQ(f.link.ProgrammerFound, RevisionIIA);
    EXPECT_EQ(f.window.status(), "The Quarnel IIA was Found at D010");
    EXPECT_EQ(f.window.log[0], "Port-D010 - A5 - A5") << "no usual address was probed before it";
    // Not there: the usual search follows.
    SearchFixture elsewhere(0x378);
    elsewhere.box.pinned = 0xD010;
    FindProgrammer(elsewhere.link);
    EXPECT_EQ(elsewhere.link.PortBase, 0x378);
    EXPECT_EQ(elsewhere.window.log[0], "Port-D010 - A5 - FF");
    EXPECT_EQ(elsewhere.window.log[2], "Port-0278 - A5 - FF");
}

// Both priority calls fail and the window shows two boxes, yet calibration still finishes at 80000
// / 500 = 160.
TEST(Calibrate, ReportsARefusedPriorityAndCarriesOn) {
    struct Refusing : platform::Priority {
        bool setRealtime() override { return false; }
        bool setNormal() override { return false; }
    } refusing;
    LoopbackBox box(0x378);
    FakeClock clock;
    clock.times = {{1, 0}, {1, 500}};
    RecorderWindow window;
    Link link(box, clock, window, refusing, Variant::Desk);
    Calibrate(link);
    EXPECT_EQ(link.ProgramPulse, 160);
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[0].text, "Error Setting Priority Class...");
}

// Batch also probes a fourth port at CC00, titles the window with the revision found and never
// opens a box.
TEST(FindProgrammer, BatchTriesItsOwnFourthPortAndWritesToItsMemo) {
    SearchFixture found(0xCC00, Variant::Batch);
    FindProgrammer(found.link);
    EXPECT_EQ(found.link.PortBase, 0xCC00);
    EXPECT_EQ(found.link.ProgrammerFound, RevisionIIA);
    // The lines in the order they happened: the loopback tests, then the calibration.
    EXPECT_EQ(found.window.log[0], "Port-0278 - A5 - FF");
    EXPECT_EQ(found.window.log.end()[-2], "Checking system speed...");
    EXPECT_EQ(found.window.log.back(), "Setting program Pulse...");
    EXPECT_EQ(found.window.title, "Quarnel IIA");
    EXPECT_TRUE(found.window.boxes.empty());

    // With no answer anywhere, CC00 is the last port probed, and two log lines close the search
    // instead of a box.
    SearchFixture missing(0x2000, Variant::Batch);
    FindProgrammer(missing.link);
    EXPECT_TRUE(missing.window.boxes.empty());
    EXPECT_EQ(missing.window.log[0], "Port-0278 - A5 - FF");
    EXPECT_EQ(missing.window.log.end()[-3], "Port-CC00 - 5A - FF");
    EXPECT_EQ(missing.window.log.end()[-2], "The Quarnel Can Not Be Found...");
    EXPECT_EQ(missing.window.log.back(), "Make Sure Your Power Pack is Plugged In..");
}

// Wire stops at 03BC after probing 0278 and 0378 once each: six log lines, ProgrammerFound left at
// Probing and no pulse set.
TEST(FindProgrammer, WireSearchesThreePortsWithoutRevisionOrCalibration) {
    SearchFixture found(0x3BC, Variant::Wire);
    FindProgrammer(found.link);
    EXPECT_EQ(found.link.ProgrammerFound, Probing);
    EXPECT_EQ(found.link.ProgramPulse, 0);
    EXPECT_EQ(found.window.status(), "The Quarnel was Found at 03BC");
    EXPECT_EQ(found.window.log.size(), 6u) << "probed once, no second probe";
    EXPECT_EQ(found.box.data, 0x3F) << "ends in the 1-Wire idle state, Latch2 last";

    SearchFixture missing(0x2000, Variant::Wire);
    // The box answers at 0x2000, named as the fourth port, so it goes unfound only because Wire
    // never probes that port.
    missing.link.Lpt4Address = 0x2000;  // quarnwire has no fourth port
    FindProgrammer(missing.link);
    EXPECT_EQ(missing.link.ProgrammerFound, NotFound);
    ASSERT_EQ(missing.window.boxes.size(), 1u);
    EXPECT_EQ(missing.window.boxes[0].text,
              "The Quarnel Can Not\nBe Found On LPT1, LPT2 or LPT3.\n\n..Make Sure Your Power Pack is "
              "Plugged In..");
}

TEST(FindProgrammer, AddressesWithoutAPortArePassedOverWithoutAnError) {
    // A PC with its one port at 0378: 0278 has none. Found, with no box and a quiet log line.
    SearchFixture f(0x378);
    // 0278 and 03BC get one quiet log line each, and NoPortPresent stays false because 0378
    // exists.
    f.box.absent = {0x278, 0x3BC};
    FindProgrammer(f.link);
    EXPECT_EQ(f.link.ProgrammerFound, RevisionIIA);
    EXPECT_FALSE(f.link.NoPortPresent);
    EXPECT_TRUE(f.window.boxes.empty());
    ASSERT_FALSE(f.window.log.empty());
    EXPECT_EQ(f.window.log[0], "Port-0278 - no parallel port there");
    EXPECT_EQ(f.window.log[1], "Port-0378 - A5 - A5");
    for (const std::string& line : f.window.log) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    // Nor does opening one there (the open at exit after a search without a find) say anything.
    f.link.PortBase = 0x3BC;
    EXPECT_FALSE(OpenPort(f.link));
    EXPECT_TRUE(f.window.boxes.empty());

    // A port that exists but where nothing answers: still the power pack's question.
    SearchFixture silent(0x2000);
    // Only 0378 exists and nothing answers there, so the power pack message still applies.
    silent.box.absent = {0x278, 0x3BC};
    FindProgrammer(silent.link);
    EXPECT_FALSE(silent.link.NoPortPresent);
    ASSERT_EQ(silent.window.boxes.size(), 1u);
    EXPECT_NE(silent.window.boxes[0].text.find("Power Pack"), std::string::npos);
}

// With all four addresses lacking a port, every variant must name the missing port and the
// modprobe hint, and never mention the power pack.
TEST(FindProgrammer, AMachineWithoutAnyPortIsToldSoInEveryProgram) {
    for (const Variant variant : {Variant::Desk, Variant::Wire, Variant::Batch}) {
        SCOPED_TRACE(static_cast<int>(variant));
        SearchFixture f(0x378, variant);
        f.box.absent = {0x278, 0x378, 0x3BC, 0xCC00};
        FindProgrammer(f.link);
        EXPECT_EQ(f.link.ProgrammerFound, NotFound);
        EXPECT_TRUE(f.link.NoPortPresent);
        std::string told;
        for (const auto& box : f.window.boxes) told += box.text + "\n";
        for (const auto& line : f.window.log) told += line + "\n";
        EXPECT_NE(told.find("No Parallel Port Was Found On This Computer"), std::string::npos) << told;
        EXPECT_NE(told.find("modprobe parport_pc ppdev"), std::string::npos) << told;
        EXPECT_EQ(told.find("Power Pack"), std::string::npos) << told;
        // Control still at 0 shows that no port register was written.
        EXPECT_EQ(f.box.control, 0) << "no port was touched";
        if (variant == Variant::Batch) {
            EXPECT_TRUE(f.window.boxes.empty());
            EXPECT_EQ(f.window.log.end()[-2], "No Parallel Port Was Found On This Computer...");
        } else {
            ASSERT_EQ(f.window.boxes.size(), 1u);
            EXPECT_EQ(f.window.boxes[0].at, platform::BoxPlace::NotFound);
        }
    }
}
