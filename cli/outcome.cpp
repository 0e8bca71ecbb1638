#include "cli/invocation.h"

namespace cli {

// Gives the word that --json uses for each exit status. The words are kept apart from the numeric
// codes, which depend on the signal.
const char* OutcomeWord(ExitStatus status) {
    switch (status) {
        case ExitStatus::Done:
            return "done";
        case ExitStatus::Failed:
            return "failed";
        case ExitStatus::Usage:
            return "usage-error";
        case ExitStatus::NoProgrammer:
            return "no-programmer";
        case ExitStatus::Interrupted:
            return "interrupted";
    }
    // Reached only by a status value outside the named ones, which is reported as a failure.
    return "failed";
}

}  // namespace cli
