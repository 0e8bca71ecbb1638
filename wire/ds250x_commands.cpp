#include "wire/ds250x_commands.h"

#include <string>

#include "wire/onewire_link.h"
#include "wire/wire_crc.h"
#include "wire/wire_frame.h"
#include "wire/wire_text.h"

namespace wire {

namespace {

void status(WireSession& s, std::string_view text) { s.view.setCaption(platform::Control::StatusLine, text); }

void markFailure(WireSession& s) { s.link.FailureMarker = 1; }

// Blank check, verify and compare list their failures in a fresh memo.
void openList(WireSession& s) {
    s.view.clearLog();
    s.view.setVisible(platform::Control::Log, true);
}

void advance(WireSession& s) {
    NextAddress(s);
    s.state.RetryCount = 0;
}

uint8_t bufferByte(const WireSession& s, int64_t offset) {
    return s.image.holds(offset) ? s.image.Buffer[static_cast<size_t>(offset)] : 0xFF;
}

void storeByte(WireSession& s, int64_t offset, uint8_t value) {
    if (s.image.holds(offset)) s.image.Buffer[static_cast<size_t>(offset)] = value;
}

// Reading one data location: the DS2502 sends its address CRC first, which StartWireRead drops.
void readLocation(WireSession& s) { StartWireRead(s, ReadMemory); }

// After each transaction: a part that stopped answering ends the scan at once.
bool partLost(WireSession& s) {
    if (!s.state.PartLost) return false;
    s.image.QuitRequested = StopPartLost;
    return true;
}

void reportPartLost(WireSession& s) {
    markFailure(s);
    status(s, NotPresentText);
}

// The scan of blank check, verify and compare: a location passes or is read again, up to ten
// times; the tenth failure marks the command failed, calls `onFailure` and moves on.
template <typename Passes, typename OnFailure>
void scanLocations(WireSession& s, Passes passes, OnFailure onFailure) {
    while (s.image.QuitRequested <= 0) {
        readLocation(s);
        if (partLost(s)) break;
        if (passes(bufferByte(s, s.image.CurrentAddress), s.state.ReadByte)) {
            advance(s);
            continue;
        }
        s.state.RetryCount += 1;
        if (s.state.RetryCount >= ReadAttempts) {
            markFailure(s);
            onFailure();
            advance(s);
        }
    }
}

std::string listLine(const WireSession& s, uint8_t expected) {
    return Hex(static_cast<uint32_t>(s.image.CurrentAddress), 4) + " EXPECTED-" + Hex(expected, 2) +
           " FOUND-" + Hex(s.state.ReadByte, 2);
}

// Move and read status: store the first read, accept it when a second read agrees; a location
// that never does stops the whole run.
template <typename Read>
void readTwiceInto(WireSession& s, int64_t base, Read read) {
    while (s.image.QuitRequested <= 0) {
        read();
        if (partLost(s)) break;
        const int64_t offset = base + s.image.CurrentAddress;
        storeByte(s, offset, s.state.ReadByte);
        read();
        if (partLost(s)) break;
        if (s.state.ReadByte == bufferByte(s, offset)) {
            advance(s);
            continue;
        }
        s.state.RetryCount += 1;
        if (s.state.RetryCount >= ReadAttempts) s.image.QuitRequested = StopInvalidRead;
    }
}

// Opens the command; true when a part answered and the command's work should run.
bool open(WireSession& s) {
    BeginCommand(s);
    PrepareWire(s);
    return s.state.DevicePresent == 1;
}

}  // namespace

void BlankCheckClick(WireSession& s) {
    if (open(s)) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        status(s, "Checking to see if Device is Erased....");
        openList(s);
        s.view.processMessages();
        scanLocations(
            s, [](uint8_t, uint8_t found) { return found == 0xFF; },
            [&] { s.view.addLog(listLine(s, 0xFF), platform::LogEnd::Top); });
        if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else if (s.link.FailureMarker != 0) {
            status(s, "Device is NOT Erased....");
        } else {
            status(s, "Device is Erased....");
            s.view.setVisible(platform::Control::Log, false);
        }
    }
    EndCommand(s);
}

void ProgramClick(WireSession& s) {
    if (open(s)) {
        status(s, "Programming Device from Buffer....");
        s.view.processMessages();
        while (s.image.QuitRequested <= 0) {
            s.state.DataByte = bufferByte(s, s.image.CurrentAddress);
            ProgramWireByte(s);
        }
        if (s.image.QuitRequested == 1) {
            status(s, "Device Programmed O.K...");
        } else if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else {
            // The byte that failed twenty times marks the command failed (red status line).
            markFailure(s);
            status(s, "Device Did Not Programmed...");
        }
    }
    EndCommand(s);
}

void VerifyClick(WireSession& s) {
    if (open(s)) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        status(s, "Checking to see if Device is Erased....");
        openList(s);
        s.view.processMessages();
        scanLocations(
            s, [](uint8_t expected, uint8_t found) { return found == expected; },
            [&] {
                s.view.addLog(listLine(s, bufferByte(s, s.image.CurrentAddress)), platform::LogEnd::Top);
            });
        if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else if (s.link.FailureMarker != 0) {
            status(s, "Device Did Not Verify to Buffer....");
        } else {
            status(s, "Device Verify to Buffer....");
            s.view.setVisible(platform::Control::Log, false);
        }
    }
    EndCommand(s);
}

void MoveClick(WireSession& s) {
    if (open(s)) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        status(s, "Moving Device to Buffer....");
        s.view.processMessages();
        readTwiceInto(s, 0, [&] { readLocation(s); });
        if (s.image.QuitRequested == StopInvalidRead) {
            markFailure(s);
            status(s, "*** ERROR *** Invalid Read....");
            s.view.setWireText(WireText::MoveLine, "No File Loaded...");
        } else if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
            s.view.setWireText(WireText::MoveLine, "No File Loaded...");
        } else {
            status(s, "Device Moved to Buffer...");
            s.view.setWireText(WireText::MoveLine, "Device Moved to Buffer...");
            s.view.setVisible(platform::Control::Log, false);
        }
    }
    EndCommand(s);
}

void CompareClick(WireSession& s) {
    if (open(s)) {
        s.view.setGroupEnabled(ButtonGroup::Quit, true);
        status(s, "Comparing Device for Re-Progamablity....");
        openList(s);
        s.view.processMessages();
        // Programming only clears bits: every 1 of the buffer must still be 1 in the part.
        scanLocations(
            s, [](uint8_t wanted, uint8_t found) { return (wanted & found) == wanted; }, [] {});
        if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else if (s.link.FailureMarker != 0) {
            status(s, "Device CAN NOT be Reprogrammed....");
        } else {
            status(s, "Device Can be Reprogrammed....");
        }
    }
    EndCommand(s);
}

void StatusClick(WireSession& s) {
    if (open(s)) {
        s.state.LastAddress = s.state.BufferTop - s.image.DeviceEnd - 9;
        s.image.CurrentAddress = 0;
        readTwiceInto(s, int64_t{s.image.DeviceEnd} + 1, [&] { StartWireRead(s, ReadStatus); });
        if (s.image.QuitRequested == 1) {
            status(s, "Status Bytes have been Moved to Buffer...");
        } else if (s.image.QuitRequested == StopPartLost) {
            reportPartLost(s);
        } else {
            markFailure(s);
            status(s, "*** ERROR *** Invalid Read..");
        }
    }
    EndCommand(s);
}

void SerialNumClick(WireSession& s) {
    if (open(s)) {
        // Straight after PrepareWire's presence reset: the only part on the line sends its ROM.
        WriteWireByte(s, ReadRom);
        uint8_t crc = 0;
        const int64_t first = int64_t{s.state.BufferTop} - 7;
        for (int i = 0; i < 8; ++i) {
            ReadWireByte(s);
            storeByte(s, first + i, s.state.ReadByte);
            crc = Crc8Update(crc, s.state.ReadByte);
        }
        s.state.CrcAccumulator = crc;
        if (crc == 0) {
            status(s, "Status Bytes have been Moved to Buffer...");
        } else {
            markFailure(s);
            status(s, "*** ERROR *** Invalid Serial #...");
        }
    }
    EndCommand(s);
}

}  // namespace wire
