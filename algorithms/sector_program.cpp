#include "algorithms/sector_program.h"

#include <vector>

#include "algorithms/chip_steps.h"
#include "algorithms/source_byte.h"
#include "engine/bus.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/cycles.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr int32_t SectorPollLimit = 65536;
constexpr uint32_t SectorWriteMs = 20;
constexpr uint32_t BeforeVerifyMs = 2;

// Where the bytes of the sectors come from: the buffer through the window, or (for a window that
// starts or ends inside a sector) the merged copy of the whole sectors it touches.
struct SectorSource {
    std::vector<uint8_t> merged;  // empty: the buffer
    int32_t first = 0;            // the device address of merged[0]

    void fetch(engine::Session& s) const {
        if (merged.empty())
            FetchSourceByte(s);  // the window check proved that every position lies in the buffer
        else
            s.engine.DataByte = merged[static_cast<size_t>(s.image.CurrentAddress - first)];
    }
};

void BackToSectorStart(engine::Session& s) {
    s.image.CurrentAddress -= s.device.SectorSize;
    s.image.BufferIndex -= s.device.SectorSize;
}

// SectorSize bytes, each with the family's bare write strobe and no wait in between.
void LoadSector(engine::Session& s, const SectorSource& source) {
    auto& e = s.engine;
    for (int32_t i = 0; i < s.device.SectorSize; ++i) {
        source.fetch(s);
        e.SectorFill += 1;
        engine::Put(s, Latch::Latch10, e.DataByte);
        engine::LoadAddress(s);
        engine::ProgramStrobe(s);
        image::NextAddress(s.image);
    }
}

// Every byte of the sector read back against its source byte; CheckPassed := 0 on a difference,
// the first of which is noted as the failed location.
void VerifySector(engine::Session& s, const SectorSource& source) {
    auto& e = s.engine;
    e.CheckPassed = 1;
    for (int32_t i = 0; i < s.device.SectorSize; ++i) {
        source.fetch(s);
        engine::ReadDeviceByte(s);
        if (s.link.ReadByte != e.DataByte) {
            e.CheckPassed = 0;
            NoteFailedLocation(s, s.image.CurrentAddress);
        }
        image::NextAddress(s.image);
    }
}

// A window that starts or ends inside a sector: the chip clears every byte of a sector it writes,
// so the sectors the window touches are written whole, with the chip's own bytes outside the
// window (read first) and the buffer's inside it. Returns the merged copy and leaves the window
// widened to those sectors; false (with the reason told, nothing written) when the window's
// source bytes lie outside the buffer.
bool MergeWithChip(engine::Session& s, SectorSource& source) {
    auto& im = s.image;
    const int32_t size = s.device.SectorSize;
    if (auto refusal = engine::WindowPastBuffer(s, engine::BufferUse::ByBufferIndex)) {
        if (s.isBatch())
            s.window().addLog(*refusal, platform::LogEnd::Top);
        else
            s.window().message(*refusal);
        s.engine.CheckPassed = 0;
        return false;
    }
    const int32_t start = im.DeviceStart, end = im.DeviceEnd;
    source.first = start - start % size;
    const int32_t last = end - end % size + size - 1;
    source.merged.assign(static_cast<size_t>(last - source.first + 1), s.device.BlankValue);

    engine::SetReadMode(s);
    for (int32_t a = source.first; a <= last; ++a) {
        if (a == start) a = end + 1;  // the window's bytes come from the buffer
        if (a > last) break;
        im.CurrentAddress = a;
        engine::ReadDeviceByte(s);
        source.merged[static_cast<size_t>(a - source.first)] = s.link.ReadByte;
    }
    im.CurrentAddress = start;
    im.BufferIndex = im.BufferStart;
    im.QuitRequested = 0;
    do {
        FetchSourceByte(s);
        source.merged[static_cast<size_t>(im.CurrentAddress - source.first)] = s.engine.DataByte;
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);

    engine::SetProgramMode(s);
    s.engine.LoadedPage = 0xFFFF;
    im.DeviceStart = source.first;
    im.DeviceEnd = last;
    im.CurrentAddress = source.first;
    im.QuitRequested = 0;
    return true;
}

}  // namespace

// Two things differ from the plain transcription, both so that a sector is never reported
// written without having been read back: the 20th write of a sector is verified like the 19
// before it (its data poll alone only shows that the last byte arrived), and a failed sector at
// the end of the window is written again like any other (the end-of-window count its loads
// raised is taken back with the addresses). A window that starts or ends inside a sector writes
// the sectors it touches whole, merged with what the chip holds (MergeWithChip): a patch of a few
// bytes keeps the rest of its sector.
void SectorProgram(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    const bool batch = s.isBatch();
    const SectorForm* form = engine::FindFamilyRow(SectorForms, s.device.FamilyCode);
    const int32_t size = s.device.SectorSize;
    const int32_t windowStart = im.DeviceStart, windowEnd = im.DeviceEnd;
    const bool partial = size > 0 && windowEnd >= windowStart &&
                         (windowStart % size != 0 || (windowEnd - windowStart + 1) % size != 0);
    SectorSource source;
    if (partial) {
        if (!MergeWithChip(s, source)) return;
    } else if (!WindowCoversWholeGroups(s, size, "sector")) {
        return;
    }
    int32_t sectorTries = 0;
    for (;;) {
        if (sectorTries == 0 && AlreadyHeld(s, im.CurrentAddress, size)) {
            for (int32_t i = 0; i < size; ++i) image::NextAddress(im);
            e.SkippedLocations += size;
            if (im.QuitRequested > 0) break;  // the window's last sector
            continue;
        }
        e.Failed.reset();  // a sector written again is judged by its last write
        LoadSector(s, source);
        // The chip writes the sector by itself; read from now on.
        if (!batch) {
            if (form) engine::Put(s, Latch::Latch2, form->writeLatch2);
            engine::Put(s, Latch::Latch1, e.Latch1Image & 0x6F);
        }
        e.SectorFill = 0;
        e.PollCount = 0;
        AlgorithmWaitMs(s, SectorWriteMs);
        PollForDataByte(s, SectorPollLimit, Messages::Ignored);
        sectorTries += 1;

        BackToSectorStart(s);
        AlgorithmWaitMs(s, BeforeVerifyMs);
        VerifySector(s, source);
        if (e.CheckPassed == 0) BackToSectorStart(s);
        if (!batch) {
            engine::Put(s, Latch::Latch1, e.Latch1Image);
            engine::Put(s, Latch::Latch2, e.StateLatch2);
        }

        if (im.QuitRequested >= engine::QuitByUser) break;
        if (e.CheckPassed == 1) {
            sectorTries = 0;
            if (im.QuitRequested > 0) break;  // the window's last sector verified
            continue;
        }
        if (sectorTries >= SectorWrites) {
            im.QuitRequested += 1;
            break;
        }
        im.QuitRequested = 0;
    }
    // The window as the user set it (the merged sectors widened it).
    im.DeviceStart = windowStart;
    im.DeviceEnd = windowEnd;
}

}  // namespace algorithms
