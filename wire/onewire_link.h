#pragma once
// The 1-Wire link over the programmer: the part's data pin hangs on socket pin 24, which
// Latch1 bit 4 drives low or releases to the pull-up (and Latch1 bit 6 switches the program
// voltage onto); the line is read back on status bit 4. Every time slot is made of latch
// writes and counted ControlPort reads, which PrepareWire measures against the clock once per
// activation (wire_timing.h): the timing comes from the clock, never from the part. The slots'
// edges are the shortest latch writes (qlink::LatchEdge), so that the read sample stays inside
// the part's window on a port of up to 2 µs an access.

#include <cstdint>

#include "wire/wire_session.h"
#include "wire/wire_timing.h"

namespace wire {

// Latch1 values.
inline constexpr uint8_t LineLow = 0x62;
inline constexpr uint8_t LineReleased = 0x72;
inline constexpr uint8_t LineProgramPulse = 0x32;

// 1-Wire command bytes.
inline constexpr uint8_t SkipRom = 0xCC;
inline constexpr uint8_t ReadRom = 0x33;
inline constexpr uint8_t MatchRom = 0x55;
inline constexpr uint8_t SearchRom = 0xF0;
inline constexpr uint8_t WriteMemory = 0x0F;
inline constexpr uint8_t ReadStatus = 0xAA;

// Retries of ProgramWireByte before the run stops.
inline constexpr int32_t ProgramAttempts = 20;

void SetWireLine(WireSession& s, uint8_t latch1);
// n reads of ControlPort.
void WireWait(WireSession& s, uint32_t n);
void ReadWireLine(WireSession& s);
// The waits for the calibrated WireTimer (derived again whenever it changed).
const WireTiming& CurrentTiming(WireSession& s);

void ResetPresence(WireSession& s);
void WriteZeroSlot(WireSession& s);
void WriteOneSlot(WireSession& s);
void ReadSlot(WireSession& s);
void ProgramPulse(WireSession& s);

void WriteWireByte(WireSession& s, uint32_t byte);
void ReadWireByte(WireSession& s);
// One slot each: the bit read (true: the line stayed high), and one bit written.
bool ReadWireBit(WireSession& s);
void WriteWireBit(WireSession& s, bool bit);

// Reset, skip ROM (or match ROM and the chosen part's ROM), the memory command and
// CurrentAddress (low byte first); then the Quit button shows the address and the window takes
// its messages. A reset without a presence pulse sets PartLost.
void SendCommandAddress(WireSession& s, uint8_t command);

// One byte into the CRC of the device kind (CRC8 for a DS2502, CRC-16 otherwise).
void UpdateWireCrc(WireSession& s, uint8_t byte);
// Receives the part's CRC of the device kind and tells whether it is `expected`: a DS2502
// sends its CRC8 as it is, a DS2505 or DS2506 its CRC-16 inverted, low byte first.
bool ReceiveWireCrc(WireSession& s, uint16_t expected);

// Writes DataByte at CurrentAddress. On a matching CRC the program pulse, then the byte the
// part now holds is read back (ReadBackByte): when it is DataByte, NextAddress and a fresh
// retry count. A mismatch of either is one more retry; QuitRequested := 3 at the twentieth.
void ProgramWireByte(WireSession& s);

// The first step of every device command: real-time priority, ResetOperation, the line
// released, the calibration of WireTimer (port reads per millisecond) and of what each kind of
// access costs when it is 0, and the presence check that sets DevicePresent. A port too slow for
// the slots' windows is refused there (TimingProblem), before any slot.
void PrepareWire(WireSession& s);

}  // namespace wire
