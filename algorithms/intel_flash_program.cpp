#include "algorithms/intel_flash_program.h"

#include "algorithms/chip_steps.h"
#include "algorithms/status_register.h"
#include "engine/bus.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr int32_t QuickPulseLimit = 500;    // PollCount past this: 501 pulses given
constexpr int32_t StatusReadLimit = 1000;   // reaching it fails the location
constexpr int32_t X16StatusLimit = 0xFFFE;  // PollCount past this: 65535 reads made

}  // namespace

void FlashQuickPulseProgram(engine::Session& s) {
    auto& e = s.engine;
    ForEachLocation(s, [&] {
        engine::LoadAddress(s);
        e.PollCount = 0;
        do {
            Command(s, 0x40);
            Command(s, e.DataByte);
            qlink::WaitPortDelay(s.link);  // the program pulse
            Command(s, 0xC0);              // program verify
            qlink::WaitPortDelay(s.link);
            engine::Put(s, Latch::Latch1, e.Latch1Image & 0x6F);
            qlink::ReadStatusByte(s.link);
            e.CheckPassed = s.link.ReadByte == e.DataByte ? 1 : 0;
            ++e.PollCount;
        } while (e.CheckPassed != 1 && e.PollCount <= QuickPulseLimit);
    });
}

// quarnbatch runs this same algorithm. Its own variant compared the status register with the
// data byte and never reported a failure, so a location that did not program passed as
// programmed; the ready bit is what the chip answers after a program command, and its error bits
// (program error, programming voltage low) say whether the byte took.
void FlashStatusProgram(engine::Session& s) {
    auto& e = s.engine;
    const auto programLocation = [&] {
        engine::LoadAddress(s);
        e.Latch1Image &= 0xBF;  // kept until the next address load rebuilds it
        e.PollCount = 0;
        Command(s, 0x40);
        Command(s, e.DataByte);
        do {
            ++e.PollCount;
            engine::Put(s, Latch::Latch1, (e.Latch1Image & 0x6F) | 0x40);
            qlink::ReadStatusByte(s.link);  // the status register
            engine::Put(s, Latch::Latch1, e.Latch1Image | 0xD0);
            s.window().processMessages();
        } while (e.PollCount < StatusReadLimit && (s.link.ReadByte & ReadyBit) == 0);
        const bool failed = e.PollCount >= StatusReadLimit || (s.link.ReadByte & ProgramErrorBits) != 0;
        e.CheckPassed = failed ? 0 : 1;
        Command(s, 0x50);  // clear status register
    };
    ForEachLocation(s, programLocation, SourceLanes::Split, Answer::Status);
}

void IntelX16Program(engine::Session& s) {
    auto& e = s.engine;
    const auto programLocation = [&] {
        // quarnbatch leaves erased bytes alone, as the firmware-hub writer does.
        if (s.isBatch() && e.DataByte == 0xFF) return;
        engine::LoadAddress(s);
        e.PollCount = 0;
        Command(s, 0x40);
        Command(s, e.DataByte);
        do {
            engine::Put(s, Latch::Latch1, e.Latch1Image & 0x6F);
            qlink::ReadStatusByte(s.link);
            engine::Put(s, Latch::Latch1, e.Latch1Image);
            ++e.PollCount;
        } while ((s.link.ReadByte & ReadyBit) == 0 && e.PollCount <= X16StatusLimit);
        const bool failed = e.PollCount > X16StatusLimit || (s.link.ReadByte & ProgramErrorBits) != 0;
        e.CheckPassed = failed ? 0 : 1;
    };
    ForEachLocation(s, programLocation, SourceLanes::Split, Answer::Status);
}

}  // namespace algorithms
