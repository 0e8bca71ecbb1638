#pragma once
// The one door to the programmer: byte-wide reads and writes of I/O port numbers.
// Backends: PpdevPort (Linux /dev/parportN), DirectPort (ioperm + inb/outb),
// sim::Programmer (the simulated programmer), and TracePort (a recording decorator).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// One step of a write sequence: `count` writes of `value` to `port`.
struct PortWrite {
    uint16_t port;
    uint8_t value;
    uint32_t count = 1;
};

class PortIo {
public:
    virtual ~PortIo() = default;

    virtual void out(uint16_t port, uint8_t value) = 0;
    virtual uint8_t in(uint16_t port) = 0;

    // The writes of a sequence in order, each `count` times, as the latch protocol makes them:
    // exactly the out() calls they stand for. Every backend may take this default; the simulator
    // answers a whole sequence in one call.
    virtual void outSequence(std::span<const PortWrite> writes) {
        for (const PortWrite& w : writes)
            for (uint32_t i = 0; i < w.count; ++i) out(w.port, w.value);
    }
    // `count` reads of one port in a row, as the counted waits and the status reads make them:
    // exactly that many in() calls, returning the last byte read (0 for none).
    virtual uint8_t inRepeated(uint16_t port, uint32_t count) {
        uint8_t last = 0;
        for (uint32_t i = 0; i < count; ++i) last = in(port);
        return last;
    }

    // True when the port range must be opened for this process before use: real hardware
    // needs it, the simulator not.
    virtual bool needsAccess() const { return false; }
    // Opens first..last for this process. Returns the system's reason text on failure.
    virtual std::optional<std::string> enable(uint16_t /*first*/, uint16_t /*last*/) { return std::nullopt; }
    virtual void disable(uint16_t /*first*/, uint16_t /*last*/) {}
    // Asked for around opening and releasing the range (off while it is closed, on while it is
    // open): a backend may skip per-access checks while it is on. No backend of ours needs it.
    virtual void setFastMode(bool /*fast*/) {}
    // The base address the user named for this port (--port ppdev=DEVICE, --port direct=ADDR):
    // the search tries it before the usual addresses. None: the usual search alone.
    virtual std::optional<uint16_t> preferredBase() const { return std::nullopt; }
    // Whether this machine has a parallel port at `base` at all (ppdev: the kernel lists one).
    // The search passes over an address without a port quietly instead of reporting an error
    // for it. True where a backend cannot tell.
    virtual bool hasPortAt(uint16_t /*base*/) const { return true; }

    // Why the port stopped working (the device went away, the claim was lost): the device and
    // the system's reason. Empty while the port works; stays set until enable() opens a port
    // again. Not virtual: the latch protocol asks after every step, so it must cost one load.
    const std::optional<std::string>& fault() const { return fault_; }

protected:
    // The first failure names the cause; later ones add nothing.
    void setFault(std::string reason) {
        if (!fault_) fault_ = std::move(reason);
    }
    void clearFault() { fault_.reset(); }
    // For decorators: take over the fault state of the port they wrap.
    void mirrorFault(const PortIo& inner) {
        if (inner.fault_.has_value() != fault_.has_value()) fault_ = inner.fault_;
    }

private:
    std::optional<std::string> fault_;
};

}  // namespace platform
