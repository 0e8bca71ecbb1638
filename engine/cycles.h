#pragma once
// The read and write cycles built on the address loader and the strobes, and the protection
// sequences that program mode runs for some families.

#include "engine/session.h"

namespace engine {

// LoadAddress, then the byte at that address into ReadByte.
void ReadDeviceByte(Session& session);
// Latch10 := LatchByte, forced full address load, strobe.
void WriteDeviceByte(Session& session);
// A command or data write at the address already loaded (the Intel-command and SST 28SF parts).
void WriteCommandCycle(Session& session);
// Data and address, then the write pulse on Latch11 (the address-multiplexed parts).
void WriteMuxCycle(Session& session);
// An EEPROM command write with a forced full address load.
void WriteEepromCommand(Session& session);
// The programmer drives `value` onto the data bus through Latch10, then lets go of it.
void LeaveOnTheBus(Session& session, uint8_t value);
// LeaveOnTheBus, then a read of the bus: true when it gives `value` back.
bool BusHolds(Session& session, uint8_t value);

// The three six-write protection-disable sequences.
enum class ProtectionForm {
    Short,   // 0x555/0x2AA, WriteDeviceByte, 300 ms
    Eeprom,  // 0x5555/0xAAAA, WriteEepromCommand, 50 ms
    Long,    // 0x5555/0x2AAA, WriteDeviceByte, 300 ms
};
void DisableDataProtection(Session& session, ProtectionForm form);
// Read mode, then the seven reads that lift an SST part's software protection.
void SstUnprotect(Session& session);

}  // namespace engine
