#pragma once
// The flash parts with Intel-style commands: the 12 V quick-pulse parts (28F256 to 28F020), the
// status-register parts (28F001BX, MX28F1000, MX28F2000) and the x16 boot-block parts on the
// Fennel adapter (28F200, 28F400, 28F800).

#include "engine/session.h"

namespace algorithms {

// Per location, every byte: program (0x40, data), program verify (0xC0) and a read, up to 501
// pulses until the byte reads back.
void FlashQuickPulseProgram(engine::Session& session);

// Per location: program (0x40, data), then the status register until bit 7 (ready), 999 reads at
// most; clear status (0x50). Judged by the ready bit, not by the data.
void FlashStatusProgram(engine::Session& session);

// Per location (quarnbatch skips bytes of 0xFF): program (0x40, data), then the status register
// until ready (65535 reads at most); a program error (bit 4) fails the location.
void IntelX16Program(engine::Session& session);

}  // namespace algorithms
