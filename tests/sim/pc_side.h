#pragma once
// The PC side of the cable, written by hand from the latch protocol so that the simulator is
// tested against the protocol itself, not against the link layer:
//   WriteLatch: DataPort := byte; ControlPort := code x3, code|4 x3, code, 0.
//   ReadStatusByte: ControlPort := 0 x4, read status x4 (keep the last), ControlPort := 4 x4,
//   read status x4, ControlPort := 0; byte = high nibble from the first, low from the second,
//   bit 7 of each reading inverted.

#include <cstdint>

#include "platform/port_io.h"

namespace sim_test {

enum Code : uint8_t { L1 = 0x01, L2 = 0x02, L3 = 0x03, L9 = 0x09, L10 = 0x0A, L11 = 0x0B };

class PcSide {
public:
    explicit PcSide(platform::PortIo& port, uint16_t base = 0x378) : port_(port), base_(base) {}

    void writeLatch(uint8_t code, uint8_t value) {
        port_.out(base_, value);
        for (int i = 0; i < 3; ++i) port_.out(control(), code);
        for (int i = 0; i < 3; ++i) port_.out(control(), uint8_t(code | 4));
        port_.out(control(), code);
        port_.out(control(), 0x00);
    }

    uint8_t readStatusByte() {
        for (int i = 0; i < 4; ++i) port_.out(control(), 0x00);
        uint8_t s1 = 0;
        for (int i = 0; i < 4; ++i) s1 = port_.in(status());
        for (int i = 0; i < 4; ++i) port_.out(control(), 0x04);
        uint8_t s2 = 0;
        for (int i = 0; i < 4; ++i) s2 = port_.in(status());
        port_.out(control(), 0x00);
        return uint8_t(((s1 ^ 0x80) & 0xF0) | ((s2 ^ 0x80) >> 4));
    }

    // Busy wait of n control-port reads (one delay unit is 160 of them after calibration).
    void wait(int reads) {
        for (int i = 0; i < reads; ++i) (void)port_.in(control());
    }

    // The idle state every command starts and ends in.
    void safeState() {
        writeLatch(L2, 0x3F);
        writeLatch(L1, 0x62);
        writeLatch(L11, 0x20);
        writeLatch(L9, 0x00);
        writeLatch(L3, 0x10);
        for (int i = 0; i < 3; ++i) port_.out(control(), 0x08);
        for (int i = 0; i < 3; ++i) port_.out(control(), 0x0C);
    }

    // Loopback: safe state, Latch2 := B7, Latch10 := v, read it back.
    uint8_t loopback(uint8_t v) {
        safeState();
        writeLatch(L2, 0xB7);
        writeLatch(L10, v);
        return readStatusByte();
    }

    uint16_t data() const { return base_; }
    uint16_t status() const { return uint16_t(base_ + 1); }
    uint16_t control() const { return uint16_t(base_ + 2); }

private:
    platform::PortIo& port_;
    uint16_t base_;
};

}  // namespace sim_test
