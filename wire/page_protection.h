#pragma once
// Before a program run: which pages the status memory write-protects or redirects. A protected
// page takes no pulse, and a redirected page holds data that software looks for elsewhere, so
// either may stay in the run only when it already holds the buffer's bytes; otherwise the run
// is refused before the first pulse, naming the page.

#include <cstdint>
#include <string>
#include <vector>

#include "wire/checked_read.h"
#include "wire/wire_session.h"

namespace wire {

struct RefusedPage {
    int32_t page = 0;
    bool writeProtected = false;
    uint8_t redirection = 0xFF;  // FF: not redirected; else the one's complement of the new page
};

struct PageCheck {
    ReadOutcome outcome = ReadOutcome::Proven;  // of the status and page reads it needed
    std::vector<RefusedPage> refused;
};

// Reads the write protection and redirection of every page from 0 to DeviceEnd (and the
// contents of those that have either), every byte proven by its CRC.
PageCheck CheckPagesToProgram(WireSession& s);

// "Page 01 0020-003F Write Protected", "Page 02 0040-005F Redirected to Page 05".
std::string RefusedPageLine(const RefusedPage& refused);
// "*** ERROR *** Page 01 is Write Protected...", or "... is Redirected...".
std::string RefusedPageStatus(const RefusedPage& refused);

}  // namespace wire
