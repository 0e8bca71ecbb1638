#pragma once
// The two 1-Wire check sums, both fed least significant bit first from a register of 0:
// the Dallas CRC8 (x^8 + x^5 + x^4 + 1) of the ROM and the DS2502's memory, and the CRC-16
// (x^16 + x^15 + x^2 + 1) of the DS2505 and DS2506, which those parts send inverted.

#include <cstdint>
#include <span>

namespace wire {

uint8_t Crc8Update(uint8_t crc, uint8_t byte);
uint16_t Crc16Update(uint16_t crc, uint8_t byte);

uint8_t Crc8(std::span<const uint8_t> bytes);
uint16_t Crc16(std::span<const uint8_t> bytes);

}  // namespace wire
