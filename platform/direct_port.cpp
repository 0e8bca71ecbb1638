#include "platform/direct_port.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define QUARNEL_HAVE_IOPERM 1
#endif

namespace platform {

DirectPort::~DirectPort() {
#ifdef QUARNEL_HAVE_IOPERM
    for (const auto& r : granted_) (void)ioperm(r.first, r.count, 0);
#endif
}

std::optional<std::string> DirectPort::grant(uint16_t first, uint16_t count) {
    if (refused_) return refused_;
#ifdef QUARNEL_HAVE_IOPERM
    if (ioperm(first, count, 1) != 0) {
        const int error = errno;
        std::string reason = std::string(" ioperm: ") + std::strerror(error);
        if (error == EPERM) {
            reason += " (direct port access needs root or CAP_SYS_RAWIO; try --port ppdev)";
            refused_ = reason;
        }
        return reason;
    }
    granted_.push_back({first, count});
    return std::nullopt;
#else
    (void)first;
    (void)count;
    return std::string(" direct port access exists only on x86; use --port ppdev");
#endif
}

bool DirectPort::Permitted(const std::string& statusFile) {
#ifdef QUARNEL_HAVE_IOPERM
    constexpr unsigned CapSysRawio = 17;
    std::ifstream in(statusFile);
    std::string key;
    while (in >> key) {
        if (key == "CapEff:") {
            unsigned long long mask = 0;
            in >> std::hex >> mask;
            return ((mask >> CapSysRawio) & 1) != 0;
        }
        std::getline(in, key);
    }
    return false;
#else
    (void)statusFile;
    return false;
#endif
}

bool DirectPort::Usable() {
    if (!Permitted()) return false;
#ifdef QUARNEL_HAVE_IOPERM
    constexpr unsigned long First = 0x278, Count = 0x3BF - 0x278;
    if (ioperm(First, Count, 1) != 0) return false;
    (void)ioperm(First, Count, 0);
    return true;
#else
    return false;
#endif
}

bool DirectPort::allowed(uint16_t port) {
    for (const auto& r : granted_)
        if (port >= r.first && port - r.first < r.count) return true;
    // The ECP register (base + 0x402) is touched before the range is opened: ask for it alone.
    return !grant(port, 1).has_value();
}

std::optional<std::string> DirectPort::enable(uint16_t first, uint16_t last) {
    return grant(first, static_cast<uint16_t>(last - first + 1));
}

void DirectPort::disable(uint16_t first, uint16_t last) {
#ifdef QUARNEL_HAVE_IOPERM
    (void)ioperm(first, static_cast<unsigned long>(last - first + 1), 0);
#endif
    std::erase_if(granted_, [&](const Range& r) { return r.first == first; });
}

void DirectPort::out(uint16_t port, uint8_t value) {
#ifdef QUARNEL_HAVE_IOPERM
    if (allowed(port)) outb(value, port);
#else
    (void)port;
    (void)value;
#endif
}

uint8_t DirectPort::in(uint16_t port) {
#ifdef QUARNEL_HAVE_IOPERM
    if (allowed(port)) return inb(port);
#else
    (void)port;
#endif
    return 0xFF;
}

}  // namespace platform
