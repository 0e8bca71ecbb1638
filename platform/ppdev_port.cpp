#include "platform/ppdev_port.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

constexpr uint16_t ExtendedControlOffset = 0x402;

std::string hex4(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

}  // namespace

PpdevPort::PpdevPort(std::string procRoot, std::string devRoot)
    : procRoot_(std::move(procRoot)), devRoot_(std::move(devRoot)) {}

PpdevPort::~PpdevPort() { close(); }

std::optional<std::string> PpdevPort::deviceFor(uint16_t base) const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(procRoot_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("parport", 0) != 0) continue;
        std::ifstream file(entry.path() / "base-addr");
        long value = -1;  // the kernel writes "888\t1912": the base, then the ECP base
        if (file >> value && value == base) return devRoot_ + "/" + name;
    }
    return std::nullopt;
}

std::optional<std::string> PpdevPort::enable(uint16_t first, uint16_t /*last*/) {
    if (fd_ >= 0 && base_ == first) return std::nullopt;
    close();
    const auto device = deviceFor(first);
    if (!device) return " no parallel port at " + hex4(first) + " (no /dev/parportN lists that base address)";
    const int fd = ::open(device->c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::string reason = " " + *device + ": " + std::strerror(error);
        if (error == EACCES) reason += " (join the lp group or add a udev rule)";
        return reason;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        const std::string reason = " " + *device + ": cannot claim the port: " + std::strerror(errno);
        ::close(fd);
        return reason;
    }
    fd_ = fd;
    base_ = first;
    // The programmer needs the plain (compatibility) mode, the duty of the ECP register.
    int mode = IEEE1284_MODE_COMPAT;
    (void)::ioctl(fd_, PPSETMODE, &mode);
    return std::nullopt;
}

void PpdevPort::disable(uint16_t /*first*/, uint16_t /*last*/) { close(); }

void PpdevPort::close() {
    if (fd_ < 0) return;
    (void)::ioctl(fd_, PPRELEASE);
    ::close(fd_);
    fd_ = -1;
}

void PpdevPort::out(uint16_t port, uint8_t value) {
    if (fd_ < 0 || port == static_cast<uint16_t>(base_ + ExtendedControlOffset)) {
        // The ECP register is not reachable through ppdev; writing it means "standard mode",
        // which the driver sets on claim. Before the port is open nothing is reachable at all.
        // Remember the value so the read-back sees it, as it would on the hardware.
        unreachable_[port] = value;
        return;
    }
    unsigned char byte = value;
    if (port == base_)
        (void)::ioctl(fd_, PPWDATA, &byte);
    else if (port == base_ + 2)
        (void)::ioctl(fd_, PPWCONTROL, &byte);
    // The status register is read-only: a write there goes nowhere, as on the hardware.
}

uint8_t PpdevPort::in(uint16_t port) {
    if (fd_ < 0 || port == static_cast<uint16_t>(base_ + ExtendedControlOffset)) {
        auto it = unreachable_.find(port);
        return it == unreachable_.end() ? 0xFF : it->second;
    }
    unsigned char byte = 0xFF;
    if (port == base_)
        (void)::ioctl(fd_, PPRDATA, &byte);
    else if (port == base_ + 1)
        (void)::ioctl(fd_, PPRSTATUS, &byte);
    else if (port == base_ + 2)
        (void)::ioctl(fd_, PPRCONTROL, &byte);
    return byte;
}

}  // namespace platform
