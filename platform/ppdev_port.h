#pragma once
// A real parallel port through the Linux ppdev driver (/dev/parportN). Works without root for
// members of the `lp` group. The port is chosen by its I/O base address, as the kernel lists it
// in /proc/sys/dev/parport/parportN/base-addr, or pinned to one device by the user.
//
// Every driver call is checked: a failure (the device went away, the claim was lost) releases
// the port and becomes the port's fault(), which the link turns into a stopped command.

#include <map>
#include <optional>
#include <string>

#include "platform/port_io.h"
#include "platform/result.h"

namespace platform {

class PpdevPort final : public PortIo {
public:
    // procRoot and devRoot are parameters so tests can point them at a fake tree. pinnedDevice
    // (--port ppdev=DEVICE) is tried before the usual search; empty: search by address only.
    explicit PpdevPort(std::string procRoot = "/proc/sys/dev/parport", std::string devRoot = "/dev",
                       std::string pinnedDevice = {});
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    void out(uint16_t port, uint8_t value) override;
    uint8_t in(uint16_t port) override;
    bool needsAccess() const override { return true; }
    std::optional<std::string> enable(uint16_t first, uint16_t last) override;
    void disable(uint16_t first, uint16_t last) override;
    std::optional<uint16_t> preferredBase() const override { return pinnedBase_; }
    bool hasPortAt(uint16_t base) const override { return deviceFor(base).has_value(); }

    // Whether the kernel lists any parallel port (a parportN under the proc root).
    bool anyPortListed() const;
    // The /dev/parportN whose base address is `base`, or nothing.
    std::optional<std::string> deviceFor(uint16_t base) const;
    // The base address the kernel lists for a device (/dev/parportN or a link to it), or why
    // there is none.
    Result<uint16_t> baseOf(const std::string& device) const;

private:
    void close();
    // A driver call failed: remember why, release the port.
    void fail(const char* call, int error);

    std::string procRoot_;
    std::string devRoot_;
    std::string pinnedDevice_;
    std::optional<uint16_t> pinnedBase_;
    std::string device_;  // the device open now
    int fd_ = -1;
    uint16_t base_ = 0;
    std::map<uint16_t, uint8_t> unreachable_;  // what ports outside ppdev's reach read back as
};

}  // namespace platform
