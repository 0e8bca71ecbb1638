#include "algorithms/sector_program.h"

#include "algorithms/chip_steps.h"
#include "algorithms/source_byte.h"
#include "engine/bus.h"
#include "engine/command_frame.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr int32_t SectorPollLimit = 65536;
constexpr uint32_t SectorWriteMs = 20;
constexpr uint32_t BeforeVerifyMs = 2;

void BackToSectorStart(engine::Session& s) {
    s.image.CurrentAddress -= s.device.SectorSize;
    s.image.BufferIndex -= s.device.SectorSize;
}

// SectorSize bytes, each with the family's bare write strobe and no wait in between.
void LoadSector(engine::Session& s) {
    auto& e = s.engine;
    for (int32_t i = 0; i < s.device.SectorSize; ++i) {
        FetchSourceByte(s);  // the window check proved that every position lies in the buffer
        e.SectorFill += 1;
        engine::Put(s, Latch::Latch10, e.DataByte);
        engine::LoadAddress(s);
        engine::ProgramStrobe(s);
        image::NextAddress(s.image);
    }
}

// Every byte of the sector read back against its source byte; CheckPassed := 0 on a difference.
void VerifySector(engine::Session& s) {
    auto& e = s.engine;
    e.CheckPassed = 1;
    for (int32_t i = 0; i < s.device.SectorSize; ++i) {
        FetchSourceByte(s);
        engine::ReadDeviceByte(s);
        if (s.link.ReadByte != e.DataByte) e.CheckPassed = 0;
        image::NextAddress(s.image);
    }
}

}  // namespace

// Two things differ from the plain transcription, both so that a sector is never reported
// written without having been read back: the 20th write of a sector is verified like the 19
// before it (its data poll alone only shows that the last byte arrived), and a failed sector at
// the end of the window is written again like any other (the end-of-window count its loads
// raised is taken back with the addresses). A window of partial sectors is refused: the chip
// would clear the bytes of a sector that were not loaded.
void SectorProgram(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    const bool batch = s.isBatch();
    const SectorForm* form = engine::FindFamilyRow(SectorForms, s.device.FamilyCode);
    if (!WindowCoversWholeGroups(s, s.device.SectorSize, "sector")) return;
    int32_t sectorTries = 0;
    for (;;) {
        LoadSector(s);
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
        VerifySector(s);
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
}

}  // namespace algorithms
