/*
 * Decodes a recorded port log back into latch-level events and scripts a fake programmer's
 * answers. latchTrace walks the log from index `from`, keeping the last byte written to the data
 * port and the last control value, so a latch write is reported only when its strobe bit first
 * goes high; control-register reads in between are counted into waits. latchWrites filters that
 * trace down to latch events. answerBytes installs a responder on the port that serves two-nibble
 * status reads from a byte list, choosing the nibble from the last control value written.
 */
#include "support/latch_trace.h"

#include <cstdio>
#include <memory>

namespace testing_support {

namespace {

// Only these six codes count as latch strobes; control 0x0C has bit 2 set but 0x08 is not listed,
// so it falls through to the "rest" case.
bool isLatchCode(int code) {
    return code == 0x01 || code == 0x02 || code == 0x03 || code == 0x09 || code == 0x0A || code == 0x0B;
}

}  // namespace

std::vector<std::string> latchTrace(const RecordingPort& port, size_t from, LatchTraceOptions options) {
    const uint16_t dataPort = options.base, controlPort = options.base + 2;
    std::vector<std::string> events;
    uint8_t data = 0;
    int lastControl = -1;
    size_t controlReads = 0;
    // Emits the run of control reads counted since the last write, then resets the count even when
    // waits are off, so a run never carries over a write.
    auto flushWait = [&] {
        if (controlReads > 0 && options.waits) events.push_back("wait " + std::to_string(controlReads));
        controlReads = 0;
    };
    for (size_t i = from; i < port.log.size(); ++i) {
        const Access& a = port.log[i];
        // Reads of the data or status port are skipped without ending a wait run; only a write
        // ends it.
        if (!a.write) {
            if (a.port == controlPort) ++controlReads;
            continue;
        }
        flushWait();
        if (a.port == dataPort) {
            data = a.value;
        } else if (a.port == controlPort) {
            const int v = a.value;
            // Writing the same control value again yields no event, so one strobe is reported
            // once. Example: control 0x0A, 0x0E, 0x0A gives "L10=VV" at 0x0E (0x0E & ~4 = 10),
            // with VV the last data byte.
            if (v != lastControl) {
                if ((v & 0x04) && isLatchCode(v & ~0x04)) {
                    char text[16];
                    std::snprintf(text, sizeof text, "L%d=%02X", v & ~0x04, data);
                    events.emplace_back(text);
                } else if (v == 0x04 && options.reads) {
                    events.emplace_back("read");
                } else if (v == 0x0C) {
                    events.emplace_back("rest");
                }
            }
            lastControl = v;
        }
    }
    // A wait run at the very end of the log is still emitted.
    flushWait();
    return events;
}

// Reads and waits are switched off, and the 'L' test drops "rest" events.
std::vector<std::string> latchWrites(const RecordingPort& port, size_t from, uint16_t base) {
    std::vector<std::string> writes;
    for (auto& e : latchTrace(port, from, {base, false, false}))
        if (e[0] == 'L') writes.push_back(e);
    return writes;
}

void answerBytes(RecordingPort& port, std::vector<uint8_t> bytes, uint16_t base) {
    struct State {
        std::vector<uint8_t> bytes;
        size_t index = 0;
        bool lowPhaseSeen = false;
    };
    // The shared State lets the lambda stored in the port keep its position between calls; port is
    // captured by reference to look up lastWritten at each read.
    auto state = std::make_shared<State>();
    state->bytes = std::move(bytes);
    const uint16_t statusPort = base + 1, controlPort = base + 2;
    port.responder = [state, &port, statusPort, controlPort](uint16_t p) -> std::optional<uint8_t> {
        // Reads of other ports, or an empty byte list, are left to the port's default answer.
        if (p != statusPort || state->bytes.empty()) return std::nullopt;
        auto c = port.lastWritten.find(controlPort);
        const bool low = c != port.lastWritten.end() && (c->second & 0x04);
        // A new byte starts when a high-phase read follows a low-phase one; the index stops at the
        // last byte, which then repeats. Example {0x12, 0x34}: high read 0x10^0x80 = 0x90, low
        // read 0x20^0x80 = 0xA0, next high read 0x30^0x80 = 0xB0.
        if (!low && state->lowPhaseSeen) {  // a new read begins
            state->lowPhaseSeen = false;
            if (state->index + 1 < state->bytes.size()) ++state->index;
        }
        if (low) state->lowPhaseSeen = true;
        const uint8_t b = state->bytes[state->index];
        // The low phase moves the low nibble into the upper four bits, where the status inputs
        // carry it.
        const uint8_t nibble = low ? static_cast<uint8_t>(b << 4) : static_cast<uint8_t>(b & 0xF0);
        return static_cast<uint8_t>(nibble ^ 0x80);
    };
}

}  // namespace testing_support
