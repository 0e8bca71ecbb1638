// The single status read that quarnwire samples its 1-Wire data line with.

#include "link/link.h"

namespace qlink {

uint8_t SampleStatusPort(Link& link) {
    if (link.PortClosed) return 0xFF;
    for (int i = 0; i < 3; ++i) link.port.out(link.ControlPort, 0x00);
    return link.port.in(link.StatusPort);
}

}  // namespace qlink
