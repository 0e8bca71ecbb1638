// The single status read that quarnwire samples its 1-Wire data line with.

#include "link/link.h"

namespace qlink {

// ControlPort rests at 0 after every latch write, which already selects the nibble that carries
// the line: one read is all the sample costs, so it can fall early enough in a read slot.
uint8_t SampleStatusPort(Link& link) {
    if (link.PortClosed) return 0xFF;
    return link.port.in(link.StatusPort);
}

}  // namespace qlink
