/*
 * Gives a process direct port I/O through a PortPrivilege: grant asks the system for a range and
 * records it, and each in or out checks the recorded ranges before touching the port. A refusal
 * for lack of privilege is remembered so later grants fail at once with the same text, and the
 * destructor gives back each recorded range. Permitted and Usable are static checks that read the
 * capability mask and try a grant without any port access.
 */
#include "platform/direct_port.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define QUARNEL_HAVE_IOPERM 1
constexpr bool HaveIoperm = true;
#else
constexpr bool HaveIoperm = false;
#endif

namespace platform {

namespace {

class KernelPortPrivilege final : public PortPrivilege {
public:
    int ioperm(unsigned long first, unsigned long count, bool on) override {
#ifdef QUARNEL_HAVE_IOPERM
        // Success maps to 0; a refusal returns the errno that ioperm set.
        return ::ioperm(first, count, on ? 1 : 0) == 0 ? 0 : errno;
#else
        (void)first;
        (void)count;
        (void)on;
        return ENOSYS;
#endif
    }
    uint8_t inb(uint16_t port) override {
#ifdef QUARNEL_HAVE_IOPERM
        return ::inb(port);
#else
        (void)port;
        // Without port I/O every read gives 0xFF and every write is dropped.
        return 0xFF;
#endif
    }
    void outb(uint8_t value, uint16_t port) override {
#ifdef QUARNEL_HAVE_IOPERM
        ::outb(value, port);
#else
        (void)value;
        (void)port;
#endif
    }
};

}  // namespace

PortPrivilege& SystemPortPrivilege() {
    // One instance for the whole process, shared by every DirectPort that takes the default.
    static KernelPortPrivilege kernel;
    return kernel;
}

DirectPort::~DirectPort() {
    for (const auto& r : granted_) (void)system_.ioperm(r.first, r.count, false);
}

std::optional<std::string> DirectPort::grant(uint16_t first, uint16_t count) {
    if (refused_) return refused_;
    const int error = system_.ioperm(first, count, true);
    // Off x86 there is no port I/O at all; on x86 a kernel may still be built (or run) without it.
    if (error == ENOSYS && !HaveIoperm)
        return std::string(" direct port access exists only on x86; use --port ppdev");
    if (error != 0) {
        std::string reason = std::string(" ioperm: ") + std::strerror(error);
        // Only EPERM is remembered; any other error is returned and asked again on the next grant.
        if (error == EPERM) {
            reason += " (direct port access needs root or CAP_SYS_RAWIO; try --port ppdev)";
            refused_ = reason;
        }
        return reason;
    }
    granted_.push_back({first, count});
    return std::nullopt;
}

bool DirectPort::Permitted(const std::string& statusFile) {
#ifdef QUARNEL_HAVE_IOPERM
    // Bit 17 of the effective capability mask; CapEff 0000000000020000, for example, has only that
    // bit set.
    constexpr unsigned CapSysRawio = 17;
    std::ifstream in(statusFile);
    std::string key;
    while (in >> key) {
        if (key == "CapEff:") {
            unsigned long long mask = 0;
            in >> std::hex >> mask;
            return ((mask >> CapSysRawio) & 1) != 0;
        }
        // Any other key: the rest of its line is skipped so the next token read is the next key.
        std::getline(in, key);
    }
    // No CapEff line, or an unreadable file, counts as not permitted.
    return false;
#else
    (void)statusFile;
    return false;
#endif
}

bool DirectPort::Usable(const std::string& statusFile, PortPrivilege& system) {
    if (!Permitted(statusFile)) return false;
    constexpr unsigned long First = 0x278, Count = 0x3BF - 0x278;
    if (system.ioperm(First, Count, true) != 0) return false;
    (void)system.ioperm(First, Count, false);
    return true;
}

// A port inside any recorded range passes; otherwise a one-port grant is tried and, when it
// succeeds, recorded for later accesses.
bool DirectPort::allowed(uint16_t port) {
    for (const auto& r : granted_)
        if (port >= r.first && port - r.first < r.count) return true;
    // The ECP register (base + 0x402) is touched before the range is opened: ask for it alone.
    return !grant(port, 1).has_value();
}

std::optional<std::string> DirectPort::enable(uint16_t first, uint16_t last) {
    // last is inclusive: 0x378..0x37A opens 3 ports.
    return grant(first, static_cast<uint16_t>(last - first + 1));
}

void DirectPort::disable(uint16_t first, uint16_t last) {
    (void)system_.ioperm(first, static_cast<unsigned long>(last - first + 1), false);
    // Forgets every recorded range that starts at first, whatever its length; single-port grants
    // inside it stay recorded.
    std::erase_if(granted_, [&](const Range& r) { return r.first == first; });
}

void DirectPort::out(uint16_t port, uint8_t value) {
    if (allowed(port)) system_.outb(value, port);
}

uint8_t DirectPort::in(uint16_t port) {
    if (allowed(port)) return system_.inb(port);
    return 0xFF;
}

}  // namespace platform
