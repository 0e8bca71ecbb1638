#pragma once
// The status register of the command-set flash parts (Intel's, and the LPC/FWH parts that took it
// over), read back after a program or erase command, and the LPC parts' poll limit.

#include <cstdint>

namespace algorithms {

constexpr uint8_t ReadyBit = 0x80;         // SR.7: the write state machine is ready
constexpr uint8_t ProgramErrorBit = 0x10;  // SR.4: the last program failed
constexpr uint8_t VppLowBit = 0x08;        // SR.3: the programming voltage was too low
// A program that ended with either bit set did not take, whatever the data reads.
constexpr uint8_t ProgramErrorBits = ProgramErrorBit | VppLowBit;

// Status reads an LPC/FWH program or erase waits for bit 7 before giving up.
constexpr int32_t LpcPollLimit = 65536;

}  // namespace algorithms
