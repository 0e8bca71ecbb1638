#pragma once
// The port's last use when a program ends: the programmer left in its safe state and the port
// given back, in the order of the program's variant. After it nothing touches the port again,
// whatever a command still running tries.

#include "link/link.h"

namespace qlink {

// - quarndesk: with a programmer found, the port opened once more and released.
// - quarnbatch: with a programmer found, the port released; then opened once more, so the
//   extended control register is left in standard mode when the program ends.
// - quarnwire: with a programmer found, the port released (its own release order).
// In every case the port counts as closed afterwards (Link::PortClosed).
void ShutDown(Link& link);

}  // namespace qlink
