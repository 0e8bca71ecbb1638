// The family self-check. Every device that quarndesk's list or quarnbatch's table can select
// reaches every per-family table it needs: its control states, its address layout and write
// strobe, its programming and erase algorithm and their parameters. And the other way round,
// every row of those tables, every strobe, address class and algorithm, and every part the
// identification knows is reached from some device. A device without a row silently does
// nothing at that point; a row no device reaches is dead, or a device lost its family.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "algorithms/erase_device.h"
#include "algorithms/high_voltage_erase.h"
#include "algorithms/program_device.h"
#include "algorithms/sector_program.h"
#include "catalogue/batch_table.h"
#include "catalogue/device_list.h"
#include "catalogue/identification_tables.h"
#include "engine/bus_table.h"
#include "engine/state_table.h"

namespace {

using algorithms::EraseAlgorithm;
using algorithms::ProgramAlgorithm;
using engine::AddressClass;
using engine::Family;
using engine::Strobe;
using qlink::Variant;

// A device as one of the programs selects it.
struct Device {
    Variant variant;
    int number;
    Family family;
    int sectorSize;    // 0: the selection leaves SectorSize alone
    bool eraseButton;  // quarndesk shows the Erase button for it
};

std::vector<Device> EveryDevice() {
    std::vector<Device> all;
    for (const auto& row : catalogue::DeviceList) {
        if (row.isDevice())
            all.push_back({Variant::Desk, row.DeviceNumber, row.FamilyCode, row.SectorSize, row.EraseBut});
    }
    for (int number = 0; number <= catalogue::HighestBatchNumber; ++number) {
        if (const auto device = catalogue::FindBatchDevice(number))
            all.push_back({Variant::Batch, number, device->FamilyCode, device->SectorSize, false});
    }
    return all;
}

std::string Describe(const Device& d) {
    return std::string(d.variant == Variant::Batch ? "quarnbatch" : "quarndesk") + " device " +
           std::to_string(d.number) + " (family " + std::to_string(engine::Code(d.family)) + ")";
}

// Every value of an enum whose enumerators run from 0 up to `last` without gaps.
template <typename E>
std::vector<E> EveryValueUpTo(E last) {
    std::vector<E> values;
    for (int v = 0; v <= static_cast<int>(last); ++v) values.push_back(static_cast<E>(v));
    return values;
}

// How an algorithm puts bytes on the chip: through the family's write strobe (ProgramStrobe,
// WriteDeviceByte), through the multiplexed cycle of the address-multiplexed layout, or through
// the command cycle, which needs neither.
enum class Writes { WithStrobe, Multiplexed, WithCommands };

Writes HowItWrites(ProgramAlgorithm algorithm) {
    switch (algorithm) {
        case ProgramAlgorithm::EpromAdaptive:
        case ProgramAlgorithm::EpromFixed:
        case ProgramAlgorithm::EepromByte:
        case ProgramAlgorithm::EepromPage:
        case ProgramAlgorithm::Jedec5555:
        case ProgramAlgorithm::Sst28sf:
        case ProgramAlgorithm::Jedec555:
        case ProgramAlgorithm::Sector:
        case ProgramAlgorithm::AmdX16:
            return Writes::WithStrobe;
        case ProgramAlgorithm::Lpc:
        case ProgramAlgorithm::Fwh:
            return Writes::Multiplexed;
        case ProgramAlgorithm::FlashQuickPulse:
        case ProgramAlgorithm::FlashStatus:
        case ProgramAlgorithm::IntelX16:
            return Writes::WithCommands;
    }
    return Writes::WithCommands;
}

Writes HowItWrites(EraseAlgorithm algorithm) {
    switch (algorithm) {
        case EraseAlgorithm::JedecChip5555:
        case EraseAlgorithm::JedecChip555:
        case EraseAlgorithm::AmdX16Chip:
            return Writes::WithStrobe;
        case EraseAlgorithm::LpcChip:
        case EraseAlgorithm::FwhBlock:
            return Writes::Multiplexed;
        case EraseAlgorithm::HighVoltage:  // its own fixed latch set-up
        case EraseAlgorithm::Sst28sfChip:
        case EraseAlgorithm::FlashQuick:
        case EraseAlgorithm::BootBlock:
        case EraseAlgorithm::MxChip:
        case EraseAlgorithm::IntelX16Block:
            return Writes::WithCommands;
    }
    return Writes::WithCommands;
}

// The families whose devices write nothing when programmed: the 87C257 latches its address
// itself, which the programmer cannot drive, so its row reads and verifies only.
const std::set<Family> WritesNothing = {Family::LatchedEprom87C257};

template <typename Rows>
size_t RowsOf(const Rows& rows, Family family) {
    return static_cast<size_t>(std::count_if(std::begin(rows), std::end(rows),
                                             [&](const auto& row) { return row.family == family; }));
}

// The checks a program's algorithm puts on its family's bus row.
void ExpectTheBusServes(const Device& d, const engine::BusRow& bus, Strobe strobe, Writes writes) {
    switch (writes) {
        case Writes::WithStrobe:
            EXPECT_TRUE(strobe != Strobe::None)
                << Describe(d) << ": its algorithm writes with the family's strobe";
            break;
        case Writes::Multiplexed:
            EXPECT_EQ(bus.addressClass, AddressClass::M) << Describe(d) << ": a multiplexed writer";
            break;
        case Writes::WithCommands:
            break;
    }
}

TEST(FamilySelfCheck, EveryDeviceReachesEveryTableItNeeds) {
    for (const Device& d : EveryDevice()) {
        SCOPED_TRACE(Describe(d));
        EXPECT_EQ(RowsOf(engine::StateTable, d.family), 1u) << "control states";
        EXPECT_EQ(RowsOf(engine::BusTable, d.family), 1u) << "address layout and strobe";
        EXPECT_EQ(RowsOf(algorithms::ProgramRows(), d.family), 1u) << "programming algorithm";
        const engine::BusRow* bus = engine::FindBusRow(d.family);
        if (!engine::FindStateRow(d.family) || !bus) continue;
        const Strobe strobe = *engine::StrobeFor(d.variant, d.family);

        const auto program = algorithms::ProgramAlgorithmFor(d.family, d.variant);
        EXPECT_EQ(!program, WritesNothing.count(d.family) == 1) << "programs with an algorithm";
        if (program) {
            ExpectTheBusServes(d, *bus, strobe, HowItWrites(*program));
            const bool sectors = *program == ProgramAlgorithm::Sector;
            EXPECT_EQ(d.sectorSize != 0, sectors) << "a sector size exactly for the sector writer";
            if (sectors) {
                EXPECT_EQ(RowsOf(algorithms::SectorForms, d.family), 1u) << "sector form";
            }
        }
        // The multiplexed layout reads and writes with its own cycles only.
        if (bus->addressClass == AddressClass::M) {
            EXPECT_TRUE(program && HowItWrites(*program) == Writes::Multiplexed)
                << "class M programs multiplexed";
        }

        const auto erase = algorithms::EraseAlgorithmFor(d.family);
        if (d.variant == Variant::Desk) {
            EXPECT_EQ(d.eraseButton, erase.has_value()) << "Erase button";
        }
        if (erase) {
            ExpectTheBusServes(d, *bus, strobe, HowItWrites(*erase));
            if (*erase == EraseAlgorithm::HighVoltage) {
                EXPECT_EQ(RowsOf(algorithms::HighVoltageSetups, d.family), 1u) << "high-voltage set-up";
            }
        }
    }
}

TEST(FamilySelfCheck, EveryTableRowIsReachedFromSomeDevice) {
    std::set<std::pair<Variant, Family>> reached;
    std::set<Strobe> strobes;
    std::set<AddressClass> classes;
    std::set<ProgramAlgorithm> programs;
    std::set<EraseAlgorithm> erases;
    for (const Device& d : EveryDevice()) {
        reached.insert({d.variant, d.family});
        if (const auto strobe = engine::StrobeFor(d.variant, d.family)) strobes.insert(*strobe);
        if (const auto* bus = engine::FindBusRow(d.family)) classes.insert(bus->addressClass);
        if (const auto program = algorithms::ProgramAlgorithmFor(d.family, d.variant))
            programs.insert(*program);
        if (const auto erase = algorithms::EraseAlgorithmFor(d.family)) erases.insert(*erase);
    }
    const auto reachedIn = [&](Variant variant, Family family) {
        return reached.count({variant, family}) == 1;
    };
    const auto reachedAtAll = [&](Family family) {
        return reachedIn(Variant::Desk, family) || reachedIn(Variant::Batch, family);
    };

    for (const auto& row : engine::StateTable) {
        EXPECT_TRUE(reachedAtAll(row.family)) << "state row of family " << engine::Code(row.family);
        if (row.batchProgramLatch1) {
            EXPECT_TRUE(reachedIn(Variant::Batch, row.family))
                << "quarnbatch's Latch1 of " << engine::Code(row.family);
        }
    }
    for (const auto& row : engine::BusTable) {
        EXPECT_TRUE(reachedAtAll(row.family)) << "bus row of family " << engine::Code(row.family);
        if (row.batchStrobe) {
            EXPECT_TRUE(reachedIn(Variant::Batch, row.family))
                << "quarnbatch's strobe of " << engine::Code(row.family);
        }
    }
    for (const auto& row : algorithms::ProgramRows()) {
        EXPECT_TRUE(reachedAtAll(row.family)) << "program row of family " << engine::Code(row.family);
        if (row.batchAlgorithm) {
            EXPECT_TRUE(reachedIn(Variant::Batch, row.family))
                << "quarnbatch's algorithm of " << engine::Code(row.family);
        }
    }
    for (const auto& row : algorithms::EraseRows()) {
        EXPECT_TRUE(reachedAtAll(row.family)) << "erase row of family " << engine::Code(row.family);
        EXPECT_EQ(RowsOf(algorithms::EraseRows(), row.family), 1u) << engine::Code(row.family);
    }
    for (const auto& setup : algorithms::HighVoltageSetups) {
        EXPECT_EQ(algorithms::EraseAlgorithmFor(setup.family), EraseAlgorithm::HighVoltage)
            << "high-voltage set-up of family " << engine::Code(setup.family);
    }
    for (const auto& form : algorithms::SectorForms) {
        EXPECT_EQ(algorithms::ProgramAlgorithmFor(form.family, Variant::Desk), ProgramAlgorithm::Sector)
            << "sector form of family " << engine::Code(form.family);
    }

    for (Strobe strobe : EveryValueUpTo(Strobe::Batch60))
        EXPECT_TRUE(strobes.count(strobe)) << "strobe " << static_cast<int>(strobe) << " is no family's";
    for (AddressClass layout : EveryValueUpTo(AddressClass::X))
        EXPECT_TRUE(classes.count(layout))
            << "address class " << static_cast<int>(layout) << " is no family's";
    for (ProgramAlgorithm algorithm : EveryValueUpTo(ProgramAlgorithm::AmdX16))
        EXPECT_TRUE(programs.count(algorithm))
            << "program algorithm " << static_cast<int>(algorithm) << " is no family's";
    for (EraseAlgorithm algorithm : EveryValueUpTo(EraseAlgorithm::AmdX16Chip))
        EXPECT_TRUE(erases.count(algorithm))
            << "erase algorithm " << static_cast<int>(algorithm) << " is no family's";
}

// Parts the identification names without a list row to highlight, by maker and DevId. None of
// them has a row: the 8 and 16 Mbit AMD flash, the x16 AT29C1024, the low-voltage SST 29LE/VE
// parts, OTP and x16 EPROMs the list does not carry; for the TI 27C210 the table links no row
// although the list has a part of that name. Identifying one shows its name and highlights nothing.
const std::set<std::pair<catalogue::Maker, uint8_t>> NamedWithoutARow = {
    {catalogue::Maker::AMD, 0xAD},        // 29F016
    {catalogue::Maker::AMD, 0xD5},        // 29F080
    {catalogue::Maker::OKI, 0x86},        // 271024
    {catalogue::Maker::Atmel, 0x25},      // 29C1024
    {catalogue::Maker::TI, 0x02},         // 27C291/2
    {catalogue::Maker::TI, 0x86},         // 27C210
    {catalogue::Maker::TI, 0xF2},         // 27C49
    {catalogue::Maker::Microchip, 0x97},  // 27HC1616
    {catalogue::Maker::SST, 0x08},        // 29LE/VE010
    {catalogue::Maker::SST, 0x12},        // 29LE/VE020
    {catalogue::Maker::SST, 0x3D},        // 29LE/VE512
    {catalogue::Maker::SST, 0x5D},        // 29EE512
};

// Makers the identification names but whose parts the list does not carry: their name alone is shown.
const std::set<catalogue::Maker> MakersWithoutParts = {catalogue::Maker::Philips};

TEST(FamilySelfCheck, EveryIdentifiedPartLeadsToADeviceRow) {
    std::set<catalogue::Maker> makers;
    for (const auto& manufacturer : catalogue::Manufacturers()) makers.insert(manufacturer.table);
    auto exceptions = NamedWithoutARow;
    for (catalogue::Maker maker : makers) {
        EXPECT_EQ(catalogue::DeviceIds(maker).empty(), MakersWithoutParts.count(maker) == 1)
            << "maker table " << static_cast<int>(maker);
        for (const auto& part : catalogue::DeviceIds(maker)) {
            const std::string name = std::string(part.DevName) + " (maker table " +
                                     std::to_string(static_cast<int>(maker)) + ", DevId " +
                                     std::to_string(part.DevId) + ")";
            if (part.FoundDevice != 0) {
                EXPECT_NE(catalogue::FindDevice(part.FoundDevice), nullptr)
                    << name << " identifies device " << part.FoundDevice << ", which the list lacks";
            } else {
                EXPECT_EQ(exceptions.erase({maker, part.DevId}), 1u) << name << " leads to no device row";
            }
        }
    }
    for (const auto& [maker, devId] : exceptions) {
        ADD_FAILURE() << "no longer named without a row: maker table " << static_cast<int>(maker)
                      << ", DevId " << int{devId};
    }
}

// quarnbatch keeps a DEVICE number without a row as the FamilyCode; no such number may land on a
// family some table knows, or a command would drive the previous part with another family's
// latches.
TEST(FamilySelfCheck, AQuarnbatchNumberWithoutARowMeetsNoTable) {
    for (int number = -99; number <= 999; ++number) {
        if (catalogue::FindBatchDevice(number)) continue;
        const Family held = catalogue::NumberHeldAsFamily(number);
        SCOPED_TRACE(number);
        EXPECT_EQ(engine::FindStateRow(held), nullptr);
        EXPECT_EQ(engine::FindBusRow(held), nullptr);
        EXPECT_EQ(RowsOf(algorithms::ProgramRows(), held), 0u);
        EXPECT_FALSE(algorithms::EraseAlgorithmFor(held));
    }
}

}  // namespace
