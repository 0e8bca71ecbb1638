#pragma once
// --trace FILE: every port access and every sleep or timed wait, one per line:
//   out PPPP VV    in PPPP VV    sleep N
// (hex upper case; PPPP the port number, VV the byte; N milliseconds in decimal).
// Outside tools read this format: keep it byte for byte.
//
// Lines are gathered in memory and written whole, one write(2) per flush: a program killed at
// any moment leaves a trace that ends with a complete line. The owner flushes when a command
// ends and when the program goes idle; a full buffer is written out on its own. A write error
// stops the tracing; error() then says why, once.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/port_io.h"

namespace platform {

class TraceSink {
public:
    // Opens (truncates) the file; check ok() and error().
    explicit TraceSink(const std::string& path);
    ~TraceSink();
    TraceSink(const TraceSink&) = delete;
    TraceSink& operator=(const TraceSink&) = delete;

    // False when the file could not be opened or a write failed (tracing has stopped).
    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // The reason tracing stopped, the first time it is asked after the failure; then nothing.
    std::optional<std::string> takeError();

    void access(bool write, uint16_t port, uint8_t value) {
        if (fd_ < 0) return;
        appendAccess(write, port, value);
        if (pending_.size() >= FlushAt) flush();
    }
    void sleep(uint32_t ms);
    // Writes the gathered lines. Cheap when there are none.
    void flush();

private:
    static constexpr size_t FlushAt = 64 * 1024;
    void appendAccess(bool write, uint16_t port, uint8_t value);
    void stop(int error);

    std::string path_;
    int fd_ = -1;
    std::string pending_;
    uint64_t written_ = 0;  // the file's length up to the last whole flush
    std::string error_;
    bool errorTaken_ = false;
};

class TracePort final : public PortIo {
public:
    TracePort(PortIo& inner, TraceSink& sink) : inner_(inner), sink_(sink) {}
    void out(uint16_t port, uint8_t value) override;
    uint8_t in(uint16_t port) override;
    bool needsAccess() const override { return inner_.needsAccess(); }
    std::optional<std::string> enable(uint16_t first, uint16_t last) override;
    void disable(uint16_t first, uint16_t last) override;
    void setFastMode(bool fast) override { inner_.setFastMode(fast); }
    std::optional<uint16_t> preferredBase() const override { return inner_.preferredBase(); }
    bool hasPortAt(uint16_t base) const override { return inner_.hasPortAt(base); }

private:
    PortIo& inner_;
    TraceSink& sink_;
};

class TraceClock final : public Clock {
public:
    TraceClock(Clock& inner, TraceSink& sink) : inner_(inner), sink_(sink) {}
    LocalTime now() override { return inner_.now(); }
    void sleepMs(uint32_t ms) override;
    void waitMs(uint32_t ms, Window& window) override;
    void spin(uint32_t iterations) override { inner_.spin(iterations); }
    uint64_t monotonicNs() override { return inner_.monotonicNs(); }

private:
    Clock& inner_;
    TraceSink& sink_;
};

}  // namespace platform
