#pragma once
// What a device command of quarn ends with, and the checks every step of one makes: a stop
// signal (the command ends as interrupted), and a port that failed under it (the core then
// counts the programmer as lost). ChipRun and WireRun are made of these.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/invocation.h"
#include "link/link.h"

namespace cli {

class CommandRun {
protected:
    // The outcome, with its status and summary; the run ends with it.
    Outcome finish(ExitStatus status, std::string summary);
    // After a step: stopped by a signal, or the port lost; `what` says when (its first clause
    // is followed by the address reached, when the step was stopped at one).
    std::optional<Outcome> interrupted(const qlink::Link& link, const std::string& what,
                                       std::optional<int64_t> stoppedAt = std::nullopt);
    // After the programmer search: stopped, or no programmer answered.
    std::optional<Outcome> searched(const qlink::Link& link);

    Outcome out_;
};

}  // namespace cli
