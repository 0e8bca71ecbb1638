// A latch write recomputes only the lines its changed bits drive. Whatever the order of writes,
// the lines must come out as the latch values alone make them: a circuit that went through a
// long run of writes and one given just the final values agree on every line and the rails, and
// every line that moved is reported as changed, so the socket never misses one.

#include "sim/circuit.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void ExpectSameLines(const sim::Circuit& a, const sim::Circuit& b) {
    EXPECT_EQ(a.lines().rails, b.lines().rails);
    EXPECT_EQ(a.lines().data, b.lines().data);
    for (int line = 0; line < sim::LineCount; ++line)
        EXPECT_EQ(a.lines().mv[line], b.lines().mv[line]) << "s" << line;
}

TEST(Circuit, LinesFollowTheLatchValuesWhateverTheOrderOfWrites) {
    std::mt19937 rng(12);
    sim::Circuit walked;
    for (int step = 0; step < 20000; ++step) {
        const int latch = static_cast<int>(rng() % sim::LatchCount);
        // Mostly single-bit changes, as the engine makes them, now and then a whole new byte.
        const uint8_t value = rng() % 4 ? static_cast<uint8_t>(walked.latch(latch) ^ (1u << (rng() % 8)))
                                        : static_cast<uint8_t>(rng());
        walked.setLatch(latch, value);
        if (rng() % 3 == 0) walked.setData(static_cast<uint8_t>(rng()));
        if (rng() % 500 == 0) walked.setPowered(!walked.powered());
        if (step % 997 != 0) continue;
        sim::Circuit fresh;
        fresh.setPowered(walked.powered());
        for (int l = 0; l < sim::LatchCount; ++l) fresh.setLatch(l, walked.latch(l));
        fresh.setData(walked.lines().data);
        SCOPED_TRACE(step);
        ExpectSameLines(walked, fresh);
    }
}

TEST(Circuit, ReportsEveryLineThatMoved) {
    std::mt19937 rng(5);
    sim::Circuit circuit;
    (void)circuit.takeChanged();
    for (int step = 0; step < 5000; ++step) {
        const auto before = circuit.lines().mv;
        circuit.setLatch(static_cast<int>(rng() % sim::LatchCount), static_cast<uint8_t>(rng()));
        if (rng() % 2) circuit.setData(static_cast<uint8_t>(rng()));
        const sim::LineSet changed = circuit.takeChanged();
        for (int line = 0; line < sim::LineCount; ++line) {
            const bool moved = before[line] != circuit.lines().mv[line];
            EXPECT_TRUE(!moved || ((changed >> line) & 1)) << "s" << line;
        }
    }
}

}  // namespace
