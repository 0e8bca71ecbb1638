/*
 * Decides which pages block a program run. For each page up to DeviceEnd it reads the page's
 * protection bit and redirection byte from the status memory through StatusBytes, which reads each
 * status page once and keeps it. Only for a protected or redirected page does it read the data
 * page and compare it with the buffer; a page that differs goes into the refused list. The first
 * read that is not Proven ends the check with that outcome. The two text functions turn a refused
 * page into its log line and its status line.
 */
#include "wire/page_protection.h"

#include <algorithm>
#include <array>
#include <map>

#include "wire/wire_text.h"

namespace wire {

namespace {

// Where the status memory keeps a page's write-protection bit (bit page % 8 of the byte at
// protection + page / 8, 0 = protected) and its redirection byte (at redirection + page).
struct StatusLayout {
    int32_t protection;
    int32_t redirection;
};

// A DS2502 keeps one protection byte at 0 and its redirection bytes from 1. The other kinds keep
// protection bytes from 0x000 and redirection bytes from 0x100, so page 9 reads bit 1 of the byte
// at 0x001 and the redirection byte at 0x109.
constexpr StatusLayout layoutOf(int kind) {
    return kind == KindDs2502 ? StatusLayout{0x00, 0x01} : StatusLayout{0x000, 0x100};
}

// The status memory, read page by page as the check needs it.
class StatusBytes {
public:
    explicit StatusBytes(WireSession& s) : s_(s) {}

    ReadOutcome at(int32_t address, uint8_t& value) {
        // Rounding down to the page's first address keys the cache, so every later byte of the
        // same status page comes from the map without another read.
        const int32_t first = address - address % StatusPageBytes;
        auto page = pages_.find(first);
        if (page == pages_.end()) {
            std::array<uint8_t, StatusPageBytes> bytes{};
            const ReadOutcome outcome = ReadStatusPage(s_, first, bytes);
            // A failed read is not cached and leaves value untouched, so the next request for that
            // page reads it again.
            if (outcome != ReadOutcome::Proven) return outcome;
            page = pages_.emplace(first, bytes).first;
        }
        value = page->second[static_cast<size_t>(address - first)];
        return ReadOutcome::Proven;
    }

private:
    WireSession& s_;
    std::map<int32_t, std::array<uint8_t, StatusPageBytes>> pages_;
};

std::string pageName(int32_t page) { return "Page " + Hex(static_cast<uint32_t>(page), 2); }

}  // namespace

PageCheck CheckPagesToProgram(WireSession& s) {
    PageCheck check;
    const StatusLayout layout = layoutOf(s.state.DeviceKind);
    StatusBytes status(s);
    const int32_t pages = (s.image.DeviceEnd + 1) / PageBytes;
    for (int32_t page = 0; page < pages; ++page) {
        uint8_t protection = 0xFF, redirection = 0xFF;
        check.outcome = status.at(layout.protection + page / 8, protection);
        if (check.outcome == ReadOutcome::Proven)
            check.outcome = status.at(layout.redirection + page, redirection);
        if (check.outcome != ReadOutcome::Proven) return check;

        // A cleared bit means protected; page 10 reads bit 2 of the second protection byte.
        const bool writeProtected = ((protection >> (page % 8)) & 1) == 0;
        // A page neither protected nor redirected takes the run as it is, so its contents are
        // never read.
        if (!writeProtected && redirection == 0xFF) continue;
        std::array<uint8_t, PageBytes> held{};
        check.outcome = ReadDataPage(s, page * PageBytes, held);
        if (check.outcome != ReadOutcome::Proven) return check;
        // PageBytes buffer bytes are compared from page * PageBytes, so the buffer must reach
        // DeviceEnd.
        const auto wanted = s.image.Buffer.begin() + page * PageBytes;
        if (!std::equal(held.begin(), held.end(), wanted))
            check.refused.push_back({page, writeProtected, redirection});
    }
    return check;
}

std::string RefusedPageLine(const RefusedPage& refused) {
    const auto first = static_cast<uint32_t>(refused.page * PageBytes);
    std::string line = pageName(refused.page) + " " + Hex(first, 4) + "-" + Hex(first + PageBytes - 1, 4);
    if (refused.writeProtected) return line + " Write Protected";
    // The redirection byte holds the one's complement of the new page, so 0xFA names Page 05.
    return line + " Redirected to " + pageName(static_cast<uint8_t>(~refused.redirection));
}

std::string RefusedPageStatus(const RefusedPage& refused) {
    return "*** ERROR *** " + pageName(refused.page) +
           (refused.writeProtected ? " is Write Protected..." : " is Redirected...");
}

}  // namespace wire
