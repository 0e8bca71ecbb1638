#pragma once
// Several parts on one line: Search ROM finds every part's registration number (ROM) one
// pass at a time. Each pass the parts still on the line send a ROM bit and its complement;
// where both come back 0 the parts differ there, and the master takes the 1 branch on the
// position it took 0 at last time, the 0 branch on later ones and the last pass's bits before
// it, so that every branch is walked once. Each ROM found is proven by its CRC8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/wire_session.h"

namespace wire {

struct LineSearch {
    std::vector<RomCode> roms;  // every part found, its CRC8 proven, in the order found
    bool spoiled = false;       // a pass read a ROM whose CRC did not check, or lost every part
};

// The parts on the line. Runs inside a command after PrepareWire found a presence pulse; a
// spoiled search (noise, a part pulled out) is run again up to three times.
LineSearch SearchRoms(WireSession& s);

// The search as a command of its own: BeginCommand, PrepareWire, the search, EndCommand. Each
// part found is a log line (RomLine); the status line says how many answered.
LineSearch FindPartsClick(WireSession& s);

// A ROM as 16 hex digits in line order (family code first, CRC last), as --rom takes it.
std::string RomText(const RomCode& rom);
// 16 hex digits (any case) whose last byte is the CRC8 of the first seven; none otherwise.
std::optional<RomCode> ParseRom(std::string_view text);
// The part's log line: its ROM, family code and 48-bit serial number (high byte first).
std::string RomLine(const RomCode& rom);

}  // namespace wire
