#include "wire/onewire_link.h"

#include <algorithm>
#include <string>

#include "wire/wire_crc.h"
#include "wire/wire_frame.h"
#include "wire/wire_text.h"

namespace wire {

namespace {

constexpr uint8_t LineHigh = 0x10;  // status bit 4

// Three runs against the clock; the one with the most reads wins, since a run the system
// interrupted counts too few, and too few reads per millisecond would make every wait short.
constexpr int CalibrationRuns = 3;

// The accesses the calibration times: a slot edge and its rest (four writes), and a sample.
void timedEdge(qlink::Link& link) {
    qlink::LatchEdge(link, qlink::Latch::Latch1, LineReleased);
    qlink::RestControlPort(link);
}
void timedSample(qlink::Link& link) { (void)qlink::SampleStatusPort(link); }

void Calibrate(WireSession& s) {
    auto& st = s.state;
    ShowStatus(s, " Setting Timer Delay Value...");
    int32_t best = 0;
    PortCosts costs;
    const auto fastest = [](double& kept, double measured) {
        if (measured > 0 && (kept == 0 || measured < kept)) kept = measured;
    };
    for (int run = 0; run < CalibrationRuns; ++run) {
        const int32_t reads = CountReadsPerMs(s.link);
        best = std::max(best, reads);
        ShowStatus(s, "Time Delay - " + std::to_string(reads));
        if (reads == 0) continue;
        fastest(costs.writeNs, TimeAccesses(s.link, WritesToEdge + WritesToRest, timedEdge));
        fastest(costs.statusReadNs, TimeAccesses(s.link, 1, timedSample));
    }
    st.WireTimer = best;
    st.TimingDerived = false;
    st.TimingProblem.clear();
    if (best == 0) return;
    // A clock without steady time to the microsecond cannot time the others: taken alike.
    const PortCosts uniform = UniformCosts(best);
    costs.controlReadNs = uniform.controlReadNs;
    if (costs.writeNs == 0) costs.writeNs = uniform.writeNs;
    if (costs.statusReadNs == 0) costs.statusReadNs = uniform.statusReadNs;
    st.Costs = costs;
    const LineTimes times = TimesOf(CurrentTiming(s), costs);
    s.view.addLog(TimingText(times, costs, best), platform::LogEnd::Bottom);
    const std::vector<std::string> missed = MissedWindows(times);
    for (const std::string& window : missed)
        s.view.addLog("1-Wire timing out of its window: " + window, platform::LogEnd::Bottom);
    // Added: slots out of their windows would burn or read the wrong bits; no command runs.
    if (!missed.empty()) st.TimingProblem = TooSlowText(costs);
}

}  // namespace

void SetWireLine(WireSession& s, uint8_t latch1) { qlink::PutLatch(s.link, qlink::Latch::Latch1, latch1); }

// Real port reads: their length is what the calibration measured, and the simulator counts
// each one as time.
void WireWait(WireSession& s, uint32_t n) { qlink::ReadControlPort(s.link, n); }

void ReadWireLine(WireSession& s) { s.state.WireBit = qlink::SampleStatusPort(s.link) & LineHigh; }

const WireTiming& CurrentTiming(WireSession& s) {
    auto& st = s.state;
    if (!st.TimingDerived) {
        st.Timing = DeriveTiming(st.Costs);
        st.TimingDerived = true;
    }
    return st.Timing;
}

// The line falls (or goes to 12 V) at the edge; the strobe stays high through the wait.
static void slotFall(WireSession& s, uint8_t latch1) {
    qlink::LatchEdge(s.link, qlink::Latch::Latch1, latch1);
}
// The line is released at the edge; the control register rests at 0 for the samples.
static void slotRelease(WireSession& s) {
    qlink::LatchEdge(s.link, qlink::Latch::Latch1, LineReleased);
    qlink::RestControlPort(s.link);
}

void ResetPresence(WireSession& s) {
    const WireTiming& t = CurrentTiming(s);
    slotFall(s, LineLow);
    WireWait(s, t.resetLow);
    slotRelease(s);
    WireWait(s, t.presenceWait);
    ReadWireLine(s);
    WireWait(s, t.resetHigh);
}

void WriteZeroSlot(WireSession& s) {
    const WireTiming& t = CurrentTiming(s);
    slotFall(s, LineLow);
    WireWait(s, t.zeroLow);
    slotRelease(s);
    WireWait(s, t.zeroHigh);
}

void WriteOneSlot(WireSession& s) {
    const WireTiming& t = CurrentTiming(s);
    slotFall(s, LineLow);
    WireWait(s, t.oneLow);
    slotRelease(s);
    WireWait(s, t.oneHigh);
}

// The slot opens with its fall and ends with the rest of its time, so the sample comes as
// early after the fall as the latch writes allow: a part's 0 is certain only for 15 µs.
void ReadSlot(WireSession& s) {
    const WireTiming& t = CurrentTiming(s);
    slotFall(s, LineLow);
    WireWait(s, t.readLow);
    slotRelease(s);
    WireWait(s, t.readSample);
    ReadWireLine(s);
    // A high line sets bit 7; ReadWireByte shifts it down.
    s.state.ReadByte = static_cast<uint8_t>(s.state.ReadByte | (s.state.WireBit << 3));
    WireWait(s, t.readHigh);
}

void ProgramPulse(WireSession& s) {
    const WireTiming& t = CurrentTiming(s);
    slotFall(s, LineProgramPulse);
    WireWait(s, t.programPulse);
    slotRelease(s);
    WireWait(s, t.programHigh);
}

void WriteWireByte(WireSession& s, uint32_t byte) {
    s.state.SendByte = byte;
    for (int bit = 0; bit < 8; ++bit) {
        if ((s.state.SendByte >> bit) & 1)
            WriteOneSlot(s);
        else
            WriteZeroSlot(s);
    }
}

void ReadWireByte(WireSession& s) {
    s.state.ReadByte = 0;
    for (int i = 0; i < 7; ++i) {
        ReadSlot(s);
        s.state.ReadByte = static_cast<uint8_t>(s.state.ReadByte >> 1);
    }
    ReadSlot(s);
}

bool ReadWireBit(WireSession& s) {
    s.state.ReadByte = 0;
    ReadSlot(s);
    return (s.state.ReadByte & 0x80) != 0;
}

void WriteWireBit(WireSession& s, bool bit) {
    if (bit)
        WriteOneSlot(s);
    else
        WriteZeroSlot(s);
}

void SendCommandAddress(WireSession& s, uint8_t command) {
    s.state.MemoryCommand = command;
    ResetPresence(s);
    // Added check: a part that no longer answers the reset would read as all ones from here on.
    if (s.state.WireBit != 0) s.state.PartLost = true;
    const auto address = static_cast<uint32_t>(s.image.CurrentAddress);
    if (s.state.Rom) {
        // Only the part of that ROM stays on the line for the memory command.
        WriteWireByte(s, MatchRom);
        for (const uint8_t byte : *s.state.Rom) WriteWireByte(s, byte);
    } else {
        WriteWireByte(s, SkipRom);
    }
    WriteWireByte(s, command);
    WriteWireByte(s, address & 0xFF);
    WriteWireByte(s, (address >> 8) & 0xFF);
    s.view.setCaption(platform::Control::ProgressButton, "&Quit = " + Hex(address & 0xFFFF, 4));
    ShowProgress(s);
    s.view.processMessages();
}

void UpdateWireCrc(WireSession& s, uint8_t byte) {
    if (s.state.DeviceKind == KindDs2502)
        s.state.CrcAccumulator = Crc8Update(static_cast<uint8_t>(s.state.CrcAccumulator), byte);
    else
        s.state.CrcAccumulator = Crc16Update(s.state.CrcAccumulator, byte);
}

bool ReceiveWireCrc(WireSession& s, uint16_t expected) {
    auto& st = s.state;
    ReadWireByte(s);
    if (st.DeviceKind == KindDs2502) return st.ReadByte == expected;
    const uint16_t low = st.ReadByte;
    ReadWireByte(s);
    const auto sent = static_cast<uint16_t>(low | (st.ReadByte << 8));
    return static_cast<uint16_t>(~sent) == expected;
}

void ProgramWireByte(WireSession& s) {
    auto& st = s.state;
    const auto address = static_cast<uint32_t>(s.image.CurrentAddress);
    const auto data = static_cast<uint8_t>(st.DataByte & 0xFF);
    SendCommandAddress(s, WriteMemory);
    WriteWireByte(s, data);

    st.CrcAccumulator = 0;
    UpdateWireCrc(s, st.MemoryCommand);
    UpdateWireCrc(s, static_cast<uint8_t>(address & 0xFF));
    UpdateWireCrc(s, static_cast<uint8_t>((address >> 8) & 0xFF));
    UpdateWireCrc(s, data);
    const bool match = ReceiveWireCrc(s, st.CrcAccumulator);

    // Added: no program pulse into a line that no part answered on, whatever the bits read.
    if (st.PartLost) {
        s.image.QuitRequested = StopPartLost;
        return;
    }
    st.ReadBackValid = false;
    if (match) {
        ProgramPulse(s);
        // Added: the part sends the byte it now holds; only that proves the pulse took (a
        // write-protected page, for one, takes the pulse and keeps its old byte).
        ReadWireByte(s);
        st.ReadBackByte = st.ReadByte;
        st.ReadBackValid = true;
        if (st.ReadBackByte == data) {
            st.BytesProgrammed += 1;
            NextAddress(s);
            st.RetryCount = 0;
            return;
        }
    }
    st.RetryCount += 1;
    if (st.RetryCount >= ProgramAttempts) s.image.QuitRequested = StopProgramFailed;
}

void PrepareWire(WireSession& s) {
    auto& st = s.state;
    qlink::RaisePriority(s.link);
    ResetOperation(s);
    st.DevicePresent = 0;
    st.PartLost = false;
    st.ReadSpoiled = false;
    SetWireLine(s, LineReleased);
    qlink::PutLatch(s.link, qlink::Latch::Latch3, 0x20);
    qlink::SleepMs(s.link, 5);

    if (st.WireTimer == 0) Calibrate(s);
    s.view.setWireText(WireText::TimerLabel, "Timer=" + std::to_string(st.WireTimer));
    if (st.WireTimer == 0) {
        // The status line says it too, in red: not the last "Time Delay - " of the measurement.
        ShowFailure(s, "*** Timer Delay Can Not be Set... ***");
        s.view.warning("*** Timer Delay Can Not be Set... ***", platform::BoxPlace::WireTimerNotSet);
        return;
    }
    if (!st.TimingProblem.empty()) {
        ShowFailure(s, "*** Port Too Slow for 1-Wire... ***");
        s.view.addLog(st.TimingProblem, platform::LogEnd::Bottom);
        s.view.setVisible(platform::Control::Log, true);
        return;
    }

    ResetPresence(s);
    if (st.WireBit == LineHigh) {
        // No part answered: the command fails, and the status line says why (not the last
        // "Time Delay - " of the measurement, and not in the colour of success).
        ShowFailure(s, "*** Device Not Present... ***");
        s.view.warning("*** Device Not Present... ***", platform::BoxPlace::DeviceNotPresent);
    } else {
        st.DevicePresent = 1;
    }
}

}  // namespace wire
