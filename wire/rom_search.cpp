#include "wire/rom_search.h"

#include <cctype>

#include "wire/onewire_link.h"
#include "wire/wire_crc.h"
#include "wire/wire_frame.h"
#include "wire/wire_text.h"

namespace wire {

namespace {

constexpr int RomBitCount = 64;
// A line carries at most this many parts; a search that finds more is cut there. A pass finds one
// part, so a search of more passes than that was led astray by a misread bit: spoiled.
constexpr size_t MostPartsOnLine = 64;
constexpr int SearchAttempts = 3;

bool RomBitAt(const RomCode& rom, int index) {
    return (rom[static_cast<size_t>(index / 8)] >> (index % 8)) & 1;
}

void SetRomBit(RomCode& rom, int index, bool bit) {
    const auto mask = static_cast<uint8_t>(1u << (index % 8));
    auto& byte = rom[static_cast<size_t>(index / 8)];
    byte = static_cast<uint8_t>(bit ? byte | mask : byte & ~mask);
}

bool RomProven(const RomCode& rom) { return Crc8(std::span<const uint8_t>(rom).first<7>()) == rom[7]; }

// One whole search: every branch of the ROM tree, one pass each.
LineSearch SearchOnce(WireSession& s) {
    LineSearch found;
    RomCode rom{};
    // The bit position (from 1) where the last pass took the 0 branch of a difference; 0: none.
    int lastDifference = 0;
    for (size_t pass = 0;; ++pass) {
        if (pass == MostPartsOnLine || s.image.QuitRequested > 0) {
            found.spoiled = pass == MostPartsOnLine;
            break;
        }
        ResetPresence(s);
        if (s.state.WireBit != 0) {
            // Nobody answered: a part that answered a moment ago was pulled out.
            found.spoiled = !found.roms.empty() || lastDifference != 0;
            break;
        }
        WriteWireByte(s, SearchRom);
        int lastZero = 0;
        bool lost = false;
        for (int bit = 1; bit <= RomBitCount; ++bit) {
            const bool ones = ReadWireBit(s);
            const bool zeros = ReadWireBit(s);
            if (ones && zeros) {  // no part sent anything
                lost = true;
                break;
            }
            bool direction = ones;
            if (ones == zeros) {  // both 0: parts differ here
                direction = bit < lastDifference ? RomBitAt(rom, bit - 1) : bit == lastDifference;
                if (!direction) lastZero = bit;
            }
            SetRomBit(rom, bit - 1, direction);
            WriteWireBit(s, direction);
        }
        if (lost) {
            found.spoiled = true;
            break;
        }
        if (RomProven(rom))
            found.roms.push_back(rom);
        else
            found.spoiled = true;
        lastDifference = lastZero;
        if (lastDifference == 0) break;  // every branch walked
    }
    return found;
}

}  // namespace

LineSearch SearchRoms(WireSession& s) {
    LineSearch found;
    for (int attempt = 0; attempt < SearchAttempts; ++attempt) {
        found = SearchOnce(s);
        if (!found.spoiled || s.image.QuitRequested > 0) break;
    }
    return found;
}

LineSearch FindPartsClick(WireSession& s) {
    LineSearch found;
    BeginCommand(s);
    PrepareWire(s);
    if (s.state.DevicePresent == 1) {
        ShowStatus(s, "Searching for Devices on the Line....", platform::StatusKind::Working);
        s.view.processMessages();
        found = SearchRoms(s);
        s.view.clearLog();
        for (const RomCode& rom : found.roms) s.view.addLog(RomLine(rom), platform::LogEnd::Bottom);
        s.view.setVisible(platform::Control::Log, true);
        if (found.spoiled) {
            ShowFailure(s, "*** ERROR *** Invalid Search of the Line..");
        } else {
            ShowStatus(s, std::to_string(found.roms.size()) + (found.roms.size() == 1
                                                                   ? " Device Found on the Line..."
                                                                   : " Devices Found on the Line..."));
        }
    }
    EndCommand(s);
    return found;
}

std::string RomText(const RomCode& rom) {
    std::string text;
    for (const uint8_t byte : rom) text += Hex(byte, 2);
    return text;
}

std::optional<RomCode> ParseRom(std::string_view text) {
    if (text.size() != 2 * std::tuple_size_v<RomCode>) return std::nullopt;
    RomCode rom{};
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return std::nullopt;
        const int digit = std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10;
        rom[i / 2] = static_cast<uint8_t>((rom[i / 2] << 4) | digit);
    }
    if (!RomProven(rom)) return std::nullopt;
    return rom;
}

std::string RomLine(const RomCode& rom) {
    std::string serial;
    for (size_t i = 6; i >= 1; --i) serial += Hex(rom[i], 2);
    return "ROM " + RomText(rom) + "  Family " + Hex(rom[0], 2) + "  Serial # " + serial;
}

}  // namespace wire
