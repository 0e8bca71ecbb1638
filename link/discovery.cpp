// Finding the programmer: the candidate ports in order, the loopback proof, the safe state,
// the revision test and the calibration of the delay unit.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "link/link.h"
#include "platform/hex_text.h"

namespace qlink {

namespace {

void setPorts(Link& link) {
    link.DataPort = link.PortBase;
    link.StatusPort = static_cast<uint16_t>(link.PortBase + 1);
    link.ControlPort = static_cast<uint16_t>(link.PortBase + 2);
}

// The search's lines follow one another in the order they happened, in every program (the log
// of quarnbatch, always in sight, reads like its standard output).
void logLine(Link& link, const std::string& line) { link.window.addLog(line, platform::LogEnd::Bottom); }

// A machine without a parallel port at any address searched is told so, and what to load or
// check, instead of being asked about the power pack.
constexpr const char* NotFoundText = "The Quarnel Can Not Be Found...";
constexpr const char* NoPortLine = "No Parallel Port Was Found On This Computer...";
constexpr const char* NoPortAdvice =
    "Load the port drivers (sudo modprobe parport_pc ppdev) and check that the port is enabled in the "
    "BIOS set-up; a PCI or PCIe card is named with --port ppdev=/dev/parportN..";

constexpr uint32_t CalibrationReads = 500000;
constexpr uint32_t CalibrationScale = 80000;  // 500,000 reads in `elapsed` ms -> reads per 0.16 ms
// A measurement across a minute boundary is repeated once; a clock that does not move (or a
// port read that takes no time at all) would repeat it for ever, at real-time priority.
constexpr int CalibrationAttempts = 10;

}  // namespace

void SetSafeState(Link& link) {
    if (link.ProgrammerFound <= 0 || PortUnusable(link)) return;
    const bool wire = link.variant == Variant::Wire;
    PutLatch(link, Latch::Latch2, 0x3F);
    PutLatch(link, Latch::Latch1, 0x62);
    PutLatch(link, Latch::Latch11, 0x20);
    PutLatch(link, Latch::Latch9, 0x00);
    PutLatch(link, Latch::Latch3, wire ? 0x80 : 0x10);
    if (wire) PutLatch(link, Latch::Latch10, 0x00);
    const uint32_t repeats = wire ? 1 : 3;
    const platform::PortWrite safe[] = {{link.ControlPort, 0x08, repeats}, {link.ControlPort, 0x0C, repeats}};
    link.port.outSequence(safe);
}

void LoopbackTest(Link& link, uint8_t testByte) {
    PutLatch(link, Latch::Latch10, testByte);
    ReadStatusByte(link);
    if (link.ReadByte != testByte) link.ProgrammerFound = NotFound;
    logLine(link, "Port-" + platform::Hex(link.PortBase, 4) + " - " + platform::Hex(testByte, 2) + " - " +
                      platform::Hex(link.ReadByte, 2));
}

void ProbePort(Link& link) {
    const bool wire = link.variant == Variant::Wire;
    if (!wire) link.ProgrammerFound = Probing;
    if (!OpenPort(link)) {
        link.ProgrammerFound = NotFound;
        return;  // access was refused: nothing was opened, so nothing is released
    }
    setPorts(link);
    SetSafeState(link);
    // quarnwire marks the probe only after the safe state, so a first search writes no safe state.
    if (wire) link.ProgrammerFound = Probing;
    PutLatch(link, Latch::Latch2, 0xB7);
    LoopbackTest(link, 0xA5);
    LoopbackTest(link, 0x5A);
    if (link.ProgrammerFound == NotFound) ReleasePort(link);
}

// Revision IIA echoes data bit 6 on status bit 3; revision II does not.
void RevisionTest(Link& link) {
    int count = 0;
    for (int i = 0; i < 128; ++i) {
        link.port.out(link.DataPort, 0x40);
        uint8_t status = link.port.inRepeated(link.StatusPort, 4);
        if (status & 0x08) ++count;
        link.port.out(link.DataPort, 0xBF);
        status = link.port.inRepeated(link.StatusPort, 4);
        if (!(status & 0x08)) ++count;
    }
    link.ProgrammerFound = count > 200 ? RevisionIIA : RevisionII;
    link.FailureMarker = 0;
    if (link.variant == Variant::Batch)
        link.window.setTitle(link.ProgrammerFound == RevisionIIA ? "Quarnel IIA" : "Quarnel II");
}

bool Calibrate(Link& link) {
    RaisePriority(link);
    uint16_t result = 0;
    int attempts = 0;
    do {
        SetSafeState(link);
        logLine(link, "Checking system speed...");
        logLine(link, "Setting program Pulse...");
        link.window.processMessages();
        const auto before = link.clock.now();
        const int start = before.second * 1000 + before.millisecond;
        ReadControlPort(link, CalibrationReads);
        const auto after = link.clock.now();
        int end = after.second * 1000 + after.millisecond;
        // A measurement across a minute boundary comes out non-positive and is simply repeated.
        if (start > end) end += 1000;
        const int elapsed = end - start;
        result = elapsed > 0 ? static_cast<uint16_t>(CalibrationScale / static_cast<uint32_t>(elapsed)) : 0;
        ++attempts;
    } while (result == 0 && attempts < CalibrationAttempts && !PortUnusable(link));
    LowerPriority(link);
    link.window.processMessages();
    if (result == 0) {
        if (!link.port.fault())
            logLine(link, "The clock did not move while timing " + std::to_string(CalibrationReads) +
                              " port reads (" + std::to_string(attempts) +
                              " attempts): the program pulse cannot be set");
        return false;
    }
    link.ProgramPulse = result;
    return true;
}

void FindProgrammer(Link& link, const std::function<void()>& whenFound) {
    const Variant variant = link.variant;
    const bool desk = variant == Variant::Desk;
    const bool wire = variant == Variant::Wire;

    // Marked failed until the revision test clears it (quarnwire has no revision test and no mark).
    if (!wire) link.FailureMarker = 1;
    link.PortDelay = 10;
    if (variant != Variant::Batch) {
        link.window.setWindowEnabled(false);
        link.window.clearLog();
        link.window.setVisible(platform::Control::Log, true);
    } else {
        link.window.clearLog();
    }

    // A port the user named (--port ppdev=DEVICE, --port direct=ADDR) comes first, so a card at
    // an address of its own (a PCIe card at D010) is found; the usual addresses follow.
    std::array<uint16_t, 5> candidates{0x278, 0x378, 0x3BC, link.Lpt4Address};
    size_t count = 4;
    if (variant == Variant::Batch) candidates[3] = 0xCC00;
    if (wire) count = 3;
    if (const auto pinned = link.port.preferredBase()) {
        std::copy_backward(candidates.begin(), candidates.begin() + count, candidates.begin() + count + 1);
        candidates[0] = *pinned;
        ++count;
    }

    // An address where the machine has no port at all is passed over without an error (a PC
    // with one port at 0378 would otherwise be told of 0278's absence at every start); the log
    // notes it.
    size_t absent = 0;
    for (size_t i = 0; i < count; ++i) {
        link.PortBase = candidates[i];
        if (!link.port.hasPortAt(link.PortBase)) {
            ++absent;
            link.ProgrammerFound = NotFound;
            logLine(link, "Port-" + platform::Hex(link.PortBase, 4) + " - no parallel port there");
            continue;
        }
        ProbePort(link);
        if (link.ProgrammerFound != NotFound) break;
    }
    link.NoPortPresent = absent == count;

    if (link.ProgrammerFound != NotFound && !wire) {
        SetSafeState(link);
        SleepMs(link, 300);
        ProbePort(link);
    }

    if (link.ProgrammerFound != NotFound && !wire) {
        RevisionTest(link);
        if (!Calibrate(link)) {
            // Without a delay unit no pulse can be timed: the programmer is not used.
            if (link.ProgrammerFound != NotFound) ReleasePort(link);
            link.ProgrammerFound = NotFound;
            link.FailureMarker = 1;
        }
    }

    if (link.ProgrammerFound != NotFound) {
        std::string caption;
        if (wire) {
            caption = "The Quarnel was Found at " + platform::Hex(link.PortBase, 4);
        } else {
            caption = (link.ProgrammerFound == RevisionIIA ? "The Quarnel IIA was Found at "
                                                           : "The Quarnel was Found at ") +
                      platform::Hex(link.PortBase, 4);
            if (variant == Variant::Batch)
                link.window.setTitle(link.ProgrammerFound == RevisionIIA ? "Quarnel IIA" : "Quarnel II");
        }
        link.window.status(platform::StatusKind::Notice, caption);
        if (wire) {
            // The 1-Wire idle state.
            PutLatch(link, Latch::Latch3, 0x20);
            PutLatch(link, Latch::Latch2, 0x3F);
        }
        if (whenFound) whenFound();
    } else if (link.NoPortPresent) {
        if (variant == Variant::Batch) {
            logLine(link, NoPortLine);
            logLine(link, NoPortAdvice);
        } else {
            std::string box = NoPortLine;
            box += "\n\n";
            box += NoPortAdvice;
            link.window.warning(box, platform::BoxPlace::NotFound);
        }
    } else if (desk) {
        link.window.warning(
            "The Quarnel Can Not Be\nFound On LPT1, LPT2, LPT3 or LPT4.\n\n..Make Sure Your Power Pack is "
            "Plugged In..",
            platform::BoxPlace::NotFound);
    } else if (wire) {
        link.window.warning(
            "The Quarnel Can Not\nBe Found On LPT1, LPT2 or LPT3.\n\n..Make Sure Your Power Pack is Plugged "
            "In..",
            platform::BoxPlace::NotFound);
    } else {
        logLine(link, NotFoundText);
        logLine(link, "Make Sure Your Power Pack is Plugged In..");
    }
    // Not found: the status line says so, whatever it said before the search (a file loaded
    // at start-up, the device selected), in the failure's colour.
    if (link.ProgrammerFound == NotFound) {
        link.FailureMarker = 1;
        link.window.status(platform::StatusKind::Failed, link.NoPortPresent ? NoPortLine : NotFoundText);
    }

    if (variant != Variant::Batch) {
        link.window.setVisible(platform::Control::Log, false);
        link.window.setWindowEnabled(true);
    }
}

}  // namespace qlink
