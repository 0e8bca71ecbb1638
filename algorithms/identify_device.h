#pragma once
// Identification: the manufacturer and device bytes a chip gives out with A9 raised, named from
// the catalogue's tables, and the matching row of the device list highlighted.

#include "engine/session.h"

namespace algorithms {

// Reads MfgId and DevId with the Latch1Image and Latch11Image the caller set, shows them on the
// Mfg and Dev texts, and sets DevName, FoundDevice and the list selection.
void IdentifyDevice(engine::Session& session);

// The Device button's identification before it opens the list (Auto ID on and a programmer
// found): up to three latch set-ups, stopping at the first that recognises a device. Returns
// FoundDevice (0 when none did).
int AutoIdentify(engine::Session& session);

}  // namespace algorithms
