#pragma once
// The kernel's side of one parallel port as ppdev presents it (drivers/char/ppdev.c), answered
// by the simulated programmer: open, PPCLAIM and PPRELEASE, the modes, and the register
// ioctls, each passed to the simulator as one port access. It answers as the kernel does:
// a register access before PPCLAIM is EINVAL ("claim the port first"), so is an unknown ioctl
// and a second PPCLAIM; a port whose device has gone answers ENODEV to register accesses and
// ENOENT to open. Every call and every refusal is recorded.

#include <cstdint>
#include <memory>
#include <string>

#include "sim/simulator.h"
#include "tools/fakeport/fake_config.h"

namespace fakeport {

class FakeParport {
public:
    // The state of one open file of the device.
    struct Handle {
        bool claimed = false;
        bool registered = false;  // the kernel registers the device at the first claim
        int mode = 0;             // IEEE1284_MODE_COMPAT
    };

    // Builds the simulator; check error() (empty when it is ready).
    explicit FakeParport(Config config);
    ~FakeParport();
    FakeParport(const FakeParport&) = delete;
    FakeParport& operator=(const FakeParport&) = delete;

    const std::string& error() const { return error_; }
    const Config& config() const { return config_; }
    sim::Simulator& simulator() { return *simulator_; }

    // open(2) of the device: 0, or the errno the kernel would give.
    int open();
    // ioctl(2): 0, or the errno.
    int ioctl(Handle& handle, unsigned long request, void* argument);
    // close(2): the kernel releases a claim the program forgot.
    void close(Handle& handle);
    // Writes the simulated chip to its image file; errors go on stderr.
    void save();
    // Adds a line to the record (and, for findings, to stderr).
    void note(const std::string& line, bool finding = false);

private:
    int registerAccess(Handle& handle, const char* name, uint16_t offset, unsigned char* value, bool write);

    Config config_;
    std::unique_ptr<sim::Simulator> simulator_;
    std::string error_;
    int logFd_ = -1;
    uint64_t accesses_ = 0;
    bool gone_ = false;
};

}  // namespace fakeport
