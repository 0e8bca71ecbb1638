#include "algorithms/eprom_program.h"

#include "algorithms/chip_steps.h"
#include "algorithms/source_byte.h"
#include "engine/bus.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/scans.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr uint16_t GiveUp = 90;        // a bit that must go from 0 to 1: no pulse can mend it
constexpr uint16_t LongestPulse = 80;  // widths 1, 2 … 128: eight pulses at most

// Pulses until the byte reads back; returns with CheckPassed set and DelayMultiplier at the
// width of the last pulse.
void PulseUntilVerified(engine::Session& s) {
    auto& e = s.engine;
    auto& link = s.link;
    link.DelayMultiplier = 0;
    do {
        link.DelayMultiplier =
            link.DelayMultiplier == 0 ? 1 : static_cast<uint16_t>(link.DelayMultiplier * 2);
        engine::ProgramStrobe(s);
        qlink::ReadStatusByte(link);
        if (link.ReadByte == e.DataByte) {
            e.CheckPassed = 1;
        } else {
            e.CheckPassed = 0;
            if ((e.DataByte & link.ReadByte) != e.DataByte) link.DelayMultiplier = GiveUp;
        }
    } while (e.CheckPassed != 1 && link.DelayMultiplier <= LongestPulse);
}

// The read-back after each pulse reads a bus that the programmer has just driven with DataByte.
// Where no chip drives it in turn (an empty socket, or a chip that the selected device's states
// never enable) the bus keeps that level, and every byte would read back right. So before the
// run the programmer asks, in the read state at DeviceStart, whether anything answers: it drives
// a byte, lets go of the bus and reads, twice with two bytes. A chip gives its own byte back both
// times; a bus that gives back both bytes driven holds only what the programmer put on it.
bool AChipDrivesTheBus(engine::Session& s) {
    auto& e = s.engine;
    engine::SetReadMode(s);
    engine::LoadAddress(s);
    int held = 0;
    for (const uint8_t probe : {uint8_t{0x5A}, uint8_t{0xA5}}) {
        engine::Put(s, Latch::Latch2, e.StateLatch2 & 0xF7);
        engine::Put(s, Latch::Latch10, probe);
        engine::Put(s, Latch::Latch2, e.StateLatch2);
        qlink::ReadStatusByte(s.link);
        if (s.link.ReadByte == probe) ++held;
    }
    return held < 2;
}

}  // namespace

void EpromAdaptiveProgram(engine::Session& s) {
    auto& e = s.engine;
    auto& im = s.image;
    if (!AChipDrivesTheBus(s)) {
        engine::LogFault(s, NoChipAnswersText);
        e.CheckPassed = 0;
        return;
    }
    // Back to the program state, with every address bit to be loaded again at the first byte.
    engine::SetProgramMode(s);
    e.LoadedPage = 0xFFFF;
    im.CurrentAddress = im.DeviceStart;
    ForEachLocation(s, [&] {
        e.CheckPassed = 1;
        if (e.DataByte == s.device.BlankValue) return;  // a blank byte is skipped: its verdict is success
        engine::LoadAddress(s);
        engine::Put(s, Latch::Latch10, e.DataByte);
        PulseUntilVerified(s);
        if (e.CheckPassed == 1) {
            // The overprogram pulse: the product is kept to 16 bits, as the pulse counter holds it.
            s.link.DelayMultiplier = static_cast<uint16_t>(s.link.DelayMultiplier * s.options.ProgramPass);
            engine::ProgramStrobe(s);
        }
    });
}

void EpromFixedProgram(engine::Session& s) {
    auto& e = s.engine;
    auto& image = s.image;
    bool ranPastBuffer = false;
    do {
        if (FetchSourceByte(s)) {
            engine::LoadAddress(s);
            engine::Put(s, Latch::Latch10, e.DataByte);
            s.link.DelayMultiplier = 4;
            engine::ProgramStrobe(s);
        } else {
            ranPastBuffer = true;
        }
        image::NextAddress(image);
    } while (image.QuitRequested <= 0);

    // A stop ends the run here: a verify pass over a half-written window would only fail.
    if (engine::CommandStopped(s)) {
        e.CheckPassed = 0;
        return;
    }
    engine::ResetOperation(s);
    if (s.isBatch())
        s.window().addLog("Verifying Device to Buffer....", platform::LogEnd::Top);
    else
        engine::ShowWorking(s, platform::Phase::Verify, "Verifying Device to Buffer....");
    engine::SetReadMode(s);
    e.CheckPassed = ranPastBuffer ? 0 : 1;
    do {
        const bool haveSource = FetchSourceByte(s);
        engine::ReadDeviceByte(s);
        if (!haveSource || e.DataByte != s.link.ReadByte) e.CheckPassed = 0;
        if (haveSource && e.DataByte != s.link.ReadByte) NoteFailedLocation(s, image.CurrentAddress);
        image::NextAddress(image);
    } while (image.QuitRequested <= 0);
    if (e.CheckPassed == 0) s.link.FailureMarker = 1;
}

}  // namespace algorithms
