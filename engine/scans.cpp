#include "engine/scans.h"

#include <string>

#include "engine/bus.h"
#include "engine/control_states.h"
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
// status line tells the user the buffer does not hold the whole chip.

namespace {

void setStatus(Session& session, std::string_view text) {
    session.window().setCaption(Control::StatusLine, text);
}

bool failed(const Session& session) { return session.link.FailureMarker != 0; }

std::string mismatchLine(int32_t address, uint8_t expected, uint8_t found) {
    return image::Hex(static_cast<uint32_t>(address), 4) + "  EXPECTED-" + image::Hex(expected, 2) +
           " FOUND-" + image::Hex(found, 2);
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
    do {
        ReadDeviceByte(session);
        if (session.link.ReadByte != blank) {
            w.addLog(mismatchLine(im.CurrentAddress, blank, session.link.ReadByte), LogEnd::Top);
            session.link.FailureMarker = 1;
            w.processMessages();
        }
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);

    if (failed(session)) {
        setStatus(session, "Device is NOT Erased....");
    } else {
        setStatus(session, "Device is Erased....");
        w.setVisible(Control::Log, false);
    }
}

void ReadIntoBuffer(Session& session) {
    bool allStored = moveChipToBuffer(session, session.image.SplitMode);
    if (session.device.ProgIdTag == 1 && !readIdArea(session)) allStored = false;
    if (!allStored) session.link.FailureMarker = 1;
    setStatus(session, "Device Has Been Moved to Buffer....");
}

void CompareForReprogram(Session& session) {
    auto& im = session.image;
    SetReadMode(session);
    do {
        ReadDeviceByte(session);
        // The buffer byte of this address; an address without one sets no condition.
        if (auto position = image::LanePosition(im, im.CurrentAddress)) {
            const uint8_t wanted = im.Buffer[*position];
            if ((wanted & session.link.ReadByte) != wanted) {
                im.QuitRequested = 1;
                session.link.FailureMarker = 1;
            }
        }
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);

    setStatus(session,
              failed(session) ? "Device CAN NOT be Reprogrammed...." : "Device Can be Reprogrammed....");
}

namespace {

void log(Session& session, std::string_view line) { session.window().addLog(line, LogEnd::Top); }

// quarnbatch's BLANK and VERIFY: stop at the first byte that differs from `expected`.
template <typename Expected>
bool scanUntilDifference(Session& session, Expected expected) {
    auto& im = session.image;
    SetReadMode(session);
    do {
        ReadDeviceByte(session);
        const auto want = expected();
        if (!want || *want != session.link.ReadByte) return false;
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);
    return true;
}

}  // namespace

bool BatchBlankCheck(Session& session) {
    log(session, "Blank Checking Device....");
    const uint8_t blank = session.device.BlankValue;
    if (!scanUntilDifference(session, [blank] { return std::optional<uint8_t>(blank); })) {
        session.link.FailureMarker = 1;
        log(session, "Device is Not Blank....");
        return false;
    }
    log(session, "Device is Blank....");
    return true;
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
    if (!scanUntilDifference(session, bufferByte)) {
        session.link.FailureMarker = 1;
        log(session, "Device Did NOT Verify to Buffer....");
        return false;
    }
    log(session, "Device Verified to Buffer....");
    return true;
}

bool BatchMove(Session& session) {
    log(session, "Moving Device to Buffer....");
    // quarnbatch has no word modes: the chip goes into the buffer byte by byte.
    const bool allStored = moveChipToBuffer(session, ByteLayout);
    // A move that could not place every byte must not report success to the driving program.
    if (!allStored) {
        session.link.FailureMarker = 1;
        return false;
    }
    log(session, "Device Has Been Moved to Buffer....");
    return true;
}

}  // namespace engine
