#pragma once
// The 1-Wire link over the programmer: the part's data pin hangs on socket pin 24, which
// Latch1 bit 4 drives low or releases to the pull-up (and Latch1 bit 6 switches the program
// voltage onto); the line is read back on status bit 4. Every time slot is made of latch
// writes and counted empty loops scaled by WireTimer, which PrepareWire calibrates by
// waiting for the part's presence pulse.

#include <cstdint>

#include "wire/wire_session.h"

namespace wire {

// Latch1 values.
inline constexpr uint8_t LineLow = 0x62;
inline constexpr uint8_t LineReleased = 0x72;
inline constexpr uint8_t LineProgramPulse = 0x32;

// 1-Wire command bytes.
inline constexpr uint8_t SkipRom = 0xCC;
inline constexpr uint8_t ReadRom = 0x33;
inline constexpr uint8_t ReadMemory = 0xF0;
inline constexpr uint8_t WriteMemory = 0x0F;
inline constexpr uint8_t ReadStatus = 0xAA;

// Retries of ProgramWireByte before the run stops.
inline constexpr int32_t ProgramAttempts = 20;

void SetWireLine(WireSession& s, uint8_t latch1);
// n x WireTimer empty iterations; nothing when the product is 0 or less.
void WireWait(WireSession& s, int32_t n);
void ReadWireLine(WireSession& s);

void ResetPresence(WireSession& s);
void WriteZeroSlot(WireSession& s);
void WriteOneSlot(WireSession& s);
void ReadSlot(WireSession& s);
void ProgramPulse(WireSession& s);

void WriteWireByte(WireSession& s, uint32_t byte);
void ReadWireByte(WireSession& s);

// Reset, skip ROM, the memory command and CurrentAddress (low byte first); then the Quit
// button shows the address and the window takes its messages.
void SendCommandAddress(WireSession& s, uint8_t command);
// SendCommandAddress, the DS2502's address CRC dropped, then the first data byte into ReadByte.
void StartWireRead(WireSession& s, uint8_t command);

// One byte into the CRC of the device kind (CRC8 for a DS2502, CRC-16 otherwise).
void UpdateWireCrc(WireSession& s, uint8_t byte);

// Writes DataByte at CurrentAddress: on a matching CRC the program pulse, NextAddress and a
// fresh retry count; on a mismatch one more retry, and QuitRequested := 3 at the twentieth.
void ProgramWireByte(WireSession& s);

// The first step of every device command: real-time priority, ResetOperation, the line
// released, the calibration of WireTimer when it is 0, and the presence check that sets
// DevicePresent.
void PrepareWire(WireSession& s);

}  // namespace wire
