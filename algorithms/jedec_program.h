#pragma once
// The 5 V and 3 V flash parts with JEDEC unlock sequences, the x16 AMD parts on the Fennel
// adapter (the same sequence at the adapter's byte addresses), and the SST 28SF040.
// Every byte is written, 0xFF included, and data-polled until it reads back.

#include "engine/session.h"

namespace algorithms {

void JedecProgram5555(engine::Session& session);  // unlock 0x5555/0x2AAA, 65536 polls
void JedecProgram555(engine::Session& session);   // unlock 0x555/0x2AA, 7000 polls, no messages
void AmdX16Program(engine::Session& session);     // unlock 0xAAAA/0x5555, 65536 polls

// 0x10 then the byte at the location; 1000 polls, no messages.
void Sst28sfProgram(engine::Session& session);

}  // namespace algorithms
