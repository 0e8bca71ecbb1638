#pragma once
// Numbers as quarnwire shows them: upper-case hexadecimal with a minimum number of digits.

#include "platform/hex_text.h"

namespace wire {

using platform::Hex;

}  // namespace wire
