#pragma once
// The scans that walk the address window without writing to the chip: blank check, read into
// the buffer and the reprogram check of quarndesk, and the BLANK, VERIFY and MOVE commands of
// quarnbatch. Each runs inside the command frame, after the socket check, and begins with
// SetReadMode; each visits DeviceStart..DeviceEnd once in ascending order (one address when the
// start lies above the end) and stops early on Quit.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/session.h"

namespace engine {

// Where a location failed: "at 01234: expected 42, found FF" (address in five hex digits).
std::string FaultText(int32_t address, uint8_t expected, uint8_t found);

// The differences a listing scan found, for the summary line it puts on top of its list:
// "3 bytes differ; first at 00010: expected FF, found 7E".
class DifferenceTally {
public:
    void add(int32_t address, uint8_t expected, uint8_t found);
    uint64_t count() const { return count_; }
    // Nothing when no byte differed.
    std::optional<std::string> summary() const;

private:
    uint64_t count_ = 0;
    int32_t address_ = 0;
    uint8_t expected_ = 0;
    uint8_t found_ = 0;
};

// After a read-only scan that found nothing wrong (quarnbatch's BLANK, VERIFY and MOVE check
// it themselves): whether the programmer still answers. A board
// that lost its power pack (or its cable) half way reads every later byte as the same idle
// value, FF, which a blank check of an EPROM would take for blank and a verify against a file of
// FF for a match. With the chip's outputs off, as in the socket check, the programmer leaves two
// bytes on its bus and reads them back. When they do not come back: the command is marked
// failed, the programmer counts as not found and the user is told (a port that failed was told
// already, as such).
bool ProgrammerStillAnswers(Session& session);
inline constexpr const char* ProgrammerGoneText =
    "Error: the programmer stopped answering (is its power pack on?); what this command read cannot be "
    "trusted";
inline constexpr const char* ProgrammerGoneStatus = "The Programmer Stopped Answering....";

// Every byte that differs from BlankValue goes to the top of the log, then their count and the
// first of them on top of the list; the verdict goes to the status line.
void BlankCheckScan(Session& session);

// The chip into the buffer lanes by BufferIndex and SplitMode, then (for parts with an ID area)
// the ID bytes right after the device image.
void ReadIntoBuffer(Session& session);

// Stops at the first address where the buffer wants a 1 over a programmed 0, and logs it.
void CompareForReprogram(Session& session);

// A failure's one line, on top of the log: quarnbatch's log; in quarndesk the memo, cleared of
// the last command's list and shown.
void LogFault(Session& session, std::string_view line);

// quarnbatch. Each logs its start and result lines at the top of the log and returns whether
// its status mark is earned (the blank, verified or moved box). BLANK and VERIFY stop at the
// first difference and log where it is. A stopped scan (CommandStopped) has failed: it returns
// false and logs no verdict, leaving the stop to its caller to tell.
bool BatchBlankCheck(Session& session);
bool BatchVerify(Session& session);
bool BatchMove(Session& session);

}  // namespace engine
