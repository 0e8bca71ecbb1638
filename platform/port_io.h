#pragma once
// The one door to the programmer: byte-wide reads and writes of I/O port numbers.
// Backends: PpdevPort (Linux /dev/parportN), DirectPort (ioperm + inb/outb),
// sim::Programmer (the simulated programmer), and TracePort (a recording decorator).

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class PortIo {
public:
    virtual ~PortIo() = default;

    virtual void out(uint16_t port, uint8_t value) = 0;
    virtual uint8_t in(uint16_t port) = 0;

    // True when the port range must be opened before use (the role of an
    // "is this an NT-class system" test: real hardware needs it, the simulator not).
    virtual bool needsAccess() const { return false; }
    // Opens first..last for this process. Returns the system's reason text on failure.
    virtual std::optional<std::string> enable(uint16_t /*first*/, uint16_t /*last*/) { return std::nullopt; }
    virtual void disable(uint16_t /*first*/, uint16_t /*last*/) {}
    // Kept for parity with the original port library; no backend of ours needs it.
    virtual void setFastMode(bool /*fast*/) {}
};

}  // namespace platform
