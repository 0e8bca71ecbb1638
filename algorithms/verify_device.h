#pragma once
// Verify: the chip against the image buffer over the address window, every difference listed.

#include <string>

#include "engine/session.h"

namespace algorithms {

// quarndesk's Verify: its own command frame, each difference told to the window (listed in the
// log memo, newest first, in the word modes with the buffer position first) with the
// count of differences and the first of them on top, the status verdict "Device Verified to
// Buffer...." or "Device Did NOT Verify to Buffer....".
void VerifyDevice(engine::Session& session);

}  // namespace algorithms
