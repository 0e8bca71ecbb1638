/*
 * Computes the 1-Wire CRC8 and CRC-16 one bit at a time, low bit first. The Update forms fold in a
 * single byte, so a caller can check bytes as they arrive.
 */
#include "wire/wire_crc.h"

namespace wire {

uint8_t Crc8Update(uint8_t crc, uint8_t byte) {
    for (int i = 0; i < 8; ++i) {
        const bool mix = ((crc ^ byte) & 1) != 0;
        crc = static_cast<uint8_t>(crc >> 1);
        if (mix) crc ^= 0x8C;
        byte = static_cast<uint8_t>(byte >> 1);
    }
    return crc;
}

uint16_t Crc16Update(uint16_t crc, uint8_t byte) {
    // Unlike CRC8, the whole byte is mixed in first, and then eight shifts apply 0xA001.
    crc ^= byte;
    for (int i = 0; i < 8; ++i)
        crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    return crc;
}

uint8_t Crc8(std::span<const uint8_t> bytes) {
    uint8_t crc = 0;
    for (uint8_t b : bytes) crc = Crc8Update(crc, b);
    return crc;
}

uint16_t Crc16(std::span<const uint8_t> bytes) {
    uint16_t crc = 0;
    for (uint8_t b : bytes) crc = Crc16Update(crc, b);
    return crc;
}

}  // namespace wire
