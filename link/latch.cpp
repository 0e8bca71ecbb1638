// The latch protocol: a byte goes into one of the programmer's six latches through the data
// and control registers, and a byte comes back as two nibbles on the status register.

#include "link/link.h"

namespace qlink {

namespace {

constexpr uint8_t Strobe = 0x04;

// `count` writes of one value to ControlPort.
void outRun(Link& link, uint8_t value, uint32_t count) {
    const platform::PortWrite run{link.ControlPort, value, count};
    link.port.outSequence({&run, 1});
}

}  // namespace

// The repeated identical writes are the only settling time the strobe gets: each one is a real
// port access (the sequence stands for every one of them, and a backend makes each), so nothing
// can merge or drop them.
void WriteLatch(Link& link, Latch latch) {
    if (PortUnusable(link)) return;
    const auto code = static_cast<uint8_t>(latch);
    const uint32_t before = link.variant == Variant::Wire ? 1 : 3;
    const platform::PortWrite writes[] = {
        {link.DataPort, link.LatchByte},
        {link.ControlPort, code, before},
        {link.ControlPort, static_cast<uint8_t>(code | Strobe), 3},
        {link.ControlPort, code},
        {link.ControlPort, 0x00},
    };
    link.port.outSequence(writes);
}

void PutLatch(Link& link, Latch latch, uint32_t value) {
    link.LatchByte = static_cast<uint8_t>(value);
    WriteLatch(link, latch);
}

void LatchEdge(Link& link, Latch latch, uint8_t value) {
    if (PortUnusable(link)) return;
    link.LatchByte = value;
    const auto code = static_cast<uint8_t>(latch);
    const platform::PortWrite writes[] = {
        {link.DataPort, value},
        {link.ControlPort, code},
        {link.ControlPort, static_cast<uint8_t>(code | Strobe)},
    };
    link.port.outSequence(writes);
}

void RestControlPort(Link& link) {
    if (PortUnusable(link)) return;
    link.port.out(link.ControlPort, 0x00);
}

// The programmer presents the high nibble while control bit 2 is low and the low nibble while it
// is high, on status bits 7..4; the port inverts bit 7.
void ReadStatusByte(Link& link) {
    if (PortUnusable(link)) return;
    const bool wire = link.variant == Variant::Wire;
    const uint32_t settle = wire ? 3 : 4;
    const uint32_t reads = wire ? 1 : 4;
    auto& port = link.port;

    outRun(link, 0x00, settle);
    const uint8_t high = port.inRepeated(link.StatusPort, reads);
    const uint8_t value = (high ^ 0x80) & 0xF0;

    outRun(link, Strobe, settle);
    const uint8_t low = port.inRepeated(link.StatusPort, reads);
    port.out(link.ControlPort, 0x00);

    // A port that failed meanwhile read nothing: ReadByte keeps its value and the command stops.
    if (PortUnusable(link)) return;
    link.ReadByte = static_cast<uint8_t>(value | ((low ^ 0x80) >> 4));
}

// Every wait is a count of real ControlPort reads: the calibration measured exactly this loop.
void ReadControlPort(Link& link, uint32_t n) {
    if (PortUnusable(link)) return;
    (void)link.port.inRepeated(link.ControlPort, n);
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
