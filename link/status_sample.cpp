// The single status read that quarnwire samples its 1-Wire data line with.

#include "link/link.h"

namespace qlink {

uint8_t SampleStatusPort(Link& link) {
    if (PortUnusable(link)) return 0xFF;
    for (int i = 0; i < 3; ++i) link.port.out(link.ControlPort, 0x00);
    const uint8_t status = link.port.in(link.StatusPort);
    return PortUnusable(link) ? 0xFF : status;
}

}  // namespace qlink
