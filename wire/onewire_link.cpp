#include "wire/onewire_link.h"

#include <algorithm>
#include <string>

#include "wire/wire_crc.h"
#include "wire/wire_frame.h"
#include "wire/wire_text.h"

namespace wire {

namespace {

constexpr uint8_t LineHigh = 0x10;  // status bit 4

void status(WireSession& s, std::string_view text) { s.view.setCaption(platform::Control::StatusLine, text); }

}  // namespace

void SetWireLine(WireSession& s, uint8_t latch1) { qlink::PutLatch(s.link, qlink::Latch::Latch1, latch1); }

// The length of these loops is what WireTimer calibrates; the clock's spin keeps the loop from
// being optimised away on real hardware and lets the simulator count it as time.
void WireWait(WireSession& s, int32_t n) {
    const int64_t product = int64_t{n} * s.state.WireTimer;
    if (product <= 0) return;
    s.link.clock.spin(static_cast<uint32_t>(std::min<int64_t>(product, UINT32_MAX)));
}

void ReadWireLine(WireSession& s) { s.state.WireBit = qlink::SampleStatusPort(s.link) & LineHigh; }

void ResetPresence(WireSession& s) {
    SetWireLine(s, LineLow);
    WireWait(s, 2000);
    SetWireLine(s, LineReleased);
    WireWait(s, 200);
    ReadWireLine(s);
    WireWait(s, 3000);
}

void WriteZeroSlot(WireSession& s) {
    SetWireLine(s, LineLow);
    WireWait(s, 160);
    SetWireLine(s, LineReleased);
    WireWait(s, 10);
}

void WriteOneSlot(WireSession& s) {
    SetWireLine(s, LineLow);
    WireWait(s, 10);
    SetWireLine(s, LineReleased);
    WireWait(s, 160);
}

void ReadSlot(WireSession& s) {
    WireWait(s, 100);
    SetWireLine(s, LineLow);
    SetWireLine(s, LineReleased);
    WireWait(s, 10);
    ReadWireLine(s);
    // A high line sets bit 7; ReadWireByte shifts it down.
    s.state.ReadByte = static_cast<uint8_t>(s.state.ReadByte | (s.state.WireBit << 3));
    WireWait(s, 20);
}

void ProgramPulse(WireSession& s) {
    SetWireLine(s, LineProgramPulse);
    WireWait(s, 1000);
    SetWireLine(s, LineReleased);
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

void SendCommandAddress(WireSession& s, uint8_t command) {
    s.state.MemoryCommand = command;
    ResetPresence(s);
    // Added check: a part that no longer answers the reset would read as all ones from here on.
    if (s.state.WireBit != 0) s.state.PartLost = true;
    const auto address = static_cast<uint32_t>(s.image.CurrentAddress);
    WriteWireByte(s, SkipRom);
    WriteWireByte(s, command);
    WriteWireByte(s, address & 0xFF);
    WriteWireByte(s, (address >> 8) & 0xFF);
    s.view.setCaption(platform::Control::ProgressButton, "&Quit = " + Hex(address & 0xFFFF, 4));
    s.view.processMessages();
}

void StartWireRead(WireSession& s, uint8_t command) {
    SendCommandAddress(s, command);
    if (s.state.DeviceKind == KindDs2502) ReadWireByte(s);  // the CRC8 of command and address
    ReadWireByte(s);
}

void UpdateWireCrc(WireSession& s, uint8_t byte) {
    if (s.state.DeviceKind == KindDs2502)
        s.state.CrcAccumulator = Crc8Update(static_cast<uint8_t>(s.state.CrcAccumulator), byte);
    else
        s.state.CrcAccumulator = Crc16Update(s.state.CrcAccumulator, byte);
}

void ProgramWireByte(WireSession& s) {
    auto& st = s.state;
    const auto address = static_cast<uint32_t>(s.image.CurrentAddress);
    SendCommandAddress(s, WriteMemory);
    WriteWireByte(s, st.DataByte & 0xFF);

    st.CrcAccumulator = 0;
    UpdateWireCrc(s, st.MemoryCommand);
    UpdateWireCrc(s, static_cast<uint8_t>(address & 0xFF));
    UpdateWireCrc(s, static_cast<uint8_t>((address >> 8) & 0xFF));
    UpdateWireCrc(s, static_cast<uint8_t>(st.DataByte & 0xFF));

    bool match;
    if (st.DeviceKind == KindDs2502) {
        ReadWireByte(s);
        match = st.ReadByte == st.CrcAccumulator;
    } else {
        ReadWireByte(s);
        const uint16_t low = st.ReadByte;
        ReadWireByte(s);
        const auto sent = static_cast<uint16_t>(low | (st.ReadByte << 8));
        match = static_cast<uint16_t>(~sent) == st.CrcAccumulator;
    }

    // Added: no program pulse into a line that no part answered on, whatever the bits read.
    if (st.PartLost) {
        s.image.QuitRequested = StopPartLost;
        return;
    }
    if (match) {
        ProgramPulse(s);
        NextAddress(s);
        st.RetryCount = 0;
    } else {
        st.RetryCount += 1;
        if (st.RetryCount >= ProgramAttempts) s.image.QuitRequested = StopProgramFailed;
    }
}

void PrepareWire(WireSession& s) {
    auto& st = s.state;
    qlink::RaisePriority(s.link);
    ResetOperation(s);
    st.DevicePresent = 0;
    st.PartLost = false;
    SetWireLine(s, LineReleased);
    qlink::PutLatch(s.link, qlink::Latch::Latch3, 0x20);
    qlink::SleepMs(s.link, 5);

    if (st.WireTimer == 0) {
        st.WireTimer = 1;
        status(s, " Setting Timer Delay Value...");
        do {
            ResetPresence(s);
            st.WireTimer += 1;
            status(s, "Time Delay - " + std::to_string(st.WireTimer));
        } while (st.WireTimer != 800 && st.WireBit != 0);
        st.WireTimer += st.WireTimer / 4;  // 25 % margin
    }

    ResetPresence(s);
    if (st.WireBit == LineHigh) {
        s.view.message("*** Device Not Present... ***", platform::BoxPlace::DeviceNotPresent);
    } else {
        st.DevicePresent = 1;
    }
    s.view.setWireText(WireText::TimerLabel, "Timer=" + std::to_string(st.WireTimer));
}

}  // namespace wire
