#include "catalogue/identification_tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>

#include "catalogue/device_list.h"

namespace catalogue_tests {
namespace {

using catalogue::Maker;

struct Case {
    uint32_t mfgId;
    uint32_t devId;
    const char* mfgCaption;  // nullptr: maker unknown
    const char* devName;     // nullptr: part unknown
    int foundDevice;
};

const Case Cases[] = {
    {0x89, 0xFD, "Mfg. Intel", "27C512", 30},
    {0x89, 0x99, "Mfg. Intel", nullptr, 0},
    {0x88, 0x24, "Mfg. Intel OTP", "87C257", 22},  // the OTP byte reads the Intel table
    {0x01, 0xAD, "Mfg. AMD", "29F016", 0},         // named, but no list row
    {0x01, 0xAB, "Mfg. AMD", "29F400B", 107},
    {0x1E, 0x8C, "Mfg. Atmel OTP", "27C256", 22},
    {0x1F, 0xC4, "Mfg. Atmel Flash", "29LV/BV040", 133},
    {0x15, 0x05, "Mfg. Philips", nullptr, 0},                // JEP106 15 is Philips: no Atmel part under it
    {0x1F, 0x05, "Mfg. Atmel Flash", "49F/LV/BV001", 141},   // bottom boot...
    {0x1F, 0x04, "Mfg. Atmel Flash", "49F/LV/BV001T", 141},  // ...and top boot
    {0x1E, 0x05, "Mfg. Atmel OTP", "27C010", 36},            // the AT27C010 EPROM, not a flash part
    {0x1F, 0xDA, "Mfg. Atmel Flash", "29C020", 118},
    {0x1F, 0x25, "Mfg. Atmel Flash", "29C1024", 0},         // x16: no row
    {0x1F, 0x13, "Mfg. Atmel Flash", "49F/BV/LV040", 139},  // shared with the 3 V twins: the 3 V row
    {0x20, 0x5B, "Mfg. ST", "29W800B", 201},                // the 3 V M29W800, not the 5 V M29F800
    {0x20, 0xD7, "Mfg. ST", "29W800T", 201},
    {0x20, 0x58, "Mfg. ST", "29F800B", 188},
    {0x20, 0xD1, "Mfg. ST", "29F100B", 196},
    {0x20, 0xE3, "Mfg. ST", "29W040", 210},
    {0xDA, 0x01, "Mfg. WinBond", "W27E010", 98},  // the 27E row, not the SST 27SF one
    {0xBF, 0x07, "Mfg. SST", "29EE010", 157},
    {0xBF, 0x08, "Mfg. SST", "29LE/VE010", 0},
    {0xC2, 0x34, "Mfg. Macronix", "29F002B", 150},
    {0x37, 0x86, "Mfg. AMIC", "29040", 146},
    {0x40, 0x02, "Mfg. Mosel", "29C51002T", 155},
    {0x89, 0x9D, "Mfg. Intel", "28F800-B", 106},
    {0x29, 0x97, "Mfg. Microchip", "27HC1616", 0},
    {0x8F, 0x85, "Mfg. National", "27C512", 33},
    {0x97, 0x08, "Mfg. TI", "27C32", 7},
    {0x98, 0x54, "Mfg. Toshiba", "27256", 21},
    {0xAE, 0x8C, "Mfg. OKI", "27401", 52},
    {0xBF, 0xA6, "Mfg. SST", "27SF020", 95},
    {0xDA, 0xC1, "Mfg. WinBond", "29EE011", 171},
    {0x04, 0x62, "Mfg. Fujitsu", "27C256", 22},
    {0x04, 0x63, "Mfg. Fujitsu", nullptr, 0},
    {0x42, 0xFD, nullptr, nullptr, 0},
    {0x189, 0xFD, nullptr, nullptr, 0},  // only a byte names a maker
};

TEST(IdentificationTables, NameTheMakerAndThePartAndFindItsRow) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mfgId << "/" << c.devId);
        const auto* maker = catalogue::FindManufacturer(c.mfgId);
        if (c.mfgCaption == nullptr) {
            EXPECT_EQ(maker, nullptr);
            continue;
        }
        ASSERT_NE(maker, nullptr);
        EXPECT_EQ(maker->Caption, c.mfgCaption);
        const auto* part = catalogue::FindDeviceId(maker->table, c.devId);
        if (c.devName == nullptr) {
            EXPECT_EQ(part, nullptr);
            continue;
        }
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->DevName, c.devName);
        EXPECT_EQ(part->FoundDevice, c.foundDevice);
    }
}

TEST(IdentificationTables, HighlightWalkSelectsTheRowOfTheFoundDevice) {
    // MfgId 0x89 / DevId 0xFD: the 27C512 row, number 30.
    const auto* part = catalogue::FindDeviceId(Maker::Intel, 0xFD);
    ASSERT_NE(part, nullptr);
    const int row = catalogue::FindListRow(part->FoundDevice);
    ASSERT_GT(row, 0);
    EXPECT_EQ(catalogue::DeviceList[row].RowText, "27C512             (12.5V)     64K X 8  30");
}

TEST(IdentificationTables, EveryEntryIsUniqueAndPointsAtARealRow) {
    std::set<uint8_t> mfgIds;
    std::set<Maker> makersUsed;
    for (const auto& maker : catalogue::Manufacturers()) {
        EXPECT_TRUE(mfgIds.insert(maker.MfgId).second) << int(maker.MfgId);
        EXPECT_EQ(maker.Caption.rfind("Mfg. ", 0), 0u);
        // JEP106 bytes carry odd parity; Atmel's and Intel's OTP EPROMs answer bytes outside it.
        if (maker.MfgId != 0x1E && maker.MfgId != 0x88) {
            EXPECT_EQ(std::popcount(maker.MfgId) % 2, 1) << int(maker.MfgId);
        }
        makersUsed.insert(maker.table);
    }
    EXPECT_EQ(mfgIds.size(), 18u);
    EXPECT_EQ(makersUsed.size(), 17u);  // every device table is reachable

    std::size_t parts = 0;
    for (Maker maker : makersUsed) {
        std::set<uint8_t> devIds;
        for (const auto& part : catalogue::DeviceIds(maker)) {
            SCOPED_TRACE(std::string(part.DevName));
            ++parts;
            EXPECT_TRUE(devIds.insert(part.DevId).second);
            EXPECT_FALSE(part.DevName.empty());
            if (part.FoundDevice != 0) {
                EXPECT_NE(catalogue::FindDevice(part.FoundDevice), nullptr);
                EXPECT_GT(catalogue::FindListRow(part.FoundDevice), 0);
            }
        }
    }
    EXPECT_EQ(parts, 193u);  // with ST's M27C256B (20/8D)
}

}  // namespace
}  // namespace catalogue_tests
