#pragma once
// A PortIo that records every access and answers status reads from a script.
// The golden latch sequences of the tests are compared against its log.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/port_io.h"

namespace testing_support {

struct Access {
    bool write = false;
    uint16_t port = 0;
    uint8_t value = 0;
    bool operator==(const Access&) const = default;
};

std::string describe(const Access& a);  // "out 0378 A5" / "in 0379 78"

class RecordingPort : public platform::PortIo {
public:
    void out(uint16_t port, uint8_t value) override;
    uint8_t in(uint16_t port) override;

    bool needsAccess() const override { return needsAccess_; }
    std::optional<std::string> enable(uint16_t first, uint16_t last) override;
    void disable(uint16_t first, uint16_t last) override;
    void setFastMode(bool fast) override { fastModeCalls.push_back(fast); }

    // Scripting: answers for reads of one port, consumed in order; when the queue is empty the
    // responder (if any) answers, else the port's last written value, else `idle`.
    void queue(uint16_t port, std::vector<uint8_t> values);
    std::function<std::optional<uint8_t>(uint16_t port)> responder;
    uint8_t idle = 0xFF;

    void setNeedsAccess(bool v) { needsAccess_ = v; }
    std::optional<std::string> enableError;  // returned by enable()

    std::vector<Access> log;
    std::vector<std::pair<uint16_t, uint16_t>> enabled, disabled;
    std::vector<bool> fastModeCalls;
    std::map<uint16_t, uint8_t> lastWritten;

    void clear() { log.clear(); }
    // The log as text lines, from index `from` on; filtered to writes when writesOnly.
    std::vector<std::string> lines(size_t from = 0, bool writesOnly = false) const;
    // Number of reads of one port.
    size_t reads(uint16_t port) const;

private:
    bool needsAccess_ = false;
    std::map<uint16_t, std::deque<uint8_t>> script_;
};

}  // namespace testing_support
