#pragma once
// Verify: the chip against the image buffer over the address window, every difference listed.

#include <string>

#include "engine/session.h"

namespace algorithms {

// One mismatch line: in byte mode "00012  EXPECTED-41 FOUND-FF"; in the word modes the buffer
// position comes first: "00020 - 0010  EXPECTED-41 FOUND-FF".
std::string VerifyMismatchLine(int splitMode, uint32_t sourceIndex, int32_t address, uint8_t expected,
                               uint8_t found);

// quarndesk's Verify: its own command frame, the listing in the log memo (newest first) with the
// count of differences and the first of them on top, the status verdict "Device Verified to
// Buffer...." or "Device Did NOT Verify to Buffer....".
void VerifyDevice(engine::Session& session);

}  // namespace algorithms
