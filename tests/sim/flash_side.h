#pragma once
// Chip-side drivers for the electrically written parts: the device states, address layouts
// and write strobes of the programmer's protocol written out by hand, on top of PcSide.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pc_side.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace sim_test {

inline std::unique_ptr<sim::Simulator> makeSim(const std::string& part, std::vector<std::string> faults = {},
                                               std::string image = {}) {
    sim::Config c;
    c.part = part;
    c.faults = std::move(faults);
    c.imagePath = std::move(image);
    std::string error;
    auto s = sim::MakeSimulator(c, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

// Bit g of base survives only while the address bit is 0; the other bits are ORed.
constexpr uint8_t gatedMerge(uint8_t base, uint8_t value, int g) {
    const uint8_t bit = uint8_t(1u << g);
    return uint8_t(((base | value) & ~bit) | (base & ~value & bit));
}

struct ChipDriver {
    explicit ChipDriver(std::unique_ptr<sim::Simulator> s) : sim(std::move(s)), pc(sim->port()) {
        pc.safeState();
    }

    // Applies a device state: Latch9 FF, Latch11, Latch1, Latch2, Latch3, 100 ms.
    void state(uint8_t l11, uint8_t l1, uint8_t l2, uint8_t l3) {
        stateL11 = l11;
        stateL1 = l1;
        stateL2 = l2;
        latch3 = l3;
        pc.writeLatch(L9, 0xFF);
        pc.writeLatch(L11, l11);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L2, l2);
        pc.writeLatch(L3, l3);
        sim->clock().sleepMs(100);
    }

    // Class F (JEDEC flash): A16.. gated into Latch1 at bit 1, A18 also on bit 3; page into Latch11 at bit 5.
    void loadF(uint32_t a) {
        l1 = gatedMerge(stateL1, uint8_t((a >> 16) & 0x0F), 1);
        if (a & 0x40000) l1 |= 0x08;
        l11 = gatedMerge(stateL11, uint8_t((a >> 8) & 0xFF), 5);
        pc.writeLatch(L11, l11);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L9, uint8_t(a));
    }
    // Class J: A16.. into Latch1 at bit 1, page into Latch11 at bit 5, Latch3 again.
    void loadJ(uint32_t a) {
        l1 = gatedMerge(stateL1, uint8_t((a >> 16) & 0x0F), 1);
        l11 = gatedMerge(stateL11, uint8_t((a >> 8) & 0xFF), 5);
        pc.writeLatch(L11, l11);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L3, latch3);
        pc.writeLatch(L9, uint8_t(a));
    }
    // Class G (EEPROM and RAM): A8..A13 gated at bit 5, A14 on Latch11 bit 7; A15 Latch1 bit 2,
    // A16 bit 0, A17 clears bit 1, A18 bit 3.
    void loadG(uint32_t a) {
        l11 = gatedMerge(stateL11, uint8_t((a >> 8) & 0x3F), 5);
        if (a & 0x4000) l11 |= 0x80;
        l1 = stateL1;
        if (a & 0x8000) l1 |= 0x04;
        if (a & 0x10000) l1 |= 0x01;
        if (a & 0x20000) l1 &= 0xFD;
        if (a & 0x40000) l1 |= 0x08;
        pc.writeLatch(L11, l11);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L9, uint8_t(a));
    }

    // S17 at a class F address: /WE (Latch1 bit 2) pulse, then driver off and /OE low.
    void writeF(uint32_t a, uint8_t data) {
        pc.writeLatch(L10, data);
        loadF(a);
        pc.writeLatch(L1, l1);
        pc.writeLatch(L2, stateL2);
        pc.writeLatch(L1, uint8_t(l1 & 0xFB));
        pc.writeLatch(L1, l1);
        pc.writeLatch(L2, 0x3B);
        pc.writeLatch(L1, uint8_t(l1 & 0x6F));
    }
    // Polls the loaded address until it reads `want` or `limit` reads; returns the reads made.
    int pollFor(uint8_t want, int limit) {
        for (int i = 1; i <= limit; ++i)
            if (pc.readStatusByte() == want) return i;
        return -1;
    }
    // The identification set-up with Latch1 6E and Latch11 A2 (A9 at VH); returns maker, device.
    std::pair<uint8_t, uint8_t> hardwareId(uint8_t vppLatch3 = 0x30) {
        pc.safeState();
        pc.writeLatch(L11, 0xA2);
        pc.writeLatch(L1, 0x6E);
        pc.writeLatch(L2, 0x3B);
        pc.writeLatch(L3, uint8_t(vppLatch3 | 0x60));
        pc.writeLatch(L9, 0x00);
        const uint8_t m = pc.readStatusByte();
        pc.writeLatch(L9, 0x01);
        const uint8_t d = pc.readStatusByte();
        pc.safeState();
        return {m, d};
    }

    std::unique_ptr<sim::Simulator> sim;
    PcSide pc;
    uint8_t stateL11 = 0, stateL1 = 0, stateL2 = 0, latch3 = 0x30;
    uint8_t l1 = 0, l11 = 0;
};

}  // namespace sim_test
