// What must hold for every row of the per-family tables.

#include <gtest/gtest.h>

#include <set>

#include "engine/bus_table.h"
#include "engine/state_table.h"

namespace {

using namespace engine;

TEST(FamilyTables, EveryFamilyHasOneStateRowAndOneBusRow) {
    std::set<int> states, buses;
    for (const auto& row : StateTable)
        EXPECT_TRUE(states.insert(row.family).second) << "duplicate " << row.family;
    for (const auto& row : BusTable)
        EXPECT_TRUE(buses.insert(row.family).second) << "duplicate " << row.family;
    EXPECT_EQ(states, buses);
    for (int family : states) EXPECT_TRUE(family >= 1 && family <= 82) << family;
}

TEST(FamilyTables, StatesKeepTheirLatch2Invariants) {
    for (const auto& row : StateTable) {
        for (int v = 0; v < 256; ++v) {
            const uint8_t read = row.read.latch2.apply(v);
            const uint8_t program = row.program.latch2.apply(v);
            const uint8_t after = applyAfterPulse(row.afterPulse, program);
            ASSERT_EQ(read & 0x80, 0) << "read state drives bit 7, family " << row.family;
            ASSERT_EQ(program & 0x08, 0) << "program state keeps bit 3, family " << row.family;
            ASSERT_EQ(after & 0x08, 0x08) << "after-pulse value misses bit 3, family " << row.family;
            // Beyond bit 3 only bit 7 (cleared) and, for FamilyCode 21 and 23, bit 0 (set) change.
            ASSERT_EQ(after & 0x76, program & 0x76) << row.family;
        }
    }
}

TEST(FamilyTables, OnlyTheMultiplexedAndCommandFamiliesLackAStrobe) {
    for (const auto& row : BusTable) {
        const bool commandFamily =
            (row.family >= 50 && row.family <= 52) || row.family == 70 || row.family == 71;
        EXPECT_EQ(row.strobe == Strobe::None, commandFamily) << row.family;
    }
}

}  // namespace
