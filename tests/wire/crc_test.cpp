// Both CRCs against the vectors computed independently of this code, on the program's side
// and on the simulated part's side.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/onewire_ds250x.h"
#include "wire/ds250x_commands.h"
#include "wire/wire_crc.h"

namespace {

struct Vector {
    std::vector<uint8_t> bytes;
    unsigned crc;
};

uint8_t simCrc8(const std::vector<uint8_t>& bytes, uint8_t preset = 0) {
    uint8_t crc = preset;
    for (uint8_t b : bytes) crc = sim::Ds250x::crc8(crc, b);
    return crc;
}

uint16_t simCrc16(const std::vector<uint8_t>& bytes, uint16_t preset = 0) {
    uint16_t crc = preset;
    for (uint8_t b : bytes) crc = sim::Ds250x::crc16(crc, b);
    return crc;
}

TEST(WireCrc, Crc8MatchesTheVectors) {
    const std::vector<Vector> vectors = {
        {{0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39}, 0xA1},
        {{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00}, 0xA2},
        {{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2}, 0x00},
        {{0xF0, 0x00, 0x00}, 0x8D},
        {{0xC3, 0x00, 0x00}, 0xB7},
        {{0xC3, 0x20, 0x00}, 0x76},
        {{0xAA, 0x00, 0x00}, 0x9C},
        {{0x0F, 0x00, 0x00, 0x5A}, 0x3F},
        {{0x55, 0x00, 0x00, 0xFE}, 0x32},
        {std::vector<uint8_t>(32, 0xFF), 0xCA},
        {{0xFF}, 0x35},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(wire::Crc8(v.bytes), v.crc);
        EXPECT_EQ(simCrc8(v.bytes), v.crc);
    }
    // The next byte of a DS2502 write: the register starts from the new address's low byte.
    EXPECT_EQ(wire::Crc8Update(0x01, 0xA5), 0xCE);
    EXPECT_EQ(simCrc8({0xA5}, 0x01), 0xCE);
}

TEST(WireCrc, Crc16MatchesTheVectorsAndIsSentInverted) {
    struct Vector16 {
        std::vector<uint8_t> bytes;
        uint16_t crc;
        uint8_t wireLow, wireHigh;
    };
    std::vector<uint8_t> status = {0xAA, 0x00, 0x00};
    status.insert(status.end(), 8, 0xFF);
    const std::vector<Vector16> vectors = {
        {{0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39}, 0xBB3D, 0xC2, 0x44},
        {{0x0F, 0x00, 0x00, 0x5A}, 0x2F83, 0x7C, 0xD0},
        {{0xA5, 0x00, 0x00, 0xFF}, 0x8C62, 0x9D, 0x73},
        {status, 0x5E62, 0x9D, 0xA1},
        {{0x55, 0x00, 0x00, 0xFE}, 0x4C90, 0x6F, 0xB3},
        {std::vector<uint8_t>(32, 0xFF), 0xA401, 0xFE, 0x5B},
        {{0xFF}, 0x4040, 0xBF, 0xBF},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(wire::Crc16(v.bytes), v.crc);
        EXPECT_EQ(simCrc16(v.bytes), v.crc);
        const auto sent = static_cast<uint16_t>(~v.crc);
        EXPECT_EQ(sent & 0xFF, v.wireLow);
        EXPECT_EQ(sent >> 8, v.wireHigh);
        // The data followed by the inverted CRC, low byte first, leaves the residue B001.
        std::vector<uint8_t> framed = v.bytes;
        framed.push_back(v.wireLow);
        framed.push_back(v.wireHigh);
        EXPECT_EQ(wire::Crc16(framed), 0xB001);
    }
    EXPECT_EQ(simCrc16({0xA5}, 0x0001), 0xBB01);
}

// Read Serial Number's log line: the serial most significant byte first, and a CRC that
// does not check says what it should be.
TEST(WireCrc, SerialNumberLineSaysWhetherTheRomChecks) {
    struct Case {
        std::array<uint8_t, 8> rom;
        const char* line;
    };
    const Case cases[] = {
        {{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2},
         "Serial # 00000001B81C  Family 02  CRC A2  CRC OK"},
        {{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x80, 0xA2},
         "Serial # 80000001B81C  Family 02  CRC A2  CRC bad, should be 2E"},
        {{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA3},
         "Serial # 00000001B81C  Family 02  CRC A3  CRC bad, should be A2"},
    };
    for (const auto& c : cases) EXPECT_EQ(wire::SerialNumberLine(c.rom), c.line);
}

}  // namespace
