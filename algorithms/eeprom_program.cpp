#include "algorithms/eeprom_program.h"

#include "algorithms/chip_steps.h"
#include "algorithms/source_byte.h"
#include "engine/bus.h"
#include "engine/bus_table.h"
#include "engine/command_frame.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr int32_t BytePollLimit = 65536;
constexpr int32_t PagePollLimit = 8192;

// The page writer's own byte strobe: a bare write pulse, no wait, so that the 32 loads of a page
// reach the chip within its byte-load time.
void PageByteStrobe(engine::Session& s) {
    const auto& e = s.engine;
    switch (engine::EepromWriteOf(s.device.FamilyCode)) {
        case engine::EepromWrite::Latch1Bit2:
            engine::Put(s, Latch::Latch1, e.Latch1Image & 0xFB);
            engine::Put(s, Latch::Latch1, e.Latch1Image);
            break;
        case engine::EepromWrite::Latch11Bit6:
            engine::Put(s, Latch::Latch11, e.Latch11Image & 0xBF);
            engine::Put(s, Latch::Latch11, e.Latch11Image);
            break;
    }
}

void BackToPageStart(image::Image& im) {
    im.CurrentAddress -= EepromPageSize;
    im.BufferIndex -= EepromPageSize;
}

void LoadPage(engine::Session& s) {
    auto& e = s.engine;
    engine::Put(s, Latch::Latch1, e.Latch1Image);
    engine::Put(s, Latch::Latch2, e.StateLatch2);
    for (int32_t i = 0; i < EepromPageSize; ++i) {
        FetchSourceByte(s);  // the window check proved that every position lies in the buffer
        engine::LoadAddress(s);
        engine::Put(s, Latch::Latch10, e.DataByte);
        PageByteStrobe(s);
        image::NextAddress(s.image);
    }
    engine::Put(s, Latch::Latch2, e.AfterPulseLatch2);
    engine::Put(s, Latch::Latch1, e.Latch1Image & 0x6F);  // read
}

// Reads the page back against the buffer; CheckPassed := 0 on the first difference seen, which
// is noted as the failed location (all 32 bytes are read either way, so the counters end past
// the page).
void VerifyPage(engine::Session& s) {
    auto& e = s.engine;
    for (int32_t i = 0; i < EepromPageSize; ++i) {
        FetchSourceByte(s);
        engine::LoadAddress(s);
        qlink::ReadStatusByte(s.link);
        if (s.link.ReadByte != e.DataByte) {
            e.CheckPassed = 0;
            NoteFailedLocation(s, s.image.CurrentAddress);
        }
        image::NextAddress(s.image);
    }
}

}  // namespace

// The stray strobe before the first location: the byte and page writers used to give one
// ProgramStrobe before any address of the window was loaded, with whatever data and address the
// latches and the last built images held. On an EEPROM or a RAM module that writes a byte of the
// previous command's data into some location outside the user's control, so it is not given.
// Every location's own strobe enters the program state itself; nothing depends on the stray one.

void EepromByteProgram(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    im.CurrentAddress = im.DeviceStart;
    do {
        if (!FetchSourceByte(s)) {  // no buffer byte for this location: nothing is written
            e.CheckPassed = 0;
            break;
        }
        if (AlreadyHeld(s, im.CurrentAddress)) {
            ++e.SkippedLocations;
            image::NextAddress(im);
            continue;
        }
        engine::LoadAddress(s);
        engine::Put(s, Latch::Latch10, e.DataByte);
        engine::ProgramStrobe(s);
        s.link.DelayMultiplier = 1;
        if (!PollForDataByte(s, BytePollLimit, Messages::Processed)) NoteFailedLocation(s, im.CurrentAddress);
        image::NextAddress(im);
    } while (im.QuitRequested <= 0 && e.CheckPassed == 1);
}

// A page that fails its poll or its verify is written again, the last page of the window too:
// the end-of-window count that its loads raised is taken back with the addresses, and only a
// Quit click (or the tenth failed write) ends the run early.
void EepromPageProgram(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    if (!WindowCoversWholeGroups(s, EepromPageSize, "page")) return;
    im.CurrentAddress = im.DeviceStart;
    s.window().setWindowEnabled(false);
    int tries = 0;
    for (;;) {
        if (tries == 0 && AlreadyHeld(s, im.CurrentAddress, EepromPageSize)) {
            for (int32_t i = 0; i < EepromPageSize; ++i) image::NextAddress(im);
            e.SkippedLocations += EepromPageSize;
            if (im.QuitRequested > 0) break;  // the window's last page
            continue;
        }
        ++tries;
        e.Failed.reset();  // a page written again is judged by its last write
        LoadPage(s);
        const bool polled = PollForDataByte(s, PagePollLimit, Messages::Processed);
        // The poll reads the page's last byte, one address back from where the loads ended.
        if (!polled) NoteFailedLocation(s, im.CurrentAddress - 1);
        BackToPageStart(im);
        if (polled) {
            VerifyPage(s);
            if (e.CheckPassed == 0) BackToPageStart(im);
        }
        if (im.QuitRequested >= engine::QuitByUser) break;
        if (e.CheckPassed == 1) {
            tries = 0;
            if (im.QuitRequested > 0) break;  // the window's last page verified
            continue;
        }
        if (tries >= EepromPageWrites) break;
        im.QuitRequested = 0;
    }
    s.window().setWindowEnabled(true);
}

}  // namespace algorithms
