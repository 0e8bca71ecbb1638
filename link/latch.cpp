// The latch protocol: a byte goes into one of the programmer's six latches through the data
// and control registers, and a byte comes back as two nibbles on the status register.

#include "link/link.h"

namespace qlink {

namespace {

constexpr uint8_t Strobe = 0x04;

void out(Link& link, uint16_t port, uint8_t value) { link.port.out(port, value); }

}  // namespace

// The repeated identical writes are the only settling time the strobe gets: each one is a real
// port access, issued in order through the virtual PortIo, so nothing can merge or drop them.
void WriteLatch(Link& link, Latch latch) {
    if (PortUnusable(link)) return;
    const auto code = static_cast<uint8_t>(latch);
    const int before = link.variant == Variant::Wire ? 1 : 3;
    out(link, link.DataPort, link.LatchByte);
    for (int i = 0; i < before; ++i) out(link, link.ControlPort, code);
    for (int i = 0; i < 3; ++i) out(link, link.ControlPort, code | Strobe);
    out(link, link.ControlPort, code);
    out(link, link.ControlPort, 0x00);
}

void PutLatch(Link& link, Latch latch, uint32_t value) {
    link.LatchByte = static_cast<uint8_t>(value);
    WriteLatch(link, latch);
}

// The programmer presents the high nibble while control bit 2 is low and the low nibble while it
// is high, on status bits 7..4; the port inverts bit 7.
void ReadStatusByte(Link& link) {
    if (PortUnusable(link)) return;
    const bool wire = link.variant == Variant::Wire;
    const int settle = wire ? 3 : 4;
    const int reads = wire ? 1 : 4;

    for (int i = 0; i < settle; ++i) out(link, link.ControlPort, 0x00);
    uint8_t high = 0;
    for (int i = 0; i < reads; ++i) high = link.port.in(link.StatusPort);
    uint8_t value = (high ^ 0x80) & 0xF0;

    for (int i = 0; i < settle; ++i) out(link, link.ControlPort, Strobe);
    uint8_t low = 0;
    for (int i = 0; i < reads; ++i) low = link.port.in(link.StatusPort);
    out(link, link.ControlPort, 0x00);

    // A port that failed meanwhile read nothing: ReadByte keeps its value and the command stops.
    if (PortUnusable(link)) return;
    link.ReadByte = static_cast<uint8_t>(value | ((low ^ 0x80) >> 4));
}

// Every wait is a count of real ControlPort reads: the calibration measured exactly this loop.
void ReadControlPort(Link& link, uint32_t n) {
    if (PortUnusable(link)) return;
    for (uint32_t i = 0; i < n; ++i) (void)link.port.in(link.ControlPort);
    (void)PortUnusable(link);  // a failure during the wait stops the command now
}

void WaitDelayUnits(Link& link) {
    const uint32_t n = static_cast<uint32_t>(link.DelayMultiplier) * link.DelayUnit;
    ReadControlPort(link, n);
}

void WaitPortDelay(Link& link) { ReadControlPort(link, link.PortDelay); }

void WaitMs(Link& link, uint32_t ms) {
    link.window.processMessages();
    link.clock.waitMs(ms, link.window);
}

void SleepMs(Link& link, uint32_t ms) { link.clock.sleepMs(ms); }

}  // namespace qlink
