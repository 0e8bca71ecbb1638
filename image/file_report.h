#pragma once
// Where the file routines' texts go. quarndesk and quarnwire show status texts in the status
// line and problems in information boxes; quarnbatch, which runs without a user, inserts both
// as the newest line of its log.

#include <cstdint>
#include <string_view>

#include "image/file_types.h"
#include "platform/window.h"

namespace image {

class FileReport {
public:
    FileReport(platform::Window& window, FileVariant variant) : window_(window), variant_(variant) {}

    // A status text, after which the window repaints.
    void status(std::string_view text);
    // A problem the user must see (an information box at the loader's usual place).
    void problem(std::string_view text);
    // A failure: the status line and an information box, or one log line in quarnbatch.
    void failure(std::string_view text);
    // A detail line for a problem about to be shown: the status line, or the log in quarnbatch.
    void detail(std::string_view text);
    // A load that could not start. quarndesk and quarnwire show the system's own text alone for a
    // file that cannot be opened and add `detail` ("<file>: <reason>") for a file refused on
    // purpose; quarnbatch, which has nobody to ask, always logs the detail.
    void notLoaded(std::string_view detail, bool refusal);
    // The address in work, shown on the progress button, and as a share of the program's
    // buffer on its progress bar.
    void progress(uint32_t address);

private:
    platform::Window& window_;
    FileVariant variant_;
};

}  // namespace image
