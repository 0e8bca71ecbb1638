#pragma once
// --trace FILE: every port access and every sleep or timed wait, one per line:
//   out PPPP VV    in PPPP VV    sleep N
// (hex upper case; PPPP the port number, VV the byte; N milliseconds in decimal).
// Outside tools read this format: keep it byte for byte.

#include <cstdio>
#include <memory>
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

    bool ok() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }

    void access(bool write, uint16_t port, uint8_t value);
    void sleep(uint32_t ms);
    void flush();

private:
    std::FILE* file_ = nullptr;
    std::string error_;
};

class TracePort final : public PortIo {
public:
    TracePort(PortIo& inner, TraceSink& sink) : inner_(inner), sink_(sink) {}
    void out(uint16_t port, uint8_t value) override;
    uint8_t in(uint16_t port) override;
    bool needsAccess() const override { return inner_.needsAccess(); }
    std::optional<std::string> enable(uint16_t first, uint16_t last) override { return inner_.enable(first, last); }
    void disable(uint16_t first, uint16_t last) override { inner_.disable(first, last); }
    void setFastMode(bool fast) override { inner_.setFastMode(fast); }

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

private:
    Clock& inner_;
    TraceSink& sink_;
};

}  // namespace platform
