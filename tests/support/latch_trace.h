#pragma once
// Reads a RecordingPort log back as the programmer sees it: which latch received which byte,
// where a byte was read back, how long a counted wait was. Golden sequences in the tests are
// written in this form, for example {"L9=FF", "L11=20", "L1=6E", "read", "wait 25"}.

#include <cstdint>
#include <string>
#include <vector>

#include "support/recording_port.h"

namespace testing_support {

struct LatchTraceOptions {
    uint16_t base = 0x278;
    bool reads = true;  // "read" for every two-nibble read
    bool waits = true;  // "wait N" for every run of N control-register reads
};

// Events, from log index `from` on:
//   "L<n>=VV"  a strobed write into latch n (1, 2, 3, 9, 10, 11) of byte VV (upper-case hex)
//   "read"     a two-nibble read of the return path
//   "wait N"   N reads of the control register in a row
//   "rest"     the control register parked at 0x0C (safe state, release)
std::vector<std::string> latchTrace(const RecordingPort& port, size_t from = 0,
                                    LatchTraceOptions options = {});

// Only the latch writes.
std::vector<std::string> latchWrites(const RecordingPort& port, size_t from = 0, uint16_t base = 0x278);

// Makes the port answer two-nibble reads with `bytes` in turn (the last repeats; bit 7 of each
// status reading inverted as the port does), as a programmer presenting those bytes would.
void answerBytes(RecordingPort& port, std::vector<uint8_t> bytes, uint16_t base = 0x278);

}  // namespace testing_support
