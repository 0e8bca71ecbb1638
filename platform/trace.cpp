#include "platform/trace.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

}  // namespace

TraceSink::TraceSink(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) error_ = path + ": " + std::strerror(errno);
}

TraceSink::~TraceSink() {
    if (file_) std::fclose(file_);
}

void TraceSink::access(bool write, uint16_t port, uint8_t value) {
    if (!file_) return;
    char line[16];
    char* p = line;
    if (write) {
        *p++ = 'o', *p++ = 'u', *p++ = 't';
    } else {
        *p++ = 'i', *p++ = 'n';
    }
    *p++ = ' ';
    for (int shift = 12; shift >= 0; shift -= 4) *p++ = Digits[(port >> shift) & 0xF];
    *p++ = ' ';
    *p++ = Digits[value >> 4];
    *p++ = Digits[value & 0xF];
    *p++ = '\n';
    std::fwrite(line, 1, static_cast<size_t>(p - line), file_);
}

void TraceSink::sleep(uint32_t ms) {
    if (file_) std::fprintf(file_, "sleep %u\n", ms);
}

void TraceSink::flush() {
    if (file_) std::fflush(file_);
}

void TracePort::out(uint16_t port, uint8_t value) {
    sink_.access(true, port, value);
    inner_.out(port, value);
}

uint8_t TracePort::in(uint16_t port) {
    const uint8_t value = inner_.in(port);
    sink_.access(false, port, value);
    return value;
}

void TraceClock::sleepMs(uint32_t ms) {
    sink_.sleep(ms);
    inner_.sleepMs(ms);
}

void TraceClock::waitMs(uint32_t ms, Window& window) {
    sink_.sleep(ms);
    inner_.waitMs(ms, window);
}

}  // namespace platform
