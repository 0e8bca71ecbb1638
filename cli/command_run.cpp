/*
 * Helpers that end a device command. Each check returns an Outcome when the run must stop, or
 * nullopt to let it go on. Both checks first look for a stop signal. They then look at the link: a
 * programmer that is no longer found ends the run as NoProgrammer, with a message that says
 * whether the port failed or there is no port. finish moves out_ into the returned Outcome, so it
 * is the last use of out_ in a run.
 */
#include "cli/command_run.h"

#include <algorithm>

#include "cli/hex_digits.h"
#include "cli/stop_signal.h"

namespace cli {

// Fills in status and summary on the details gathered so far, then moves the whole outcome out;
// out_ is left moved-from.
Outcome CommandRun::finish(ExitStatus status, std::string summary) {
    out_.status = status;
    out_.summary = std::move(summary);
    return std::move(out_);
}

std::optional<Outcome> CommandRun::interrupted(const qlink::Link& link, const std::string& what,
                                               std::optional<int64_t> stoppedAt) {
    if (const int signal = StopSignal()) {
        out_.signal = signal;
        std::string when = what;
        if (stoppedAt) {
            // The address goes before the first ';', or at the end when there is none. "writing;
            // 12 bytes left" becomes "writing at ADDR; 12 bytes left", with the address also
            // recorded as stopped_at.
            const size_t clause = std::min(when.find(';'), when.size());
            when.insert(clause, " at " + HexText(static_cast<uint32_t>(*stoppedAt)));
            out_.details.set("stopped_at", *stoppedAt);
        }
        return finish(ExitStatus::Interrupted,
                      "stopped " + when + "; the programmer is left in its safe state");
    }
    // A port failure the link reported is told apart from a programmer that simply stopped
    // answering.
    if (link.ProgrammerFound == qlink::NotFound && link.PortFailureReported)
        return finish(ExitStatus::NoProgrammer,
                      "the port failed " + what + "; the programmer can no longer be reached");
    if (link.ProgrammerFound == qlink::NotFound)
        return finish(ExitStatus::NoProgrammer,
                      "the programmer stopped answering " + what + " (is its power pack on?)");
    return std::nullopt;
}

std::optional<Outcome> CommandRun::searched(const qlink::Link& link) {
    if (const int signal = StopSignal()) {
        out_.signal = signal;
        return finish(ExitStatus::Interrupted, "stopped while looking for the programmer");
    }
    // No parallel port at all is told apart from a port where nothing answered.
    if (link.ProgrammerFound == qlink::NotFound && link.NoPortPresent)
        return finish(ExitStatus::NoProgrammer,
                      "no programmer can be reached: this computer has no parallel port at the "
                      "addresses searched");
    if (link.ProgrammerFound == qlink::NotFound)
        return finish(ExitStatus::NoProgrammer,
                      "no programmer answers: is the power pack plugged in and the cable on the port?");
    return std::nullopt;
}

}  // namespace cli
