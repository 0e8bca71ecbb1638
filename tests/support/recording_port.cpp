/*
 * Each `out` and `in` is added to `log` in call order. Writes are also remembered per port, so
 * that a read with nothing scripted echoes the last value written. `enable` and `disable` only
 * note the ranges asked for.
 */
#include "support/recording_port.h"

#include <cstdio>

namespace testing_support {

// The longest text, "out FFFF FF", takes 12 bytes with its terminator, so 16 is enough.
std::string describe(const Access& a) {
    char text[16];
    std::snprintf(text, sizeof text, "%s %04X %02X", a.write ? "out" : "in", a.port, a.value);
    return text;
}

void RecordingPort::out(uint16_t port, uint8_t value) {
    log.push_back({true, port, value});
    lastWritten[port] = value;
}

// A queued value comes first, then the responder, then the last written value, then `idle`. For
// example, after out(0x378, 0xA5) with no queue and no responder, in(0x378) gives A5; an unwritten
// port gives FF. A responder that returns none falls through to the next source.
uint8_t RecordingPort::in(uint16_t port) {
    uint8_t value = idle;
    auto it = script_.find(port);
    if (it != script_.end() && !it->second.empty()) {
        value = it->second.front();
        it->second.pop_front();
    } else if (auto answer = responder ? responder(port) : std::nullopt) {
        value = *answer;
    } else if (auto w = lastWritten.find(port); w != lastWritten.end()) {
        value = w->second;
    }
    log.push_back({false, port, value});
    return value;
}

std::optional<std::string> RecordingPort::enable(uint16_t first, uint16_t last) {
    enabled.emplace_back(first, last);
    return enableError;
}

void RecordingPort::disable(uint16_t first, uint16_t last) { disabled.emplace_back(first, last); }

// Values are appended, so a second call for the same port adds after whatever is still unread.
void RecordingPort::queue(uint16_t port, std::vector<uint8_t> values) {
    auto& q = script_[port];
    q.insert(q.end(), values.begin(), values.end());
}

// A `from` at or past the end of the log gives an empty list.
std::vector<std::string> RecordingPort::lines(size_t from, bool writesOnly) const {
    std::vector<std::string> out;
    for (size_t i = from; i < log.size(); ++i)
        if (!writesOnly || log[i].write) out.push_back(describe(log[i]));
    return out;
}

size_t RecordingPort::reads(uint16_t port) const {
    size_t n = 0;
    for (const auto& a : log)
        if (!a.write && a.port == port) ++n;
    return n;
}

}  // namespace testing_support
