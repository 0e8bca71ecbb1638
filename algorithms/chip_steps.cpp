/*
 * Implements the small bus steps the chip algorithms are written in. WriteAt, Command and
 * MuxWriteAt load CurrentAddress and LatchByte into the session and then start an engine cycle.
 * The unlock, erase and polling steps are built from those writes and the link's ReadByte.
 * Failures are kept in the session's EngineState: the first failed location is recorded, and
 * CheckPassed holds the verdict. ShowStatus, AlgorithmWaitMs and WindowCoversWholeGroups pick the
 * batch path or the windowed path from isBatch().
 */
#include "algorithms/chip_steps.h"

#include <algorithm>
#include <string>

#include "engine/bus.h"
#include "engine/command_frame.h"
#include "image/address_window.h"

namespace algorithms {

void WriteAt(engine::Session& s, int32_t address, uint8_t data) {
    s.image.CurrentAddress = address;
    s.link.LatchByte = data;
    engine::WriteDeviceByte(s);
}

void Command(engine::Session& s, uint8_t data) {
    s.link.LatchByte = data;
    engine::WriteCommandCycle(s);
}

void MuxWriteAt(engine::Session& s, int32_t address, uint8_t data) {
    s.image.CurrentAddress = address;
    s.link.LatchByte = data;
    engine::WriteMuxCycle(s);
}

void UnlockAndWriteDataByte(engine::Session& s, int32_t x, int32_t y) {
    // WriteAt overwrites CurrentAddress with the fixed unlock addresses, so the location in work
    // is saved here and DataByte goes back to it on the fourth write.
    const int32_t savedAddress = s.image.CurrentAddress;
    WriteAt(s, x, 0xAA);
    WriteAt(s, y, 0x55);
    WriteAt(s, x, 0xA0);
    WriteAt(s, savedAddress, s.engine.DataByte);
}

void ChipEraseSequence(engine::Session& s, int32_t x, int32_t y, CycleKind kind) {
    // The two arrays are paired by index: write i puts data[i] at addresses[i], six writes in all.
    const int32_t addresses[] = {x, y, x, x, y, x};
    const uint8_t data[] = {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10};
    for (size_t i = 0; i < std::size(addresses); ++i) {
        if (kind == CycleKind::Mux)
            MuxWriteAt(s, addresses[i], data[i]);
        else
            WriteAt(s, addresses[i], data[i]);
    }
}

bool PollForDataByte(engine::Session& s, int32_t limit, Messages messages) {
    auto& e = s.engine;
    // The count starts at 0 on each call and includes the read that matched. A match is tested
    // before the limit, so with a limit of 3 a byte that matches on the third read still passes.
    e.PollCount = 0;
    for (;;) {
        qlink::ReadStatusByte(s.link);
        ++e.PollCount;
        if (messages == Messages::Processed) s.window().processMessages();
        if (s.link.ReadByte == e.DataByte) {
            e.CheckPassed = 1;
            return true;
        }
        if (e.PollCount >= limit) {
            e.CheckPassed = 0;
            return false;
        }
    }
}

void NoteFailedLocation(engine::Session& s, int32_t address, Answer answer) {
    // Only the first failure is kept, so later failed locations in the same run leave the record
    // unchanged.
    if (s.engine.Failed) return;
    s.engine.Failed =
        engine::FailedLocation{address, s.engine.DataByte, s.link.ReadByte, answer == Answer::Status};
}

void ShowStatus(engine::Session& s, std::string_view text) {
    if (s.isBatch())
        s.window().addLog(text, platform::LogEnd::Top);
    else
        engine::ShowWorking(s, platform::Phase::Erase, text);
}

void MarkFailure(engine::Session& s) { s.link.FailureMarker = 1; }

uint32_t AlgorithmWaitMs(engine::Session& s, uint32_t ms) {
    // A wait of 0 becomes 1 ms, and the returned value is that raised figure.
    ms = std::max<uint32_t>(ms, 1);
    if (s.isBatch())
        qlink::SleepMs(s.link, ms);
    else
        qlink::WaitMs(s.link, ms);
    return ms;
}

bool WindowCoversWholeGroups(engine::Session& s, int32_t groupSize, std::string_view groupName) {
    const auto& im = s.image;
    const int64_t start = im.DeviceStart, end = im.DeviceEnd;
    // The bounds are widened to 64 bits first. For example, DeviceStart 0 and DeviceEnd 63 give a
    // length of 64, which passes a group size of 32. A start of 16 fails, because 16 % 32 is not
    // 0.
    const int64_t length = end - start + 1;
    std::string reason;
    if (groupSize <= 0) {
        reason = "This device has no " + std::string(groupName) + " size: nothing was written.";
    } else if (length <= 0 || start % groupSize != 0 || length % groupSize != 0) {
        reason = "Device Start and Device End must cover whole " + std::string(groupName) + "s of " +
                 std::to_string(groupSize) + " bytes: nothing was written.";
    } else if (auto refusal = engine::WindowPastBuffer(s, engine::BufferUse::ByBufferIndex)) {
        reason = *refusal;
    }
    // An empty reason means every check passed, and nothing is shown to the user.
    if (reason.empty()) return true;
    if (s.isBatch())
        s.window().addLog(reason, platform::LogEnd::Top);
    else
        s.window().message(reason);
    s.engine.CheckPassed = 0;
    return false;
}

bool AlreadyHeld(const engine::Session& s, int32_t address, int32_t count) {
    const auto& e = s.engine;
    if (e.Held.empty() || count <= 0) return false;
    // The address is made an offset into Held, counted from HeldFrom. For example, HeldFrom 0x100,
    // address 0x104 and count 2 test Held[4] and Held[5], so Held must have at least 6 entries.
    const int64_t first = int64_t{address} - e.HeldFrom;
    if (first < 0 || first + count > static_cast<int64_t>(e.Held.size())) return false;
    for (int64_t i = first; i < first + count; ++i)
        if (!e.Held[static_cast<size_t>(i)]) return false;
    return true;
}

bool FetchPlainSourceByte(engine::Session& s) {
    // The index is checked before it is used, so an index outside the buffer writes nothing into
    // DataByte.
    if (!s.image.holds(s.image.BufferIndex)) return false;
    s.engine.DataByte = s.image.Buffer[static_cast<uint32_t>(s.image.BufferIndex)];
    return true;
}

}  // namespace algorithms
