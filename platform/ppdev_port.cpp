/*
 * Drives a parallel port through Linux ppdev: enable finds the /dev/parportN whose kernel-listed
 * base matches, opens and claims it in compatibility mode, and in and out map the data, status and
 * control registers onto ppdev ioctls. The ECP register, and any access while no device is open,
 * go to a local map so reads return what was written. A failing ioctl records a fault and closes
 * the device until enable opens one again.
 */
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

#include "platform/hex_text.h"

namespace platform {

namespace {

constexpr uint16_t ExtendedControlOffset = 0x402;

// The kernel writes "888\t1912": the base, then the ECP base.
std::optional<uint16_t> readBase(const std::filesystem::path& file) {
    // Reads the first decimal number only: "888\t1912" gives 888, which is 0x378; a missing file,
    // zero or a value above 0xFFFF gives none.
    std::ifstream in(file);
    long value = -1;
    if (in >> value && value > 0 && value <= 0xFFFF) return static_cast<uint16_t>(value);
    return std::nullopt;
}

}  // namespace

PpdevPort::PpdevPort(std::string procRoot, std::string devRoot, std::string pinnedDevice)
    : procRoot_(std::move(procRoot)), devRoot_(std::move(devRoot)), pinnedDevice_(std::move(pinnedDevice)) {
    // A pinned device gets a base only when the kernel lists one for it; otherwise deviceFor never
    // returns it.
    if (!pinnedDevice_.empty())
        if (const auto base = baseOf(pinnedDevice_)) pinnedBase_ = *base;
}

PpdevPort::~PpdevPort() { close(); }

std::optional<std::string> PpdevPort::deviceFor(uint16_t base) const {
    if (pinnedBase_ == base) return pinnedDevice_;
    std::error_code ec;
    // An unreadable directory sets ec and yields no entries, so the answer is none.
    for (const auto& entry : std::filesystem::directory_iterator(procRoot_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("parport", 0) != 0) continue;
        // The device path is devRoot_ plus the proc entry's own name, so the entry parport0 gives
        // devRoot_/parport0.
        if (readBase(entry.path() / "base-addr") == base) return devRoot_ + "/" + name;
    }
    return std::nullopt;
}

bool PpdevPort::anyPortListed() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(procRoot_, ec))
        if (entry.path().filename().string().rfind("parport", 0) == 0) return true;
    return false;
}

Result<uint16_t> PpdevPort::baseOf(const std::string& device) const {
    // A udev link (/dev/programmer -> parport1) is known to the kernel by its target's name.
    std::error_code ec;
    // canonical fails for a path that does not exist; the name as given is then tried.
    std::filesystem::path path = std::filesystem::canonical(device, ec);
    if (ec) path = device;
    const std::filesystem::path file = std::filesystem::path(procRoot_) / path.filename() / "base-addr";
    if (const auto base = readBase(file)) return *base;
    return Failure{"the kernel lists no parallel port " + path.filename().string() + " (" + file.string() +
                   " cannot be read; is the parport_pc module loaded?)"};
}

std::optional<std::string> PpdevPort::enable(uint16_t first, uint16_t /*last*/) {
    // Already open on this base: the claim and the fault state are kept.
    if (fd_ >= 0 && base_ == first) return std::nullopt;
    // Any other open device is released before the new one is tried.
    close();
    const auto device = deviceFor(first);
    if (!device)
        return " no parallel port at " + Hex(first, 4) + " (no /dev/parportN lists that base address)";
    const int fd = ::open(device->c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::string reason = " " + *device + ": " + std::strerror(error);
        if (error == EACCES) reason += " (join the lp group or add a udev rule)";
        return reason;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        const int error = errno;
        std::string reason = " " + *device + ": cannot claim the port: " + std::strerror(error);
        if (error == EBUSY) reason += " (another program or driver, such as lp, holds it)";
        ::close(fd);
        return reason;
    }
    // The programmer needs the plain (compatibility) mode, the duty of the ECP register.
    int mode = IEEE1284_MODE_COMPAT;
    if (::ioctl(fd, PPSETMODE, &mode) != 0) {
        const std::string reason =
            " " + *device + ": cannot set the compatibility mode: " + std::strerror(errno);
        (void)::ioctl(fd, PPRELEASE);
        ::close(fd);
        return reason;
    }
    // Members change only once open, claim and mode have all succeeded, so a failed enable leaves
    // fd_ at -1.
    fd_ = fd;
    base_ = first;
    device_ = *device;
    clearFault();
    return std::nullopt;
}

void PpdevPort::disable(uint16_t /*first*/, uint16_t /*last*/) { close(); }

void PpdevPort::close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // A failed release is recorded as a fault, and the descriptor is closed regardless.
    if (::ioctl(fd, PPRELEASE) != 0) setFault(device_ + ": cannot release the port: " + std::strerror(errno));
    ::close(fd);
}

void PpdevPort::fail(const char* call, int error) {
    setFault(device_ + ": " + call + " failed: " + std::strerror(error));
    // After a failure every later access falls to the local map until enable opens a device again.
    close();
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
    // Only the data and control registers are written; any other port number is ignored.
    if (port == base_) {
        if (::ioctl(fd_, PPWDATA, &byte) != 0) fail("writing the data register", errno);
    } else if (port == base_ + 2) {
        if (::ioctl(fd_, PPWCONTROL, &byte) != 0) fail("writing the control register", errno);
    }
    // The status register is read-only: a write there goes nowhere, as on the hardware.
}

uint8_t PpdevPort::in(uint16_t port) {
    // Reads of such ports give the last value written there, or 0xFF if none was.
    if (fd_ < 0 || port == static_cast<uint16_t>(base_ + ExtendedControlOffset)) {
        auto it = unreachable_.find(port);
        return it == unreachable_.end() ? 0xFF : it->second;
    }
    unsigned char byte = 0xFF;
    if (port == base_) {
        if (::ioctl(fd_, PPRDATA, &byte) != 0) fail("reading the data register", errno);
    } else if (port == base_ + 1) {
        if (::ioctl(fd_, PPRSTATUS, &byte) != 0) fail("reading the status register", errno);
    } else if (port == base_ + 2) {
        if (::ioctl(fd_, PPRCONTROL, &byte) != 0) fail("reading the control register", errno);
    }
    return byte;
}

}  // namespace platform
