#pragma once
// What the command-file interpreter needs from its window beyond platform::Window: the boxes'
// captions, showing, hiding and minimizing the window, the poll timer and the close.
// The Qt window implements it; the interpreter itself stays free of Qt.

#include <string_view>

#include "batch/captions.h"

namespace batch {

class Host {
public:
    virtual ~Host() = default;

    virtual void showCaptions(const Captions& captions) = 0;

    // SHOW: 1 shows the window, anything else hides it. WINDOW: 1 normal, anything else minimized.
    virtual void setShown(bool shown) = 0;
    virtual void setNormal(bool normal) = 0;
    // For the result file: visible, and in its normal state (neither minimized nor maximized).
    virtual bool shown() const = 0;
    virtual bool normal() const = 0;

    // CLOSE: stop the poll timer, then close the window once the running tick has carried out
    // the file's remaining lines: the close ends in Interpreter::windowClosing, and the program
    // ends with it.
    virtual void stopPolling() = 0;
    virtual void closeWindow() = 0;

    // An error the log already shows (the file routines put theirs there), for standard error
    // as well.
    virtual void errorOutput(std::string_view line) = 0;

    // A device command has ended: what it did is made lasting now (the simulated chip saved,
    // the trace written), so a program killed after it keeps what its result file reports.
    // False when the chip could not be saved: a command that changed it has then failed.
    virtual bool deviceCommandEnded() { return true; }
};

}  // namespace batch
