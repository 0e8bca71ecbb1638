// The 1-Wire timing as the part's line sees it: the edges of every reset, slot and program
// pulse of whole commands on the simulator, measured in its virtual time, against the windows
// every DS250x part guarantees, at several port speeds and for parts of different reset
// thresholds.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "wire/ds250x_commands.h"
#include "wire/wire_timing.h"
#include "wire_rig.h"

namespace {

using wire_test::LineProbe;
using wire_test::SimRig;

struct Measured {
    std::vector<double> resetLow, presenceSample, resetHigh;
    std::vector<double> zeroLow, oneLow, readLow, readSample, slot, programPulse;
    wire::LineTimes derived{};  // what the calibration's timing says the line does
    bool operator==(const Measured& other) const {
        return resetLow == other.resetLow && presenceSample == other.presenceSample &&
               resetHigh == other.resetHigh && zeroLow == other.zeroLow && oneLow == other.oneLow &&
               readLow == other.readLow && readSample == other.readSample && slot == other.slot &&
               programPulse == other.programPulse;
    }
};

// Walks the probe's events. Only the 1-Wire work counts (Latch3 at 20); the safe state between
// commands holds the line low for as long as the program idles.
Measured measure(const std::vector<LineProbe::Event>& events) {
    enum class Line { Low, High, Program };
    struct Slot {
        uint64_t fall;
        double low;
        std::optional<double> sample;
    };
    const auto us = [](uint64_t ns) { return static_cast<double>(ns) / 1000.0; };

    Measured m;
    bool working = false;
    Line line = Line::Low;
    uint64_t fall = 0, rise = 0, pulse = 0;
    bool afterReset = false, presenceTaken = false;
    std::optional<Slot> slot;
    const auto closeSlot = [&](std::optional<uint64_t> next) {
        if (!slot) return;
        if (slot->sample) {
            m.readLow.push_back(slot->low);
            m.readSample.push_back(*slot->sample);
        } else {
            (slot->low < 30 ? m.oneLow : m.zeroLow).push_back(slot->low);
        }
        if (next) m.slot.push_back(us(*next - slot->fall));
        slot.reset();
    };

    for (const LineProbe::Event& e : events) {
        switch (e.kind) {
            case LineProbe::Kind::Latch3:
                working = e.value == 0x20;
                if (!working) {
                    slot.reset();
                    afterReset = false;
                }
                break;
            case LineProbe::Kind::Sample:
                if (!working || line != Line::High) break;
                if (afterReset && !presenceTaken) {
                    m.presenceSample.push_back(us(e.ns - rise));
                    presenceTaken = true;
                } else if (slot && !slot->sample) {
                    slot->sample = us(e.ns - slot->fall);
                }
                break;
            case LineProbe::Kind::Latch1: {
                const Line next = (e.value & 0x40) == 0 ? Line::Program
                                  : (e.value & 0x10)    ? Line::High
                                                        : Line::Low;
                if (working && next != line) {
                    if (next == Line::Low) {
                        closeSlot(e.ns);
                        if (afterReset) m.resetHigh.push_back(us(e.ns - rise));
                        afterReset = false;
                        fall = e.ns;
                    } else if (next == Line::Program) {
                        closeSlot(e.ns);
                        pulse = e.ns;
                    } else if (line == Line::Program) {
                        m.programPulse.push_back(us(e.ns - pulse));
                    } else {
                        const double low = us(e.ns - fall);
                        rise = e.ns;
                        if (low >= 300) {
                            m.resetLow.push_back(low);
                            afterReset = true;
                            presenceTaken = false;
                        } else {
                            slot = Slot{fall, low, std::nullopt};
                        }
                    }
                }
                line = next;
                break;
            }
        }
    }
    closeSlot(std::nullopt);
    return m;
}

void expectWithin(const std::vector<double>& values, double min, double max, const char* what) {
    ASSERT_FALSE(values.empty()) << what;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    EXPECT_GE(*low, min) << what;
    EXPECT_LE(*high, max) << what;
}

// Every measurement of a kind the same, and the time the derivation says.
void expectAll(const std::vector<double>& values, double derived, const char* what) {
    ASSERT_FALSE(values.empty()) << what;
    for (double v : values) EXPECT_NEAR(v, derived, 0.01) << what;
}

struct BusCase {
    uint32_t tickNs;      // one port access
    uint64_t resetLowNs;  // the part's own reset threshold
    sim::PortCost port = sim::PortCost::Direct;
};

std::string nameOf(const BusCase& c) {
    return std::string(c.port == sim::PortCost::Ppdev ? "ppdev" : "direct") + ", port access " +
           std::to_string(c.tickNs) + " ns";
}

Measured programVerifyAndReadRom(const BusCase& c) {
    SimRig rig("DS2502", {}, true, c.tickNs, c.port);
    rig.slave->setTiming({.resetLowNs = c.resetLowNs});
    for (int a = 0; a < 0x80; ++a)
        rig.image.Buffer[static_cast<size_t>(a)] = static_cast<uint8_t>(a * 29 + 3);
    rig.probe.recording = true;
    wire::ProgramClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Programmed O.K...");
    wire::VerifyClick(rig.session);
    EXPECT_EQ(rig.status(), "Device Verify to Buffer....");
    wire::SerialNumClick(rig.session);
    EXPECT_EQ(rig.status(), "Status Bytes have been Moved to Buffer...");
    // The calibration finds what each kind of access costs.
    const wire::PortCosts& costs = rig.session.state.Costs;
    EXPECT_EQ(rig.session.state.WireTimer, static_cast<int32_t>(1'000'000 / rig.clock.controlReadNs()));
    EXPECT_NEAR(costs.controlReadNs, rig.clock.controlReadNs(), 0.5);
    EXPECT_NEAR(costs.writeNs, c.tickNs, 0.5);
    EXPECT_NEAR(costs.statusReadNs, c.tickNs, 0.5);
    Measured m = measure(rig.probe.events);
    m.derived = wire::TimesOf(wire::DeriveTiming(costs), costs);
    return m;
}

// At a quarter, one and two microseconds an access, on direct I/O and on ppdev (where a
// ControlPort read, the unit of the waits, costs a fifth of the rest): every slot of a whole
// program, verify and ROM read lies inside its window, and is what the derivation says.
TEST(WireBusTiming, EveryEdgeOnTheLineLiesInsideItsWindowWithMargin) {
    for (sim::PortCost port : {sim::PortCost::Direct, sim::PortCost::Ppdev})
        for (uint32_t tickNs : {250u, 500u, 1000u, 2000u}) {
            const BusCase c{tickNs, 480'000, port};
            SCOPED_TRACE(nameOf(c));
            const Measured m = programVerifyAndReadRom(c);
            expectWithin(m.resetLow, 500, 900, "reset low");
            expectWithin(m.presenceSample, 62, 73, "presence sample after the release");
            expectWithin(m.resetHigh, 500, 1e9, "reset high");
            expectWithin(m.zeroLow, 65, 115, "write-0 low");
            expectWithin(m.oneLow, 2, 12, "write-1 low");
            expectWithin(m.readLow, 1, 12, "read low");
            expectWithin(m.readSample, 1, 13.5, "read sample after the fall");
            for (size_t i = 0; i < m.readSample.size(); ++i) EXPECT_GT(m.readSample[i], m.readLow[i]);
            expectWithin(m.slot, 65, 1e9, "slot, fall to fall");
            expectWithin(m.programPulse, 600, 4500, "program pulse");
            EXPECT_EQ(m.programPulse.size(), 0x7Fu);  // one pulse a byte, none wasted (the one FF needs none)

            // The derivation's own account of the edges is what the line does.
            expectAll(m.resetLow, m.derived.resetLow, "reset low");
            expectAll(m.presenceSample, m.derived.presenceSample, "presence sample");
            expectAll(m.zeroLow, m.derived.zeroLow, "write-0 low");
            expectAll(m.oneLow, m.derived.oneLow, "write-1 low");
            expectAll(m.readSample, m.derived.readSample, "read sample");
            expectAll(m.programPulse, m.derived.programPulse, "program pulse");
        }
}

// A port too slow for the read window is refused at the calibration, before any slot reaches
// the part, with the measured cost and the limit; the part is untouched.
TEST(WireBusTiming, APortTooSlowIsRefusedBeforeAnyPulse) {
    for (sim::PortCost port : {sim::PortCost::Direct, sim::PortCost::Ppdev}) {
        SimRig rig("DS2502", {}, true, 3000, port);
        std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x00);
        wire::ProgramClick(rig.session);
        EXPECT_EQ(rig.status(), "*** Port Too Slow for 1-Wire... ***");
        EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
        EXPECT_EQ(rig.session.state.TimingProblem, wire::TooSlowText(rig.session.state.Costs));
        EXPECT_NE(rig.session.state.TimingProblem.find("a write takes 3 us"), std::string::npos);
        EXPECT_EQ(rig.slave->programPulses(), 0u);
        EXPECT_EQ(rig.data(), std::vector<uint8_t>(0x80, 0xFF));
        // Every command, not only the calibrating one: no transaction reaches the part.
        rig.image.Buffer[0x80 + 8] = 0x5A;  // where the ROM would land
        wire::SerialNumClick(rig.session);
        EXPECT_EQ(rig.status(), "*** Port Too Slow for 1-Wire... ***");
        EXPECT_EQ(rig.image.Buffer[0x80 + 8], 0x5A);
    }
}

// The timing comes from the clock: a part that takes a reset from a shorter low sees the very
// same line as one that needs the full 480 µs.
TEST(WireBusTiming, ThePartsOwnResetThresholdChangesNothing) {
    const Measured datasheet = programVerifyAndReadRom({1000, 480'000});
    const Measured eager = programVerifyAndReadRom({1000, 250'000});
    EXPECT_TRUE(datasheet == eager);
}

}  // namespace
