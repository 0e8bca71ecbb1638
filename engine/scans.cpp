#include "engine/scans.h"

#include <string>

#include "engine/bus.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/cycles.h"
#include "image/address_window.h"

namespace engine {

using platform::Control;
using platform::LogEnd;

// Buffer bounds. A window can name buffer positions outside the 4 MiB buffer: a BufferStart
// above 0 with the largest parts, a word mode doubling the index, a negative value typed with
// eight digits. The scans then skip those positions rather than stop: every device address of
// the window is still visited, so a blank check stays complete and the counters stay in step
// with the addresses, while a byte that has no place in the buffer is neither stored nor
// compared. The read scan marks the command failed when it had to drop bytes, so the red
// status line tells the user the buffer does not hold the whole chip. (The device commands
// refuse such a window before they start; these guards keep the scans sound on their own.)

std::string FaultText(int32_t address, uint8_t expected, uint8_t found) {
    return "at " + image::Hex(static_cast<uint32_t>(address), 5) + ": expected " + image::Hex(expected, 2) +
           ", found " + image::Hex(found, 2);
}

void DifferenceTally::add(int32_t address, uint8_t expected, uint8_t found) {
    if (count_++ > 0) return;
    address_ = address;
    expected_ = expected;
    found_ = found;
}

std::optional<std::string> DifferenceTally::summary() const {
    if (count_ == 0) return std::nullopt;
    return std::to_string(count_) + (count_ == 1 ? " byte differs; first " : " bytes differ; first ") +
           FaultText(address_, expected_, found_);
}

namespace {

bool failed(const Session& session) { return session.link.FailureMarker != 0; }

// A verdict: a failure's text when the marker is set, a success's otherwise.
void setVerdict(Session& session, std::string_view text) {
    ShowStatus(session, failed(session) ? platform::StatusKind::Failed : platform::StatusKind::Done, text);
}

// The ID area of the EEPROMs that have one: the top IdTop + 1 device addresses, read with
// Latch3 OR 0x60, stored from buffer position DeviceTop + 1 in byte layout. No Quit here.
// Returns false when some of its bytes had no place in the buffer.
bool readIdArea(Session& session) {
    auto& im = session.image;
    Put(session, qlink::Latch::Latch3, session.engine.VppLatch3 | 0x60);
    im.CurrentAddress = im.DeviceTop - session.device.IdTop;
    im.BufferIndex = im.DeviceTop + 1;
    bool allStored = true;
    for (int n = 0; n <= session.device.IdTop; ++n) {
        ReadDeviceByte(session);
        if (im.holds(im.BufferIndex))
            im.Buffer[static_cast<uint32_t>(im.BufferIndex)] = session.link.ReadByte;
        else
            allStored = false;
        ++im.CurrentAddress;
        ++im.BufferIndex;
    }
    return allStored;
}

// The split modes: byte layout, then the even and the odd byte lanes of a word.
constexpr int ByteLayout = 0;
constexpr int WordOddLayout = 2;

// The read-state pass of the Move commands: every address of the window into the buffer lanes
// of `splitMode` from BufferIndex on. A split mode outside the three layouts stores nothing and
// drops nothing. Returns false when some byte had no place in the buffer.
bool moveChipToBuffer(Session& session, int splitMode) {
    auto& im = session.image;
    SetReadMode(session);
    bool allStored = true;
    do {
        ReadDeviceByte(session);
        if (auto position = image::LanePosition(im, im.BufferIndex, splitMode))
            im.Buffer[*position] = session.link.ReadByte;
        else if (splitMode >= ByteLayout && splitMode <= WordOddLayout)
            allStored = false;
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);
    return allStored;
}

}  // namespace

void BlankCheckScan(Session& session) {
    auto& im = session.image;
    auto& w = session.window();
    SetReadMode(session);
    w.clearLog();
    w.setVisible(Control::Log, true);
    const uint8_t blank = session.device.BlankValue;
    DifferenceTally differences;
    do {
        ReadDeviceByte(session);
        if (session.link.ReadByte != blank) {
            w.difference(
                {platform::Phase::Blank, im.CurrentAddress, std::nullopt, blank, session.link.ReadByte});
            differences.add(im.CurrentAddress, blank, session.link.ReadByte);
            session.link.FailureMarker = 1;
            w.processMessages();
        }
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);

    if (auto summary = differences.summary()) w.addLog(*summary, LogEnd::Top);
    if (failed(session)) {
        setVerdict(session, "Device is NOT Erased....");
    } else {
        setVerdict(session, "Device is Erased....");
        w.setVisible(Control::Log, false);
    }
}

void ReadIntoBuffer(Session& session) {
    bool allStored = moveChipToBuffer(session, session.image.SplitMode);
    if (session.device.ProgIdTag == 1 && !readIdArea(session)) allStored = false;
    if (!allStored) session.link.FailureMarker = 1;
    setVerdict(session, "Device Has Been Moved to Buffer....");
}

void CompareForReprogram(Session& session) {
    auto& im = session.image;
    SetReadMode(session);
    std::optional<std::string> where;
    do {
        ReadDeviceByte(session);
        // The buffer byte of this address; an address without one sets no condition.
        if (auto position = image::LanePosition(im, im.CurrentAddress)) {
            const uint8_t wanted = im.Buffer[*position];
            if ((wanted & session.link.ReadByte) != wanted) {
                im.QuitRequested = 1;
                session.link.FailureMarker = 1;
                where = FaultText(im.CurrentAddress, wanted, session.link.ReadByte);
            }
        }
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);

    if (where) LogFault(session, "Can not be reprogrammed " + *where);
    setVerdict(session,
               failed(session) ? "Device CAN NOT be Reprogrammed...." : "Device Can be Reprogrammed....");
}

bool ProgrammerStillAnswers(Session& session) {
    Put(session, qlink::Latch::Latch1, session.engine.StateLatch1 | 0x90);
    const bool first = BusHolds(session, 0x5A);
    if (BusHolds(session, 0xA5) && first) return true;
    auto& link = session.link;
    link.FailureMarker = 1;
    if (link.PortFailureReported) return false;
    link.ProgrammerFound = qlink::NotFound;
    session.window().warning(ProgrammerGoneText);
    return false;
}

void LogFault(Session& session, std::string_view line) {
    auto& w = session.window();
    if (!session.isBatch()) {
        // The memo holds the last command's list, hidden since: the line stands alone.
        w.clearLog();
        w.setVisible(Control::Log, true);
    }
    w.addLog(line, LogEnd::Top);
}

namespace {

void log(Session& session, std::string_view line) { session.window().addLog(line, LogEnd::Top); }

enum class ScanEnd { Same, Differs, Stopped, ProgrammerGone };

struct ScanOutcome {
    ScanEnd end = ScanEnd::Same;
    std::optional<std::string> where;  // the difference, when it has a byte to compare with
};

// quarnbatch's BLANK and VERIFY: stop at the first byte that differs from `expected` (none: no
// byte to compare with, a difference), or when the command is stopped.
template <typename Expected>
ScanOutcome scanUntilDifference(Session& session, Expected expected) {
    auto& im = session.image;
    if (CommandStopped(session)) return {ScanEnd::Stopped, std::nullopt};
    SetReadMode(session);
    do {
        ReadDeviceByte(session);
        const auto want = expected();
        if (!want) return {ScanEnd::Differs, std::nullopt};
        if (*want != session.link.ReadByte)
            return {ScanEnd::Differs, FaultText(im.CurrentAddress, *want, session.link.ReadByte)};
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);
    if (CommandStopped(session)) return {ScanEnd::Stopped, std::nullopt};
    if (!ProgrammerStillAnswers(session)) return {ScanEnd::ProgrammerGone, std::nullopt};
    return {ScanEnd::Same, std::nullopt};
}

// The verdict lines of BLANK and VERIFY; true when the mark is earned. A stop logs no verdict:
// the chip was not read to the end.
bool batchVerdict(Session& session, const ScanOutcome& outcome, std::string_view what,
                  std::string_view differs, std::string_view same) {
    switch (outcome.end) {
        case ScanEnd::Same:
            log(session, same);
            return true;
        case ScanEnd::Differs:
            session.link.FailureMarker = 1;
            log(session, differs);
            if (outcome.where) log(session, std::string(what) + " failed " + *outcome.where);
            return false;
        case ScanEnd::Stopped:
            session.link.FailureMarker = 1;
            return false;
        case ScanEnd::ProgrammerGone:
            log(session, ProgrammerGoneStatus);
            return false;
    }
    return false;
}

}  // namespace

bool BatchBlankCheck(Session& session) {
    log(session, "Blank Checking Device....");
    const uint8_t blank = session.device.BlankValue;
    const auto outcome = scanUntilDifference(session, [blank] { return std::optional<uint8_t>(blank); });
    return batchVerdict(session, outcome, "Blank check", "Device is Not Blank....", "Device is Blank....");
}

bool BatchVerify(Session& session) {
    log(session, "Verifying Device to Buffer....");
    auto& im = session.image;
    // A device byte whose buffer position lies outside the buffer cannot be verified, so it
    // counts as a difference rather than a pass.
    auto bufferByte = [&im]() -> std::optional<uint8_t> {
        if (!im.holds(im.BufferIndex)) return std::nullopt;
        return im.Buffer[static_cast<uint32_t>(im.BufferIndex)];
    };
    const auto outcome = scanUntilDifference(session, bufferByte);
    return batchVerdict(session, outcome, "Verify", "Device Did NOT Verify to Buffer....",
                        "Device Verified to Buffer....");
}

bool BatchMove(Session& session) {
    log(session, "Moving Device to Buffer....");
    if (CommandStopped(session)) {
        session.link.FailureMarker = 1;
        return false;
    }
    // quarnbatch has no word modes: the chip goes into the buffer byte by byte.
    const bool allStored = moveChipToBuffer(session, ByteLayout);
    // A move that could not place every byte, or was stopped half way, must not report success
    // to the driving program.
    if (!allStored || CommandStopped(session)) {
        session.link.FailureMarker = 1;
        return false;
    }
    if (!ProgrammerStillAnswers(session)) {
        log(session, ProgrammerGoneStatus);
        return false;
    }
    log(session, "Device Has Been Moved to Buffer....");
    return true;
}

}  // namespace engine
