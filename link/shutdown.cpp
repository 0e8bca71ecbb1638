/*
 * Leaves the port at program end by variant; each release, and Desk's reopen, run only once a
 * programmer was found, while Batch always reopens.
 */
#include "link/shutdown.h"

namespace qlink {

void ShutDown(Link& link) {
    const bool found = link.ProgrammerFound > NotFound;
    switch (link.variant) {
        case Variant::Desk:
            if (found) {
                OpenPort(link);
                ReleasePort(link);
            }
            break;
        case Variant::Batch:
            if (found) ReleasePort(link);
            OpenPort(link);
            break;
        case Variant::Wire:
            if (found) ReleasePort(link);
            break;
    }
    link.PortClosed = true;
}

}  // namespace qlink
