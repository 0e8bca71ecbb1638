#include "wire/ds250x_commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wire/checked_read.h"
#include "wire/onewire_link.h"
#include "wire/page_protection.h"
#include "wire/rom_search.h"
#include "wire/wire_crc.h"
#include "wire/wire_frame.h"
#include "wire/wire_text.h"

namespace wire {

namespace {

void markFailure(WireSession& s) { s.link.FailureMarker = 1; }

// The lists read top down, in the order their lines were found.
void addLine(WireSession& s, const std::string& line) { s.view.addLog(line, platform::LogEnd::Bottom); }

// Blank check, verify and compare list their failures in a fresh memo.
void openList(WireSession& s) {
    s.view.clearLog();
    s.view.setVisible(platform::Control::Log, true);
}

uint8_t bufferByte(const WireSession& s, int64_t offset) {
    return s.image.holds(offset) ? s.image.Buffer[static_cast<size_t>(offset)] : 0xFF;
}

void storeByte(WireSession& s, int64_t offset, uint8_t value) {
    if (s.image.holds(offset)) s.image.Buffer[static_cast<size_t>(offset)] = value;
}

void reportPartLost(WireSession& s) { ShowFailure(s, NotPresentText); }

// A page read ended the scan: a lost part is a stop of its own; Quit stops as it is.
bool stopsScan(WireSession& s, ReadOutcome outcome) {
    if (outcome == ReadOutcome::PartLost) s.image.QuitRequested = StopPartLost;
    return outcome == ReadOutcome::PartLost || outcome == ReadOutcome::Quit;
}

// Past a page: CurrentAddress to its last byte, then the address step, which counts the end.
void advancePage(WireSession& s, int32_t bytes) {
    s.image.CurrentAddress += bytes - 1;
    NextAddress(s);
    s.state.RetryCount = 0;
}

void listDifference(WireSession& s, platform::Phase phase, int64_t address, uint8_t expected, uint8_t found) {
    s.view.difference({phase, address, std::nullopt, expected, found});
}

// A page whose CRC never matched: nothing is known of its bytes.
std::string unreadableLine(int32_t first) {
    return Hex(static_cast<uint32_t>(first), 4) + "-" + Hex(static_cast<uint32_t>(first + PageBytes - 1), 4) +
           " INVALID READ";
}

// The scan of blank check, verify and compare, page by page: each byte of a page the CRC
// proved that does not pass marks the command failed and calls `onFailure`; a page that never
// read with a matching CRC is marked and listed as unreadable. The scan goes on either way.
template <typename Passes, typename OnFailure>
void scanPages(WireSession& s, Passes passes, OnFailure onFailure) {
    std::array<uint8_t, PageBytes> page{};
    while (s.image.QuitRequested <= 0) {
        const int32_t first = s.image.CurrentAddress;
        const ReadOutcome outcome = ReadDataPage(s, first, page);
        if (stopsScan(s, outcome)) break;
        if (outcome == ReadOutcome::Spoiled) {
            markFailure(s);
            addLine(s, unreadableLine(first));
        } else {
            for (int32_t i = 0; i < PageBytes; ++i) {
                const int64_t address = int64_t{first} + i;
                const uint8_t found = page[static_cast<size_t>(i)];
                if (passes(bufferByte(s, address), found)) continue;
                markFailure(s);
                onFailure(address, found);
            }
        }
        advancePage(s, PageBytes);
    }
}

// Move and read status: each proven page into the buffer from `base`; a page that never reads
// with a matching CRC stops the whole run.
template <size_t Bytes, typename Read>
void readPagesInto(WireSession& s, int64_t base, Read read) {
    std::array<uint8_t, Bytes> page{};
    while (s.image.QuitRequested <= 0) {
        const int32_t first = s.image.CurrentAddress;
        const ReadOutcome outcome = read(first, std::span<uint8_t, Bytes>(page));
        if (stopsScan(s, outcome)) break;
        if (outcome == ReadOutcome::Spoiled) {
            s.image.QuitRequested = StopInvalidRead;
            break;
        }
        for (size_t i = 0; i < Bytes; ++i) storeByte(s, base + first + static_cast<int64_t>(i), page[i]);
        advancePage(s, static_cast<int32_t>(Bytes));
    }
}

// Opens the command; true when a part answered and the command's work should run.
bool open(WireSession& s) {
    BeginCommand(s);
    PrepareWire(s);
    return s.state.DevicePresent == 1;
}

// Refuses the run when a page that must change is write-protected or redirected, or when the
// status memory cannot be read; true when programming may start.
bool mayProgram(WireSession& s) {
    const PageCheck check = CheckPagesToProgram(s);
    if (check.outcome == ReadOutcome::PartLost) {
        reportPartLost(s);
        return false;
    }
    if (check.outcome == ReadOutcome::Quit) return false;  // the window is closing
    if (check.outcome != ReadOutcome::Proven) {
        markFailure(s);
        ShowStatus(s, "*** ERROR *** Invalid Read..");
        return false;
    }
    if (check.refused.empty()) return true;
    markFailure(s);
    openList(s);
    for (const RefusedPage& page : check.refused)
        s.view.addLog(RefusedPageLine(page), platform::LogEnd::Bottom);
    ShowStatus(s, RefusedPageStatus(check.refused.front()));
    return false;
}

// Reads the whole part before the first pulse. Programming only burns ones to zeros, so a byte
// of the image that needs a burnt 0 back to 1 can never be written: the run is refused with
// every such byte listed and the first one named, and the part stays as it was (a one-time part
// half-written up to the conflict is worth less than an untouched one). `held` gets the part's
// bytes, so bytes that already hold their value go without a pulse. True when programming may
// start.
bool mayBurn(WireSession& s, std::vector<uint8_t>& held) {
    held.assign(static_cast<size_t>(s.image.DeviceEnd) + 1, 0xFF);
    std::array<uint8_t, PageBytes> page{};
    std::optional<int64_t> first;
    for (int32_t address = 0; address <= s.image.DeviceEnd; address += PageBytes) {
        const ReadOutcome outcome = ReadDataPage(s, address, page);
        if (outcome == ReadOutcome::PartLost) {
            reportPartLost(s);
            return false;
        }
        if (outcome == ReadOutcome::Quit) return false;  // the window is closing
        if (outcome == ReadOutcome::Spoiled) {
            markFailure(s);
            openList(s);
            addLine(s, unreadableLine(address));
            ShowStatus(s, "*** ERROR *** Invalid Read..");
            return false;
        }
        for (int32_t i = 0; i < PageBytes; ++i) {
            const int64_t at = int64_t{address} + i;
            const uint8_t found = page[static_cast<size_t>(i)];
            held[static_cast<size_t>(at)] = found;
            const uint8_t wanted = bufferByte(s, at);
            if ((wanted & found) == wanted) continue;
            if (!first) {
                markFailure(s);
                openList(s);
                first = at;
            }
            listDifference(s, platform::Phase::Program, at, wanted, found);
        }
    }
    if (!first) return true;
    ShowStatus(s, BurnConflictText(*first), platform::StatusKind::Failed);
    return false;
}

}  // namespace

std::string BurnConflictText(int64_t address) {
    return "*** ERROR *** " + Hex(static_cast<uint32_t>(address), 4) +
           " Needs a 0 Back to 1: Nothing Programmed...";
}

void BlankCheckClick(WireSession& s) {
    if (open(s)) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        ShowStatus(s, "Checking to see if Device is Erased....");
        openList(s);
        s.view.processMessages();
        scanPages(
            s, [](uint8_t, uint8_t found) { return found == 0xFF; },
            [&](int64_t address, uint8_t found) {
                listDifference(s, platform::Phase::Blank, address, 0xFF, found);
            });
        if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else if (s.link.FailureMarker != 0) {
            ShowStatus(s, "Device is NOT Erased....", platform::StatusKind::Failed);
        } else {
            ShowStatus(s, "Device is Erased....");
            s.view.setVisible(platform::Control::Log, false);
        }
    }
    EndCommand(s);
}

void ProgramClick(WireSession& s) {
    s.state.BytesProgrammed = 0;
    s.state.ProgramStoppedAt = -1;
    if (open(s)) {
        ShowStatus(s, "Programming Device from Buffer....");
        s.view.processMessages();
        std::vector<uint8_t> held;
        if (mayProgram(s) && mayBurn(s, held)) {
            s.image.CurrentAddress = s.image.DeviceStart;
            s.state.RetryCount = 0;
            while (s.image.QuitRequested <= 0) {
                s.state.DataByte = bufferByte(s, s.image.CurrentAddress);
                // A byte the part already holds needs no pulse: every FF of the image, and the
                // unchanged bytes of a protected page.
                if (held[static_cast<size_t>(s.image.CurrentAddress)] == (s.state.DataByte & 0xFF)) {
                    NextAddress(s);
                    continue;
                }
                ProgramWireByte(s);
            }
            if (s.image.QuitRequested != 1) s.state.ProgramStoppedAt = s.image.CurrentAddress;
            if (s.image.QuitRequested == 1) {
                ShowStatus(s, "Device Programmed O.K...");
            } else if (s.image.QuitRequested == StopPartLost) {
                reportPartLost(s);
                openList(s);
                s.view.addLog(StoppedLine(s), platform::LogEnd::Bottom);
            } else {
                // The byte that failed twenty times marks the command failed (red status line)
                // and is listed: what it should hold, and what the part sent back last.
                markFailure(s);
                openList(s);
                const auto expected = static_cast<uint8_t>(s.state.DataByte & 0xFF);
                if (s.image.QuitRequested == StopProgramFailed) {
                    if (s.state.ReadBackValid)
                        listDifference(s, platform::Phase::Program, s.image.CurrentAddress, expected,
                                       s.state.ReadBackByte);
                    else
                        addLine(s, Hex(static_cast<uint32_t>(s.image.CurrentAddress), 4) + " EXPECTED-" +
                                       Hex(expected, 2) + " CRC ERROR");
                }
                s.view.addLog(StoppedLine(s), platform::LogEnd::Bottom);
                ShowStatus(s, "Device Did Not Programmed...", platform::StatusKind::Failed);
            }
        }
    }
    EndCommand(s);
}

std::string StoppedLine(const WireSession& s) {
    const int64_t programmed = s.state.BytesProgrammed;
    return "Stopped at " + Hex(static_cast<uint32_t>(s.state.ProgramStoppedAt), 4) + " with " +
           std::to_string(programmed) + (programmed == 1 ? " byte" : " bytes") + " programmed";
}

void VerifyClick(WireSession& s) {
    if (open(s)) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        ShowStatus(s, "Checking to see if Device is Erased....");
        openList(s);
        s.view.processMessages();
        scanPages(
            s, [](uint8_t expected, uint8_t found) { return found == expected; },
            [&](int64_t address, uint8_t found) {
                listDifference(s, platform::Phase::Verify, address, bufferByte(s, address), found);
            });
        if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else if (s.link.FailureMarker != 0) {
            ShowStatus(s, "Device Did Not Verify to Buffer....", platform::StatusKind::Failed);
        } else {
            ShowStatus(s, "Device Verify to Buffer....");
            s.view.setVisible(platform::Control::Log, false);
        }
    }
    EndCommand(s);
}

void MoveClick(WireSession& s) {
    if (open(s)) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        ShowStatus(s, "Moving Device to Buffer....");
        s.view.processMessages();
        readPagesInto<PageBytes>(s, 0, [&](int32_t first, std::span<uint8_t, PageBytes> page) {
            return ReadDataPage(s, first, page);
        });
        if (s.image.QuitRequested == StopInvalidRead) {
            markFailure(s);
            ShowStatus(s, "*** ERROR *** Invalid Read....", platform::StatusKind::Failed);
            s.view.setWireText(WireText::MoveLine, "No File Loaded...");
        } else if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
            s.view.setWireText(WireText::MoveLine, "No File Loaded...");
        } else {
            ShowStatus(s, "Device Moved to Buffer...");
            s.view.setWireText(WireText::MoveLine, "Device Moved to Buffer...");
            s.view.setVisible(platform::Control::Log, false);
        }
        // The bytes read so far are in the buffer, whatever stopped the move: the checksum
        // follows them.
        ShowChecksum(s);
    }
    EndCommand(s);
}

void CompareClick(WireSession& s) {
    if (open(s)) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        ShowStatus(s, "Comparing Device for Re-Progamablity....");
        openList(s);
        s.view.processMessages();
        // Programming only clears bits: every 1 of the buffer must still be 1 in the part.
        // Failing bytes are marked, not listed; only unreadable pages are.
        scanPages(
            s, [](uint8_t wanted, uint8_t found) { return (wanted & found) == wanted; },
            [](int64_t, uint8_t) {});
        if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else if (s.link.FailureMarker != 0) {
            ShowStatus(s, "Device CAN NOT be Reprogrammed....", platform::StatusKind::Failed);
        } else {
            ShowStatus(s, "Device Can be Reprogrammed....");
        }
    }
    EndCommand(s);
}

void StatusClick(WireSession& s) {
    if (open(s)) {
        s.state.LastAddress = s.state.BufferTop - s.image.DeviceEnd - 9;
        s.image.CurrentAddress = 0;
        readPagesInto<StatusPageBytes>(s, int64_t{s.image.DeviceEnd} + 1,
                                       [&](int32_t first, std::span<uint8_t, StatusPageBytes> page) {
                                           return ReadStatusPage(s, first, page);
                                       });
        if (s.image.QuitRequested == 1) {
            ShowStatus(s, "Status Bytes have been Moved to Buffer...");
        } else if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else {
            markFailure(s);
            ShowStatus(s, "*** ERROR *** Invalid Read..");
        }
    }
    EndCommand(s);
}

std::string SerialNumberLine(std::span<const uint8_t, 8> rom) {
    std::string serial;
    for (size_t i = 6; i >= 1; --i) serial += Hex(rom[i], 2);
    const uint8_t expected = Crc8(rom.first<7>());
    std::string line = "Serial # " + serial + "  Family " + Hex(rom[0], 2) + "  CRC " + Hex(rom[7], 2);
    if (expected == rom[7]) return line + "  CRC OK";
    return line + "  CRC bad, should be " + Hex(expected, 2);
}

void SerialNumClick(WireSession& s) {
    if (open(s)) {
        uint8_t crc = 0;
        const int64_t first = int64_t{s.state.BufferTop} - 7;
        std::array<uint8_t, 8> rom{};
        if (s.state.Rom) {
            // Read ROM would have every part answer at once: the chosen part's ROM is the one the
            // search finds, or none.
            const LineSearch found = SearchRoms(s);
            if (std::find(found.roms.begin(), found.roms.end(), *s.state.Rom) == found.roms.end()) {
                markFailure(s);
                ShowFailure(s, NotPresentText);
                EndCommand(s);
                return;
            }
            rom = *s.state.Rom;
        } else {
            // Straight after PrepareWire's presence reset: the only part on the line sends its ROM.
            WriteWireByte(s, ReadRom);
            for (uint8_t& byte : rom) {
                ReadWireByte(s);
                byte = s.state.ReadByte;
            }
        }
        for (size_t i = 0; i < rom.size(); ++i) {
            storeByte(s, first + static_cast<int64_t>(i), rom[i]);
            crc = Crc8Update(crc, rom[i]);
        }
        s.state.CrcAccumulator = crc;
        // The number itself, and whether it can be trusted, in the log.
        s.view.addLog(SerialNumberLine(rom), platform::LogEnd::Top);
        s.view.setVisible(platform::Control::Log, true);
        if (crc == 0) {
            ShowStatus(s, "Status Bytes have been Moved to Buffer...");
        } else {
            markFailure(s);
            s.state.ReadSpoiled = true;
            ShowStatus(s, "*** ERROR *** Invalid Serial #...");
        }
    }
    EndCommand(s);
}

}  // namespace wire
