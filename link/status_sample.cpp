// The single status read that quarnwire samples its 1-Wire data line with.

#include "link/link.h"

namespace qlink {

// ControlPort rests at 0 after every latch write, which already selects the nibble that carries
// the line: one read is all the sample costs, so it can fall early enough in a read slot.
uint8_t SampleStatusPort(Link& link) {
    if (PortUnusable(link)) return 0xFF;
    const uint8_t status = link.port.in(link.StatusPort);
    return PortUnusable(link) ? 0xFF : status;
}

}  // namespace qlink
