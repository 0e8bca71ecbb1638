#pragma once
// The address and data cycles: the current address onto the latches in the family's layout,
// a byte read back, and the write strobes and command cycles that store a byte or pass a
// command to the chip. Data goes in through LatchByte, addresses through CurrentAddress, and a
// read byte comes back in ReadByte.

#include <cstdint>

#include "engine/session.h"

namespace engine {

// Latch := value (only the low byte goes out).
inline void Put(Session& session, qlink::Latch latch, int32_t value) {
    qlink::PutLatch(session.link, latch, static_cast<uint32_t>(value));
}

// The progress caption for CurrentAddress, then a pass of window messages (where a Quit click
// lands).
void ProgressStep(Session& session);

// CurrentAddress onto the latches, with the page cache and the progress step.
void LoadAddress(Session& session);
// LoadAddress, then the byte at that address into ReadByte.
void ReadDeviceByte(Session& session);
// The family's write strobe at the loaded address, with the data already in Latch10.
void ProgramStrobe(Session& session);
// Latch10 := LatchByte, forced full address load, strobe.
void WriteDeviceByte(Session& session);
// A command or data write at the address already loaded (FamilyCode 41, 50 to 52, 80).
void WriteCommandCycle(Session& session);
// Data and address, then the write pulse on Latch11 (FamilyCode 70, 71).
void WriteMuxCycle(Session& session);
// An EEPROM command write with a forced full address load.
void WriteEepromCommand(Session& session);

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
