// Several simulated parts on one 1-Wire line: the search finds every one, Match ROM programs
// only the chosen part, and two parts answering Skip ROM at once meet on the line as their
// wired-AND, so their answers fail their CRCs instead of passing for one part's.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sim/onewire_hookup.h"
#include "wire/ds250x_commands.h"
#include "wire/rom_search.h"
#include "wire_rig.h"

namespace {

using wire_test::SimRig;

struct LinePart {
    const char* name;
    uint64_t serial;
};

struct Line {
    const char* what;
    std::vector<LinePart> parts;
};

// The rig's first part is parts[0]; the others hang on the same line.
std::vector<sim::Ds250x*> Wire(SimRig& rig, const Line& line) {
    std::vector<sim::Ds250x*> parts{rig.slave};
    rig.slave->setSerial(line.parts[0].serial);
    for (size_t i = 1; i < line.parts.size(); ++i) {
        auto part = sim::MakeDs250x(line.parts[i].name);
        part->setSerial(line.parts[i].serial);
        parts.push_back(part.get());
        rig.hookup->add(std::move(part));
    }
    return parts;
}

std::vector<wire::RomCode> Sorted(std::vector<wire::RomCode> roms) {
    std::sort(roms.begin(), roms.end());
    return roms;
}

int TypeRow(const std::string& name) {
    for (size_t row = 0; row < wire::DeviceTypes.size(); ++row)
        if (wire::DeviceTypes[row].name == name) return static_cast<int>(row);
    return -1;
}

// Lines whose ROMs part at the first bit, at the last serial bit only, between kinds, and one
// with more parts than the search's branches have levels of a single difference.
const Line Lines[] = {
    {"one part", {{"DS2502", 0x1B81C}}},
    {"two kinds", {{"DS2502", 0x1B81C}, {"DS2505", 0x1B81C}}},
    {"serials one bit apart", {{"DS2502", 0x100}, {"DS2502", 0x101}}},
    {"three kinds", {{"DS2506", 0x42}, {"DS2502", 0x42}, {"DS2505", 0x7777}}},
    {"four of a kind", {{"DS2502", 0x1}, {"DS2502", 0x2}, {"DS2502", 0x3}, {"DS2502", 0x800000000000}}},
};

TEST(LineSearch, FindsEveryPartOnTheLineEachProvenByItsCrc) {
    for (const Line& line : Lines) {
        SCOPED_TRACE(line.what);
        SimRig rig(line.parts[0].name);
        std::vector<wire::RomCode> wanted;
        for (const sim::Ds250x* part : Wire(rig, line)) wanted.push_back(part->rom());
        const wire::LineSearch found = wire::FindPartsClick(rig.session);
        EXPECT_FALSE(found.spoiled);
        EXPECT_EQ(Sorted(found.roms), Sorted(wanted));
        const std::string count = std::to_string(wanted.size());
        EXPECT_EQ(rig.status(), count + (wanted.size() == 1 ? " Device Found on the Line..."
                                                            : " Devices Found on the Line..."));
        // Each part found is a line of the log.
        for (const wire::RomCode& rom : wanted)
            EXPECT_NE(std::find(rig.view.shared.log.begin(), rig.view.shared.log.end(), wire::RomLine(rom)),
                      rig.view.shared.log.end())
                << wire::RomText(rom);
    }
}

TEST(LineSearch, MatchRomProgramsOnlyTheChosenPartAndReadsItBack) {
    const Line& line = Lines[3];  // three kinds
    SimRig rig(line.parts[0].name);
    const std::vector<sim::Ds250x*> parts = Wire(rig, line);
    for (size_t chosen = 0; chosen < parts.size(); ++chosen) {
        SCOPED_TRACE(line.parts[chosen].name);
        std::vector<std::vector<uint8_t>> before;
        for (sim::Ds250x* part : parts) before.emplace_back(part->contents().begin(), part->contents().end());

        rig.session.state.Rom = parts[chosen]->rom();
        wire::DeviceClick(rig.session);
        wire::DeviceTypeClick(rig.session, TypeRow(line.parts[chosen].name));
        std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), uint8_t{0xFF});
        // The first two pages: a pattern that differs for each part.
        for (size_t a = 0; a < 64; ++a) rig.image.Buffer[a] = static_cast<uint8_t>(a * 7 + chosen);
        wire::ProgramClick(rig.session);
        EXPECT_EQ(rig.status(), "Device Programmed O.K...");
        wire::VerifyClick(rig.session);
        EXPECT_EQ(rig.status(), "Device Verify to Buffer....");
        wire::SerialNumClick(rig.session);
        EXPECT_EQ(rig.status(), "Status Bytes have been Moved to Buffer...");
        EXPECT_TRUE(std::equal(parts[chosen]->rom().begin(), parts[chosen]->rom().end(),
                               rig.image.Buffer.begin() + rig.session.state.BufferTop - 7));

        for (size_t i = 0; i < parts.size(); ++i) {
            const std::span<uint8_t> held = parts[i]->contents();
            if (i != chosen) {
                EXPECT_TRUE(std::equal(held.begin(), held.end(), before[i].begin(), before[i].end()))
                    << line.parts[i].name << " was touched";
                continue;
            }
            EXPECT_TRUE(std::equal(held.begin(), held.end(), rig.image.Buffer.begin()));
        }
    }
}

TEST(LineSearch, ARomNotOnTheLineIsNotPresent) {
    SimRig rig("DS2502");
    wire::RomCode absent = rig.slave->rom();
    absent[1] ^= 0x01;
    absent[7] = 0;
    for (uint8_t i = 0; i < 7; ++i) absent[7] = sim::Ds250x::crc8(absent[7], absent[i]);
    rig.session.state.Rom = absent;
    wire::SerialNumClick(rig.session);
    EXPECT_EQ(rig.status(), wire::NotPresentText);
    rig.image.Buffer[0] = 0x00;
    wire::ProgramClick(rig.session);
    EXPECT_NE(rig.status(), "Device Programmed O.K...");
    EXPECT_EQ(rig.slave->contents()[0], 0xFF);
}

TEST(LineSearch, TwoPartsAnsweringSkipRomCollideAsTheirWiredAnd) {
    SimRig rig("DS2502");
    const std::vector<sim::Ds250x*> parts = Wire(rig, Lines[2]);  // two DS2502s
    parts[0]->contents()[0] = 0x0F;
    parts[1]->contents()[0] = 0xF0;

    wire::SerialNumClick(rig.session);
    EXPECT_EQ(rig.status(), "*** ERROR *** Invalid Serial #...");
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(rig.image.Buffer[static_cast<size_t>(rig.session.state.BufferTop) - 7 + i],
                  parts[0]->rom()[i] & parts[1]->rom()[i])
            << "ROM byte " << i;

    wire::MoveClick(rig.session);
    EXPECT_EQ(rig.status(), "*** ERROR *** Invalid Read....");
    // The failed read is explained: a search after it finds both parts.
    EXPECT_EQ(rig.view.shared.log.back(), "2 Devices Answer on the Line: Choose One with Find Parts...");
}

}  // namespace
