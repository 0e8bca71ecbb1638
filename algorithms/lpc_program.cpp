/*
 * Programs the address-multiplexed parts one location at a time through ForEachLocation, writing
 * the byte in DataByte (Buffer[BufferIndex], no lanes). LpcProgram sends the JEDEC unlock and the
 * byte with multiplexed cycles and then data-polls. FwhProgram sends clear-status and program
 * commands, reads the status register and sets CheckPassed itself. Both raise StateLatch2 before
 * the writes and AfterPulseLatch2 after them, then clear bit 4 of Latch1 to read.
 */
#include "algorithms/lpc_program.h"

#include "algorithms/chip_steps.h"
#include "algorithms/status_register.h"
#include "engine/bus.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using qlink::Latch;

constexpr int32_t FwhStatusLimit = 100;  // PollCount past this fails the location

}  // namespace

void LpcProgram(engine::Session& s) {
    auto& e = s.engine;
    ForEachLocation(
        s,
        [&] {
            // The location's own address, kept apart from the two unlock addresses that are
            // written before it.
            const int32_t savedAddress = s.image.CurrentAddress;
            engine::Put(s, Latch::Latch2, e.StateLatch2);
            MuxWriteAt(s, 0x5555, 0xAA);
            MuxWriteAt(s, 0x2AAA, 0x55);
            MuxWriteAt(s, 0x5555, 0xA0);
            MuxWriteAt(s, savedAddress, e.DataByte);
            engine::Put(s, Latch::Latch2, e.AfterPulseLatch2);
            e.PollCount = 0;
            engine::Put(s, Latch::Latch1, e.Latch1Image & 0xEF);  // read
            PollForDataByte(s, LpcPollLimit, Messages::Ignored);
        },
        SourceLanes::Plain);
}

void FwhProgram(engine::Session& s) {
    auto& e = s.engine;
    const auto programLocation = [&] {
        if (e.DataByte == 0xFF) return;  // erased already; the verdict stays as it was
        const int32_t address = s.image.CurrentAddress;
        e.PollCount = 0;
        engine::Put(s, Latch::Latch1, e.Latch1Image);
        engine::Put(s, Latch::Latch2, e.StateLatch2);
        MuxWriteAt(s, address, 0x50);  // clear status
        MuxWriteAt(s, address, 0x40);  // program
        MuxWriteAt(s, address, e.DataByte);
        engine::Put(s, Latch::Latch2, e.AfterPulseLatch2);
        engine::Put(s, Latch::Latch1, e.Latch1Image & 0xEF);  // read the status register
        do {
            qlink::ReadStatusByte(s.link);
            ++e.PollCount;
            // Lets the window handle its messages between status reads, so the user interface
            // keeps answering while the chip is busy.
            s.window().processMessages();
        } while ((s.link.ReadByte & ReadyBit) == 0 && e.PollCount <= FwhStatusLimit);
        // PollCount is raised after each read, so ready on the 100th read passes. The 101st read
        // is still taken, but it fails the location even if it shows ready. A ready status with
        // bit 4 set also fails.
        const bool failed = e.PollCount > FwhStatusLimit || (s.link.ReadByte & ProgramErrorBit) != 0;
        e.CheckPassed = failed ? 0 : 1;
    };
    ForEachLocation(s, programLocation, SourceLanes::Plain, Answer::Status);
}

}  // namespace algorithms
