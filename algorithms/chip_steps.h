#pragma once
// The small steps the EEPROM, flash and erase algorithms are written in: a byte written at a
// fixed address, a command cycle at the loaded address, the JEDEC unlock and erase sequences,
// data polling with a limit, and how a status text, a failure and a timed wait reach the user
// in each program.

#include <cstdint>
#include <string_view>

#include "algorithms/source_byte.h"
#include "engine/session.h"
#include "image/address_window.h"

namespace algorithms {

// "Write b at a": CurrentAddress := a, LatchByte := b, WriteDeviceByte.
void WriteAt(engine::Session& session, int32_t address, uint8_t data);
// "Command b": LatchByte := b, WriteCommandCycle at the address already on the latches.
void Command(engine::Session& session, uint8_t data);
// "Mux-write b at a": CurrentAddress := a, LatchByte := b, WriteMuxCycle.
void MuxWriteAt(engine::Session& session, int32_t address, uint8_t data);

// The JEDEC byte-program unlock: 0xAA at x, 0x55 at y, 0xA0 at x, then DataByte at the location
// in work (CurrentAddress is kept across the fixed-address cycles).
void UnlockAndWriteDataByte(engine::Session& session, int32_t x, int32_t y);

// The six-write chip-erase sequence: 0xAA x, 0x55 y, 0x80 x, 0xAA x, 0x55 y, 0x10 x.
enum class CycleKind { Device, Mux };
void ChipEraseSequence(engine::Session& session, int32_t x, int32_t y, CycleKind kind);

// Data polling: reads the chip (without reloading the address) until it gives back DataByte
// or `limit` reads have failed. Sets PollCount and CheckPassed; true when the byte came back.
enum class Messages { Ignored, Processed };  // whether the window gets a pass after each read
bool PollForDataByte(engine::Session& session, int32_t limit, Messages messages);

// A status text: quarndesk's status line, a new top line of quarnbatch's log.
void ShowStatus(engine::Session& session, std::string_view text);
// The command failed: the status line's (quarnbatch: the log memo's) failure marker.
void MarkFailure(engine::Session& session);
// The timed waits of the erase polls and sector writes: WaitMs in quarndesk, a plain sleep of
// the same length in quarnbatch. Never shorter than 1 ms, so a wait derived from a DelayUnit of
// 0 still lets the chip's time pass and the poll limit keeps its meaning. Returns the ms waited.
uint32_t AlgorithmWaitMs(engine::Session& session, uint32_t ms);

// The erase polls count their reads, but a count of millisecond waits is a time limit only where
// a millisecond wait lasts a millisecond. On the timers the counts were made for, a wait of 1 to
// 5 ms lasted a timer tick (10 to 55 ms), so 600 polls gave a chip many seconds; with exact waits
// they give it 0.6 to 5 s, less than a typical chip erase (an x16 AMD part: about 11 s). So a poll
// gives up only when its count is used up AND its waits add up to the part's erase time budget.
struct ErasePollClock {
    uint32_t budgetMs;
    uint64_t waitedMs = 0;

    void wait(engine::Session& session, uint32_t ms) { waitedMs += AlgorithmWaitMs(session, ms); }
    void slept(uint32_t ms) { waitedMs += ms; }
    bool budgetSpent() const { return waitedMs >= budgetMs; }
};

// The budgets: chip erases of the byte-wide and x16 JEDEC parts and the MX parts, and one block of
// the Intel boot-block parts, each a few times the slowest typical time of the parts listed.
inline constexpr uint32_t ChipEraseBudgetMs = 30000;
inline constexpr uint32_t BlockEraseBudgetMs = 10000;

// The page and sector writers load whole groups of `groupSize` bytes counted from DeviceStart.
// A window that does not start on a group boundary or does not end at the end of one would
// load bytes past DeviceEnd or leave a group half written; it is refused before anything is
// written: the reason goes to the user (a box in quarndesk, a log line in quarnbatch) and
// CheckPassed := 0. A window whose source bytes would lie outside the buffer is refused too
// (the device commands refuse it before they start; this keeps the writers sound on their own).
bool WindowCoversWholeGroups(engine::Session& session, int32_t groupSize, std::string_view groupName);

// Buffer[BufferIndex] into DataByte (the LPC and firmware-hub parts take no lanes). False when
// BufferIndex lies outside the buffer: then nothing may be written.
bool FetchPlainSourceByte(engine::Session& session);

// Whether the `count` locations from `address` are left alone by quarn's write of what changed:
// the chip holds each one's byte already (EngineState::Held). False wherever Held is empty.
bool AlreadyHeld(const engine::Session& session, int32_t address, int32_t count = 1);

// Where a location's byte comes from: the SplitMode lane, or Buffer[BufferIndex] alone.
enum class SourceLanes { Split, Plain };

// What the chip's last answer at a failed location is: its data, or its status register.
enum class Answer { Data, Status };
// Records `address` as the run's failed location, with DataByte as the byte it should hold and
// the last ReadByte as the chip's answer, unless one is recorded already: the first failure is
// the one the user is told.
void NoteFailedLocation(engine::Session& session, int32_t address, Answer answer = Answer::Data);

// The frame every location-by-location writer shares: the byte, the algorithm's write and check
// (which leaves its verdict in CheckPassed), a failed location ending the run, the next address.
// A location without a buffer byte fails and nothing is written there.
template <typename Write>
void ForEachLocation(engine::Session& s, Write write, SourceLanes lanes = SourceLanes::Split,
                     Answer answer = Answer::Data) {
    auto& e = s.engine;
    auto& im = s.image;
    do {
        const bool haveByte = lanes == SourceLanes::Split ? FetchSourceByte(s) : FetchPlainSourceByte(s);
        if (haveByte && AlreadyHeld(s, im.CurrentAddress)) {
            ++e.SkippedLocations;  // the verdict stays as it was
        } else if (haveByte) {
            write();
            if (e.CheckPassed == 0) NoteFailedLocation(s, im.CurrentAddress, answer);
        } else {
            e.CheckPassed = 0;
        }
        if (e.CheckPassed == 0) im.QuitRequested += 1;
        image::NextAddress(im);
    } while (im.QuitRequested <= 0);
}

}  // namespace algorithms
