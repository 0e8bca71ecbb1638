// What must hold for every row of the control-state table. Which families have rows, and that
// every device reaches them, is the family self-check's (tests/algorithms).

#include <gtest/gtest.h>

#include "engine/state_table.h"

namespace {

using namespace engine;

TEST(FamilyTables, StatesKeepTheirLatch2Invariants) {
    for (const auto& row : StateTable) {
        for (int v = 0; v < 256; ++v) {
            const uint8_t read = row.read.latch2.apply(v);
            const uint8_t program = row.program.latch2.apply(v);
            const uint8_t after = applyAfterPulse(row.afterPulse, program);
            ASSERT_EQ(read & 0x80, 0) << "read state drives bit 7, family " << Code(row.family);
            ASSERT_EQ(program & 0x08, 0) << "program state keeps bit 3, family " << Code(row.family);
            ASSERT_EQ(after & 0x08, 0x08) << "after-pulse value misses bit 3, family " << Code(row.family);
            // Beyond bit 3 only bit 7 (cleared) and, for FamilyCode 21 and 23, bit 0 (set) change.
            ASSERT_EQ(after & 0x76, program & 0x76) << Code(row.family);
        }
    }
}

}  // namespace
