/*
 * Gathers trace lines in pending_ and writes them out in whole flushes; TracePort and TraceClock
 * wrap a port and a clock and log each access, sleep or wait to the shared sink while passing the
 * call on. On its first write failure the sink stops for good: it cuts the file back to its last
 * whole flush and keeps the reason for error() and takeError().
 */
#include "platform/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace platform {

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

}  // namespace

TraceSink::TraceSink(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) error_ = path + ": " + std::strerror(errno);
    // Reserving a little past FlushAt lets the buffer take the line that crosses the threshold
    // without growing, since every line is under 64 bytes.
    pending_.reserve(FlushAt + 64);
}

TraceSink::~TraceSink() {
    flush();
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> TraceSink::takeError() {
    // A failed open also leaves error_ set, so it is reported here once as well.
    if (error_.empty() || errorTaken_) return std::nullopt;
    errorTaken_ = true;
    return error_;
}

void TraceSink::appendAccess(bool write, uint16_t port, uint8_t value) {
    // The longest line, "out PPPP VV" and its newline, is 12 bytes, within the 16 here.
    char line[16];
    char* p = line;
    if (write) {
        *p++ = 'o', *p++ = 'u', *p++ = 't';
    } else {
        *p++ = 'i', *p++ = 'n';
    }
    *p++ = ' ';
    // Four hex digits, high nibble first: port 0x378 gives 0378.
    for (int shift = 12; shift >= 0; shift -= 4) *p++ = Digits[(port >> shift) & 0xF];
    *p++ = ' ';
    *p++ = Digits[value >> 4];
    *p++ = Digits[value & 0xF];
    *p++ = '\n';
    pending_.append(line, static_cast<size_t>(p - line));
}

void TraceSink::sleep(uint32_t ms) {
    if (fd_ < 0) return;
    char line[24] = "sleep ";
    // The last byte is held back for the newline; a 32-bit count has at most 10 digits, so 6 + 10
    // fits well inside the 23 bytes left.
    char* end = std::to_chars(line + 6, line + sizeof line - 1, ms).ptr;
    *end++ = '\n';
    pending_.append(line, static_cast<size_t>(end - line));
    if (pending_.size() >= FlushAt) flush();
}

void TraceSink::flush() {
    if (fd_ < 0 || pending_.empty()) return;
    const char* data = pending_.data();
    size_t left = pending_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is reported as the disk being full.
            stop(n < 0 ? errno : ENOSPC);
            return;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // written_ moves only after the whole buffer is out, so it always marks the end of a complete
    // line.
    written_ += pending_.size();
    pending_.clear();
}

void TraceSink::stop(int error) {
    error_ = path_ + ": " + std::strerror(error) + "; tracing stopped";
    // A write that got only part of the lines out would leave a cut line: take it back.
    // (The trace has stopped already; a failure here has nothing left to tell. Tested rather than
    // cast away: a fortified build does not let a (void) cast drop the result.)
    if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0) error_ += " (a cut line may remain)";
    ::close(fd_);
    fd_ = -1;
    pending_.clear();
    // access() and sleep() return at once from now on, so the buffer's memory is given back.
    pending_.shrink_to_fit();
}

void TracePort::out(uint16_t port, uint8_t value) {
    // The write is logged before it goes out, so a write that fails still shows in the trace.
    sink_.access(true, port, value);
    inner_.out(port, value);
    // mirrorFault follows every inner call, so a fault that call raised is taken up before
    // returning.
    mirrorFault(inner_);
}

uint8_t TracePort::in(uint16_t port) {
    // The read comes first because its line records the value read back.
    const uint8_t value = inner_.in(port);
    sink_.access(false, port, value);
    mirrorFault(inner_);
    return value;
}

std::optional<std::string> TracePort::enable(uint16_t first, uint16_t last) {
    auto result = inner_.enable(first, last);
    mirrorFault(inner_);
    return result;
}

void TracePort::disable(uint16_t first, uint16_t last) {
    inner_.disable(first, last);
    mirrorFault(inner_);
}

void TraceClock::sleepMs(uint32_t ms) {
    sink_.sleep(ms);
    inner_.sleepMs(ms);
}

void TraceClock::waitMs(uint32_t ms, Window& window) {
    // A timed wait is written as the same sleep line as sleepMs, with its full length, before it
    // starts.
    sink_.sleep(ms);
    inner_.waitMs(ms, window);
}

}  // namespace platform
