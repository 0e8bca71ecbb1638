#pragma once
// A real parallel port through the Linux ppdev driver (/dev/parportN). Works without root for
// members of the `lp` group. The port is chosen by its I/O base address, as the kernel lists it
// in /proc/sys/dev/parport/parportN/base-addr.

#include <map>
#include <optional>
#include <string>

#include "platform/port_io.h"

namespace platform {

class PpdevPort final : public PortIo {
public:
    // procRoot and devRoot are parameters so tests can point them at a fake tree.
    explicit PpdevPort(std::string procRoot = "/proc/sys/dev/parport", std::string devRoot = "/dev");
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    void out(uint16_t port, uint8_t value) override;
    uint8_t in(uint16_t port) override;
    bool needsAccess() const override { return true; }
    std::optional<std::string> enable(uint16_t first, uint16_t last) override;
    void disable(uint16_t first, uint16_t last) override;

    // The /dev/parportN whose base address is `base`, or nothing.
    std::optional<std::string> deviceFor(uint16_t base) const;

private:
    void close();

    std::string procRoot_;
    std::string devRoot_;
    int fd_ = -1;
    uint16_t base_ = 0;
    std::map<uint16_t, uint8_t> unreachable_;  // what ports outside ppdev's reach read back as
};

}  // namespace platform
