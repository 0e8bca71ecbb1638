/*
 * Plays the kernel's side of a ppdev parallel port over the simulator. Each open file is a Handle
 * the caller keeps; ioctl checks the claim in it and sends the five register ioctls through
 * registerAccess, which maps them to offsets 0 to 2 from the base and counts each access. Once the
 * goneAfter count is used up, gone_ stays set, so later register accesses answer ENODEV, claims
 * ENXIO and opens ENOENT. The simulated chip is saved on PPRELEASE, on close and when the device
 * goes away.
 */
#include "tools/fakeport/fake_parport.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fakeport {

namespace {

// A mode with no name here is recorded as its number, so odd values still show in the record.
std::string modeName(int mode) {
    switch (mode) {
        case IEEE1284_MODE_COMPAT:
            return "COMPAT";
        case IEEE1284_MODE_NIBBLE:
            return "NIBBLE";
        case IEEE1284_MODE_BYTE:
            return "BYTE";
        case IEEE1284_MODE_EPP:
            return "EPP";
        case IEEE1284_MODE_ECP:
            return "ECP";
        default:
            return std::to_string(mode);
    }
}

}  // namespace

FakeParport::FakeParport(Config config) : config_(std::move(config)) {
    // Failures are left in error_ rather than thrown; a log file that cannot be opened replaces
    // any simulator error. Callers must check error() first, since registerAccess uses simulator_
    // unchecked.
    simulator_ = sim::MakeSimulator(config_.sim, &error_);
    if (!config_.logPath.empty()) {
        logFd_ = ::open(config_.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (logFd_ < 0) error_ = "--log " + config_.logPath + ": " + std::strerror(errno);
    }
}

FakeParport::~FakeParport() {
    if (logFd_ >= 0) ::close(logFd_);
}

void FakeParport::note(const std::string& line, bool finding) {
    const std::string text = "quarn-fakeport: " + line + "\n";
    // Failed writes are ignored, so recording never changes what a call answers.
    if (logFd_ >= 0) (void)!::write(logFd_, text.data(), text.size());
    if (finding) (void)!::write(STDERR_FILENO, text.data(), text.size());
}

void FakeParport::save() {
    // A simulator that failed to build has nothing to save.
    if (!simulator_) return;
    if (auto error = simulator_->save()) note("the simulated chip was not saved: " + *error, true);
}

int FakeParport::open() {
    if (gone_) {
        note("open " + config_.device + ": the device has gone (ENOENT)");
        return ENOENT;
    }
    if (config_.openDenied) {
        note("open " + config_.device + ": permission denied (EACCES), as injected");
        return EACCES;
    }
    note("open " + config_.device);
    return 0;
}

void FakeParport::close(Handle& handle) {
    if (handle.claimed) note("close without PPRELEASE: the kernel releases the port itself", true);
    note("close " + config_.device);
    // Resetting the handle forgets its claim, registration and mode.
    handle = Handle{};
    save();
}

int FakeParport::registerAccess(Handle& handle, const char* name, uint16_t offset, unsigned char* value,
                                bool write) {
    // The claim is checked before the device's absence, so an unclaimed access is EINVAL even once
    // the device has gone.
    if (!handle.claimed) {
        note(std::string(name) + " before PPCLAIM: the kernel answers EINVAL", true);
        return EINVAL;
    }
    if (gone_) return ENODEV;
    // With gone=3 the accesses counted 0, 1 and 2 pass and the fourth finds 3 >= 3, so exactly N
    // succeed; gone=0 fails the first.
    if (config_.goneAfter && accesses_ >= *config_.goneAfter) {
        gone_ = true;
        note("the device went away after " + std::to_string(accesses_) + " register accesses (ENODEV)");
        save();
        return ENODEV;
    }
    ++accesses_;
    auto& port = simulator_->port();
    // Data sits at the base, status one above, control two above: base 0x378 puts control at
    // 0x37A.
    const auto address = static_cast<uint16_t>(config_.sim.base + offset);
    if (write)
        port.out(address, *value);
    else
        *value = port.in(address);
    return 0;
}

int FakeParport::ioctl(Handle& handle, unsigned long request, void* argument) {
    // Each case reads the argument through the one view its request needs.
    auto* byte = static_cast<unsigned char*>(argument);
    auto* integer = static_cast<int*>(argument);
    switch (request) {
        case PPCLAIM:
            if (handle.claimed) {
                note("PPCLAIM twice: the kernel answers EINVAL", true);
                return EINVAL;
            }
            if (gone_) return ENXIO;
            if (config_.claimBusy) {
                note("PPCLAIM refused (EBUSY), as injected");
                return EBUSY;
            }
            // registered stays set through PPRELEASE and clears only on close, so PPEXCL is
            // refused after the first claim.
            handle.claimed = handle.registered = true;
            note("PPCLAIM");
            return 0;
        case PPRELEASE:
            if (!handle.claimed) {
                note("PPRELEASE before PPCLAIM: the kernel answers EINVAL", true);
                return EINVAL;
            }
            handle.claimed = false;
            note("PPRELEASE");
            save();
            return 0;
        case PPEXCL:
            if (handle.registered) return EINVAL;  // too late: the device is registered
            note("PPEXCL");
            return 0;
        case PPSETMODE:
            // Any mode value is stored without checking the claim; PPGETMODE hands it back
            // unchanged.
            handle.mode = *integer;
            note("PPSETMODE " + modeName(handle.mode));
            return 0;
        case PPGETMODE:
            *integer = handle.mode;
            return 0;
        case PPGETMODES:
            *reinterpret_cast<unsigned*>(argument) = PARPORT_MODE_PCSPP | PARPORT_MODE_TRISTATE;
            return 0;
        case PPNEGOT:
            if (!handle.claimed) {
                note("PPNEGOT before PPCLAIM: the kernel answers EINVAL", true);
                return EINVAL;
            }
            note("PPNEGOT " + modeName(*integer));
            // The programmer is no IEEE 1284 peripheral: only compatibility mode needs no handshake.
            return *integer == IEEE1284_MODE_COMPAT ? 0 : EIO;
        case PPWDATA:
            return registerAccess(handle, "PPWDATA", 0, byte, true);
        case PPRDATA:
            return registerAccess(handle, "PPRDATA", 0, byte, false);
        case PPRSTATUS:
            // Status has no write case, so a status write falls to the default answer, EINVAL.
            return registerAccess(handle, "PPRSTATUS", 1, byte, false);
        case PPWCONTROL:
            return registerAccess(handle, "PPWCONTROL", 2, byte, true);
        case PPRCONTROL:
            return registerAccess(handle, "PPRCONTROL", 2, byte, false);
        default: {
            char text[64];
            // 64 bytes hold the text with a full 16-digit request.
            std::snprintf(text, sizeof text, "unknown ioctl 0x%lX: the kernel answers EINVAL", request);
            note(text, true);
            return EINVAL;
        }
    }
}

}  // namespace fakeport
