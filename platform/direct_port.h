#pragma once
// Direct port I/O on x86 with ioperm + inb/outb: needs root or CAP_SYS_RAWIO.
// Accesses outside the ranges opened so far are dropped (reads give 0xFF) instead of faulting.

#include <optional>
#include <string>
#include <vector>

#include "platform/port_io.h"

namespace platform {

// The three calls of the system that direct port I/O is made of. DirectPort asks them of
// SystemPortPrivilege(); a test stands in for the kernel with its own.
class PortPrivilege {
public:
    virtual ~PortPrivilege() = default;
    // Grants (on) or gives back (off) count ports from first: 0, or the errno of the refusal
    // (ENOSYS where the machine or its kernel has no port I/O).
    virtual int ioperm(unsigned long first, unsigned long count, bool on) = 0;
    virtual uint8_t inb(uint16_t port) = 0;
    virtual void outb(uint8_t value, uint16_t port) = 0;
};

// The kernel's ioperm, inb and outb on x86; elsewhere a refusal with ENOSYS.
PortPrivilege& SystemPortPrivilege();

class DirectPort final : public PortIo {
public:
    // pinnedBase (--port direct=ADDR) is tried before the usual search.
    explicit DirectPort(std::optional<uint16_t> pinnedBase = std::nullopt,
                        PortPrivilege& system = SystemPortPrivilege())
        : pinnedBase_(pinnedBase), system_(system) {}
    ~DirectPort() override;
    void out(uint16_t port, uint8_t value) override;
    uint8_t in(uint16_t port) override;
    bool needsAccess() const override { return true; }
    std::optional<std::string> enable(uint16_t first, uint16_t last) override;
    void disable(uint16_t first, uint16_t last) override;
    std::optional<uint16_t> preferredBase() const override { return pinnedBase_; }

    // Whether this process may use direct port I/O at all: an x86 machine, and root or
    // CAP_SYS_RAWIO in the effective set (read from `statusFile`, /proc/self/status).
    static bool Permitted(const std::string& statusFile = "/proc/self/status");
    // Permitted, and the system grants port access when asked (a container may refuse ioperm
    // whatever the capabilities say). Asks for the standard port range and gives it back: no
    // port is read or written.
    static bool Usable(const std::string& statusFile = "/proc/self/status",
                       PortPrivilege& system = SystemPortPrivilege());

private:
    bool allowed(uint16_t port);
    std::optional<std::string> grant(uint16_t first, uint16_t count);

    struct Range {
        uint16_t first, count;
    };
    std::vector<Range> granted_;
    std::optional<uint16_t> pinnedBase_;
    PortPrivilege& system_;
    // The system refused port access for lack of privilege: asked once, the answer stands for
    // the rest of the run (the search reports it; single accesses do not ask again).
    std::optional<std::string> refused_;
};

}  // namespace platform
