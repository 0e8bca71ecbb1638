// The 1-Wire link against a recording port: the latch writes and counted waits of the slots,
// the bit order, the calibration against the clock and the CRC and read-back of a write.

#include "wire/onewire_link.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/recording_port.h"
#include "wire/wire_crc.h"
#include "wire_rig.h"

namespace {

using testing_support::RecordingPort;

constexpr uint16_t Base = 0x378;

// A clock that runs with the port: every access recorded so far took `accessNs`.
class PortClock : public testing_support::FakeClock {
public:
    explicit PortClock(RecordingPort& port) : port_(port) {}
    platform::LocalTime now() override {
        const uint64_t ms = (port_.log.size() * accessNs / 1'000'000 + startMs) % 60'000;
        return {static_cast<int>(ms / 1000), static_cast<int>(ms % 1000)};
    }
    uint64_t accessNs = 1000;
    uint64_t startMs = 0;

private:
    RecordingPort& port_;
};

struct ScriptRig {
    ScriptRig()
        : clock(port),
          link(port, clock, view, priority, qlink::Variant::Wire),
          image(image::WireBufferSize),
          session(link, image, view) {
        link.PortBase = Base;
        link.DataPort = Base;
        link.StatusPort = Base + 1;
        link.ControlPort = Base + 2;
        link.ProgrammerFound = qlink::Probing;
        // Line samples come from `line`, one per status read (high when empty).
        port.responder = [this](uint16_t p) -> std::optional<uint8_t> {
            if (p != Base + 1) return std::nullopt;
            if (steadyLine) return uint8_t{*steadyLine ? uint8_t(0x10) : uint8_t(0x00)};
            if (line.empty()) return uint8_t{0x10};
            const bool high = line.front();
            line.pop_front();
            return uint8_t{high ? uint8_t(0x10) : uint8_t(0x00)};
        };
    }

    // The part answers: a presence pulse, then `bytes` bit by bit, least significant first.
    void answer(bool presence, const std::vector<uint8_t>& bytes) {
        line.push_back(!presence);
        for (uint8_t b : bytes)
            for (int i = 0; i < 8; ++i) line.push_back((b >> i) & 1);
    }

    // Latch writes ("L1=62"), runs of ControlPort reads ("wait N") and line samples ("sample")
    // in time order, from log index `from`.
    std::vector<std::string> events(size_t from = 0) const {
        std::vector<std::string> out;
        uint8_t data = 0, control = 0;
        uint32_t reads = 0;
        const auto flush = [&] {
            if (reads != 0) out.push_back("wait " + std::to_string(reads));
            reads = 0;
        };
        for (size_t i = from; i < port.log.size(); ++i) {
            const auto& a = port.log[i];
            if (!a.write) {
                if (a.port == Base + 2) {
                    ++reads;
                } else {
                    flush();
                    if (a.port == Base + 1) out.push_back("sample");
                }
                continue;
            }
            flush();
            if (a.port == Base) data = a.value;
            if (a.port == Base + 2) {
                if ((a.value & 0x04) && !(control & 0x04) && (a.value & 0x0B) != 0 &&
                    (a.value & 0x0B) != 0x08) {
                    char text[16];
                    std::snprintf(text, sizeof text, "L%d=%02X", a.value & 0x0B, data);
                    out.push_back(text);
                }
                control = a.value;
            }
        }
        flush();
        return out;
    }

    // As if the calibration had measured 1 µs for every access.
    void calibrated() {
        session.state.WireTimer = 1000;
        session.state.Costs = wire::UniformCosts(1000);
        session.state.TimingDerived = false;
    }

    // "wait N" when n is not 0; nothing for no wait.
    static void wait(std::vector<std::string>& into, uint32_t n) {
        if (n != 0) into.push_back("wait " + std::to_string(n));
    }

    RecordingPort port;
    PortClock clock;
    wire_test::WireRecorder view;
    platform::NullPriority priority;
    qlink::Link link;
    image::Image image;
    wire::WireSession session;
    std::deque<bool> line;
    // When set, every sample reads this level (high: true) and `line` is left alone.
    std::optional<bool> steadyLine;
};

using Rig = ScriptRig;

TEST(OneWireLink, SendingCcGivesSlotsZeroZeroOneOneZeroZeroOneOne) {
    Rig rig;
    rig.calibrated();
    const wire::WireTiming t = wire::DeriveTiming(wire::UniformCosts(1000));
    wire::WriteWireByte(rig.session, 0xCC);
    std::vector<std::string> zero = {"L1=62"}, one = {"L1=62"};
    Rig::wait(zero, t.zeroLow);
    zero.push_back("L1=72");
    Rig::wait(zero, t.zeroHigh);
    Rig::wait(one, t.oneLow);
    one.push_back("L1=72");
    Rig::wait(one, t.oneHigh);
    std::vector<std::string> expected;
    for (const auto* slot : {&zero, &zero, &one, &one, &zero, &zero, &one, &one})
        expected.insert(expected.end(), slot->begin(), slot->end());
    EXPECT_EQ(rig.events(), expected);
    EXPECT_GT(t.zeroLow, t.oneLow);
}

TEST(OneWireLink, ResetReadSlotAndProgramPulseHaveTheirWaitsAndLatchValues) {
    Rig rig;
    rig.calibrated();
    const wire::WireTiming t = wire::DeriveTiming(wire::UniformCosts(1000));
    rig.answer(true, {});
    wire::ResetPresence(rig.session);
    EXPECT_EQ(rig.session.state.WireBit, 0);
    wire::ReadSlot(rig.session);
    wire::ProgramPulse(rig.session);
    std::vector<std::string> expected = {"L1=62"};
    Rig::wait(expected, t.resetLow);
    expected.push_back("L1=72");
    Rig::wait(expected, t.presenceWait);
    expected.push_back("sample");
    Rig::wait(expected, t.resetHigh);
    expected.push_back("L1=62");  // the read slot: opened by its fall, sampled, then its rest
    Rig::wait(expected, t.readLow);
    expected.push_back("L1=72");
    Rig::wait(expected, t.readSample);
    expected.push_back("sample");
    Rig::wait(expected, t.readHigh);
    expected.push_back("L1=32");
    Rig::wait(expected, t.programPulse);
    expected.push_back("L1=72");
    Rig::wait(expected, t.programHigh);
    EXPECT_EQ(rig.events(), expected);
    // A line sample is one status read and nothing else: the control register rests at 0.
    EXPECT_EQ(rig.port.reads(Base + 1), 2u);
}

TEST(OneWireLink, ReadWireByteTakesTheFirstBitIntoBitZero) {
    Rig rig;
    rig.calibrated();
    rig.line = {true, false, true, true, false, false, false, true};  // 1,0,1,1,0,0,0,1 in time order
    wire::ReadWireByte(rig.session);
    EXPECT_EQ(rig.session.state.ReadByte, 0x8D);
}

// The calibration counts port reads against the clock, whatever the part does: a port of
// 1 µs per access gives 1000 reads per millisecond with a part or without one.
TEST(OneWireLink, TheCalibrationCountsPortReadsAgainstTheClock) {
    struct Case {
        uint64_t accessNs;
        bool presence;
        int32_t readsPerMs;
    };
    for (const Case& c :
         {Case{1000, true, 1000}, Case{1000, false, 1000}, Case{800, true, 1250}, Case{250, true, 4000}}) {
        Rig rig;
        rig.clock.accessNs = c.accessNs;
        rig.clock.startMs = 59'950;    // the minute turns over during the calibration
        rig.steadyLine = !c.presence;  // the calibration's timed samples, then the presence check
        wire::PrepareWire(rig.session);
        EXPECT_EQ(rig.session.state.WireTimer, c.readsPerMs) << c.accessNs;
        EXPECT_EQ(rig.session.state.DevicePresent, c.presence ? 1 : 0);
        const auto& statuses = rig.view.shared.statusHistory;
        const std::string measured = "Time Delay - " + std::to_string(c.readsPerMs);
        // No part answering is the command's failure, said on the status line in place of the
        // measurement's last figure.
        std::vector<std::string> expected{" Setting Timer Delay Value...", measured, measured, measured};
        if (!c.presence) expected.push_back("*** Device Not Present... ***");
        EXPECT_EQ(statuses, expected);
        EXPECT_EQ(rig.view.texts[wire::WireText::TimerLabel], "Timer=" + std::to_string(c.readsPerMs));
        ASSERT_FALSE(rig.view.shared.log.empty());
        EXPECT_EQ(rig.view.shared.log.front().rfind("1-Wire timing from " + std::to_string(c.readsPerMs), 0),
                  0u);
        EXPECT_EQ(rig.view.shared.log.size(), 1u);  // every window held: no complaint
        if (c.presence) {
            EXPECT_TRUE(rig.view.shared.boxes.empty());
        } else {
            ASSERT_EQ(rig.view.shared.boxes.size(), 1u);
            EXPECT_EQ(rig.view.shared.boxes[0].text, "*** Device Not Present... ***");
            EXPECT_EQ(rig.view.shared.boxes[0].at, platform::BoxPlace::DeviceNotPresent);
        }
    }
}

TEST(OneWireLink, TheSafeStateAndTheReleasedLineComeBeforeTheCalibrationAndItRunsOnce) {
    Rig rig;
    rig.answer(true, {});
    wire::PrepareWire(rig.session);
    const auto events = rig.events();
    ASSERT_GE(events.size(), 9u);
    EXPECT_EQ(
        std::vector<std::string>(events.begin(), events.begin() + 8),
        (std::vector<std::string>{"L2=3F", "L1=62", "L11=20", "L9=00", "L3=80", "L10=00", "L1=72", "L3=20"}));
    EXPECT_EQ(events[8].rfind("wait ", 0), 0u);  // the calibration's reads
    EXPECT_EQ(rig.clock.sleeps, std::vector<uint32_t>{5});

    // Calibrated once: the next command goes straight to the presence check.
    const size_t statuses = rig.view.shared.statusHistory.size();
    const size_t before = rig.port.log.size();
    rig.answer(true, {});
    wire::PrepareWire(rig.session);
    EXPECT_EQ(rig.view.shared.statusHistory.size(), statuses);
    EXPECT_EQ(rig.session.state.DevicePresent, 1);
    EXPECT_LT(rig.port.log.size() - before, 2000u);  // the safe state and one reset, no calibration
}

// A port that answers every read with FF and counts its accesses, and a clock that never moves.
class CountingPort : public platform::PortIo {
public:
    void out(uint16_t, uint8_t) override { ++accesses; }
    uint8_t in(uint16_t) override {
        ++accesses;
        return 0xFF;
    }
    uint64_t accesses = 0;
};

class StoppedClock : public testing_support::FakeClock {
public:
    platform::LocalTime now() override { return {12, 345}; }
};

TEST(OneWireLink, AClockThatNeverMovesLeavesTheTimerUnsetAndSaysSo) {
    CountingPort port;
    StoppedClock clock;
    wire_test::WireRecorder view;
    platform::NullPriority priority;
    qlink::Link link(port, clock, view, priority, qlink::Variant::Wire);
    link.ProgrammerFound = qlink::Probing;
    image::Image image(image::WireBufferSize);
    wire::WireSession session(link, image, view);
    wire::PrepareWire(session);
    EXPECT_EQ(session.state.WireTimer, 0);
    EXPECT_EQ(session.state.DevicePresent, 0);
    ASSERT_EQ(view.shared.boxes.size(), 1u);
    EXPECT_EQ(view.shared.boxes[0].text, "*** Timer Delay Can Not be Set... ***");
    EXPECT_EQ(view.texts[wire::WireText::TimerLabel], "Timer=0");
    EXPECT_LT(port.accesses, 20'000'000u);  // every run gave up after a bounded count
}

struct WriteCase {
    int kind;
    std::vector<uint8_t> answer;  // what the part sends after the data byte
    bool pulses;
    bool advances;
};

// A write of 00 at 0000: the DS2502 must answer CRC8(0F 00 00 00); the DS2505 and DS2506 the
// CRC-16 of the same bytes, inverted, low byte first. After the pulse the part sends the byte
// it now holds, which must be the byte written.
TEST(OneWireLink, ProgramWireBytePulsesOnTheExpectedCrcAndAdvancesOnTheReadBack) {
    const uint8_t crc8 = wire::Crc8(std::vector<uint8_t>{0x0F, 0x00, 0x00, 0x00});
    const auto crc16 = static_cast<uint16_t>(~wire::Crc16(std::vector<uint8_t>{0x0F, 0x00, 0x00, 0x00}));
    const auto low = static_cast<uint8_t>(crc16), high = static_cast<uint8_t>(crc16 >> 8);
    const std::vector<WriteCase> cases = {
        {wire::KindDs2502, {crc8, 0x00}, true, true},
        {wire::KindDs2502, {crc8, 0xFF}, true, false},  // the pulse did not take
        {wire::KindDs2502, {static_cast<uint8_t>(crc8 ^ 0x01)}, false, false},
        {wire::KindDs2505, {low, high, 0x00}, true, true},
        {wire::KindDs2505, {low, high, 0x01}, true, false},
        {wire::KindDs2505, {high, low}, false, false},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.calibrated();
        rig.session.state.DeviceKind = c.kind;
        rig.image.DeviceEnd = 0x7F;
        rig.session.state.LastAddress = 0x7F;
        rig.session.state.DataByte = 0x00;
        rig.answer(true, c.answer);
        wire::ProgramWireByte(rig.session);
        const auto events = rig.events();
        const bool pulsed = std::find(events.begin(), events.end(), "L1=32") != events.end();
        EXPECT_EQ(pulsed, c.pulses) << "kind " << c.kind;
        EXPECT_EQ(rig.session.state.ReadBackValid, c.pulses);
        EXPECT_EQ(rig.image.CurrentAddress, c.advances ? 1 : 0);
        EXPECT_EQ(rig.session.state.RetryCount, c.advances ? 0 : 1);
    }
}

TEST(OneWireLink, TheTwentiethFailedAttemptStopsTheRun) {
    Rig rig;
    rig.calibrated();
    rig.session.state.DeviceKind = wire::KindDs2502;
    rig.image.DeviceEnd = 0x7F;
    rig.session.state.LastAddress = 0x7F;
    for (int attempt = 1; attempt <= 20; ++attempt) {
        rig.answer(true, {0x00});  // never the CRC of 0F 00 00 FF
        rig.session.state.DataByte = 0xFF;
        wire::ProgramWireByte(rig.session);
        EXPECT_EQ(rig.image.QuitRequested, attempt < 20 ? 0 : wire::StopProgramFailed);
    }
    EXPECT_EQ(rig.image.CurrentAddress, 0);
}

}  // namespace
