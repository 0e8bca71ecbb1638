// Self-checks over every table of the simulator: the board's wiring, the adapters' traces and
// every part model's pin-out.

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "sim/circuit.h"
#include "sim/eprom.h"
#include "sim/fixtures.h"
#include "sim/parts.h"

namespace {

// bits catches a latch bit used by two wires; logicLines catches a line with two Logic-kind
// drivers, while wires of other kinds may share a line. The loop after it requires that each ZIF
// line other than ground, s32 and the data lines appear in logicLines.
TEST(Tables, EveryLatchBitDrivesOneThingAndNoLineHasTwoLogicDrivers) {
    std::set<std::pair<int, int>> bits;
    std::set<int> logicLines;
    for (const sim::Wire& w : sim::Wires) {
        EXPECT_LT(w.latch, sim::LatchCount);
        EXPECT_NE(w.latch, sim::L10);  // the data register reaches the socket through the driver only
        EXPECT_LT(w.bit, 8);
        EXPECT_TRUE(w.line >= 1 && w.line < sim::LineCount) << int(w.line);
        EXPECT_NE(w.line, sim::GroundLine);
        // A negative DataBitOfLine means the line is not a data line, so no wire may land on one.
        EXPECT_LT(sim::DataBitOfLine(w.line), 0) << "s" << int(w.line) << " is a data line";
        EXPECT_TRUE(bits.insert({w.latch, w.bit}).second) << int(w.latch) << " b" << int(w.bit);
        if (w.kind == sim::WireKind::Logic) {
            EXPECT_TRUE(logicLines.insert(w.line).second) << "s" << int(w.line);
        }
    }
    // Every ZIF line but ground, the data lines and the switched-only s32 has a logic driver.
    for (int line = 1; line <= sim::ZifLines; ++line) {
        if (line != sim::GroundLine && line != 32 && sim::DataBitOfLine(line) < 0) {
            EXPECT_TRUE(logicLines.count(line)) << "s" << line;
        }
    }
}

// For each of the three adapter boards: every trace's chip pin must fit both the board's pin count
// and MaxChipPins, its line must be a valid line index, and no chip pin may appear in two traces.
TEST(Tables, AdapterTracesReachRealLinesAndEachChipPinOnce) {
    for (const sim::AdapterBoard* a : {&sim::BriskAdapter, &sim::TallowAdapter, &sim::FennelAdapter}) {
        std::set<int> pins;
        for (const sim::Trace& t : a->traces) {
            EXPECT_TRUE(t.chipPin >= 1 && t.chipPin <= a->chipPins && t.chipPin <= sim::MaxChipPins)
                << a->name;
            EXPECT_TRUE(t.line >= 1 && t.line < sim::LineCount) << a->name;
            EXPECT_TRUE(pins.insert(t.chipPin).second) << a->name << " pin " << int(t.chipPin);
        }
    }
}

// Names and aliases share one set, so an alias equal to any other model's name or alias fails.
// Each model is built with default options.
TEST(Tables, EveryPartModelIsWellFormed) {
    std::set<std::string> names;
    for (const sim::PartModel& m : sim::PartModels()) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(names.insert(m.name).second);
        for (const auto& alias : m.aliases) EXPECT_TRUE(names.insert(alias).second) << alias;
        auto part = m.make({});
        ASSERT_TRUE(part);
        EXPECT_EQ(part->name(), m.name);
        // A part on an adapter may use up to that adapter's chip pins; any other mount is limited
        // to the ZIF lines.
        const int maxPins = m.mount == sim::Mount::Brisk    ? sim::BriskAdapter.chipPins
                            : m.mount == sim::Mount::Tallow ? sim::TallowAdapter.chipPins
                            : m.mount == sim::Mount::Fennel ? sim::FennelAdapter.chipPins
                                                            : sim::ZifLines;
        EXPECT_LE(part->pinCount(), maxPins);
        // The image size must be a power of two, and only its first 16 bytes are checked for the
        // blank value.
        EXPECT_TRUE(std::has_single_bit(part->contents().size()));
        for (uint8_t b : part->contents().first(16)) EXPECT_EQ(b, part->blankValue());

        std::set<int> used;
        // Each claim checks the pin range and records the pin, so a pin given two roles fails.
        const auto claim = [&](int pin, const char* what) {
            EXPECT_TRUE(pin >= 1 && pin <= part->pinCount()) << what << " " << pin;
            EXPECT_TRUE(used.insert(pin).second) << what << " on pin " << pin << " twice";
        };
        claim(part->gndPin(), "GND");
        for (uint8_t d : part->dataPins()) claim(d, "data");
        // A parasite-powered part (1-Wire) draws its supply from its data pin.
        if (!used.count(part->vccPin()) || part->dataPins().size() != 1) claim(part->vccPin(), "VCC");
        // For EPROM models the address pins join the same claims, so an address pin on GND, VCC or
        // data fails; CE and VPP are only range-checked against the pin-out and may share pins.
        if (const auto* e = dynamic_cast<const sim::Eprom*>(part.get())) {
            const auto& po = *e->traits().pinout;
            for (int i = 0; i < e->traits().addressPins; ++i) claim(po.address[i], "address");
            EXPECT_TRUE(po.ce >= 1 && po.ce <= po.pins);
            EXPECT_TRUE(po.vpp >= 1 && po.vpp <= po.pins);
            EXPECT_TRUE(po.a9 == po.address[9]) << "A9 is the identification pin";
            EXPECT_LT(e->traits().vpp.min, e->traits().vpp.max);
        }
    }
}

}  // namespace
