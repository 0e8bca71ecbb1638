// The 1-Wire link against a recording port: the latch writes and counted waits of the slots,
// the bit order, the calibration by presence and the CRC a write expects.

#include "wire/onewire_link.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/recording_port.h"
#include "wire/wire_crc.h"
#include "wire_rig.h"

namespace {

using testing_support::RecordingPort;

constexpr uint16_t Base = 0x378;

// A clock whose spins land in the port's log as a marker, so latch writes and waits can be
// read back in time order.
class MarkingClock : public testing_support::FakeClock {
public:
    explicit MarkingClock(RecordingPort& port) : port_(port) {}
    void spin(uint32_t iterations) override {
        FakeClock::spin(iterations);
        marks.push_back({port_.log.size(), iterations});
    }
    std::vector<std::pair<size_t, uint32_t>> marks;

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

    // Latch writes ("L1=62") and waits ("spin N") in time order, from log index `from`.
    std::vector<std::string> events(size_t from = 0) const {
        std::vector<std::string> out;
        uint8_t data = 0, control = 0;
        size_t mark = 0;
        while (mark < clock.marks.size() && clock.marks[mark].first <= from) ++mark;
        for (size_t i = from; i < port.log.size(); ++i) {
            for (; mark < clock.marks.size() && clock.marks[mark].first == i; ++mark)
                out.push_back("spin " + std::to_string(clock.marks[mark].second));
            const auto& a = port.log[i];
            if (!a.write) continue;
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
        for (; mark < clock.marks.size(); ++mark)
            out.push_back("spin " + std::to_string(clock.marks[mark].second));
        return out;
    }

    RecordingPort port;
    MarkingClock clock;
    wire_test::WireRecorder view;
    platform::NullPriority priority;
    qlink::Link link;
    image::Image image;
    wire::WireSession session;
    std::deque<bool> line;
};

TEST(OneWireLink, SendingCcGivesSlotsZeroZeroOneOneZeroZeroOneOne) {
    ScriptRig rig;
    rig.session.state.WireTimer = 3;
    wire::WriteWireByte(rig.session, 0xCC);
    const std::vector<std::string> zero = {"L1=62", "spin 480", "L1=72", "spin 30"};
    const std::vector<std::string> one = {"L1=62", "spin 30", "L1=72", "spin 480"};
    std::vector<std::string> expected;
    for (const auto* slot : {&zero, &zero, &one, &one, &zero, &zero, &one, &one})
        expected.insert(expected.end(), slot->begin(), slot->end());
    EXPECT_EQ(rig.events(), expected);
}

TEST(OneWireLink, ResetReadSlotAndProgramPulseHaveTheirWaitsAndLatchValues) {
    ScriptRig rig;
    rig.session.state.WireTimer = 2;
    rig.answer(true, {});
    wire::ResetPresence(rig.session);
    EXPECT_EQ(rig.session.state.WireBit, 0);
    wire::ReadSlot(rig.session);
    wire::ProgramPulse(rig.session);
    EXPECT_EQ(rig.events(),
              (std::vector<std::string>{"L1=62", "spin 4000", "L1=72", "spin 400", "spin 6000",  // reset
                                        "spin 200", "L1=62", "L1=72", "spin 20", "spin 40",      // read slot
                                        "L1=32", "spin 2000", "L1=72"}));
    // One status read per line sample: the reset's and the read slot's.
    EXPECT_EQ(rig.port.reads(Base + 1), 2u);
}

TEST(OneWireLink, ReadWireByteTakesTheFirstBitIntoBitZero) {
    ScriptRig rig;
    rig.session.state.WireTimer = 1;
    rig.line = {true, false, true, true, false, false, false, true};  // 1,0,1,1,0,0,0,1 in time order
    wire::ReadWireByte(rig.session);
    EXPECT_EQ(rig.session.state.ReadByte, 0x8D);
}

TEST(OneWireLink, NoWaitWhenTheTimerIsNotPositive) {
    ScriptRig rig;
    rig.session.state.WireTimer = 0;
    wire::WireWait(rig.session, 3000);
    rig.session.state.WireTimer = -4;
    wire::WireWait(rig.session, 10);
    EXPECT_TRUE(rig.clock.spins.empty());
}

TEST(OneWireLink, CalibrationWithoutAPartEndsAtOneThousandAndSaysNotPresent) {
    ScriptRig rig;
    wire::PrepareWire(rig.session);
    const auto& statuses = rig.view.shared.statusHistory;
    ASSERT_EQ(statuses.size(), 800u);  // the heading, then 2 .. 800
    EXPECT_EQ(statuses.front(), " Setting Timer Delay Value...");
    EXPECT_EQ(statuses[1], "Time Delay - 2");
    EXPECT_EQ(statuses.back(), "Time Delay - 800");
    EXPECT_EQ(rig.session.state.WireTimer, 1000);
    EXPECT_EQ(rig.session.state.DevicePresent, 0);
    ASSERT_EQ(rig.view.shared.boxes.size(), 1u);
    EXPECT_EQ(rig.view.shared.boxes[0].text, "*** Device Not Present... ***");
    EXPECT_EQ(rig.view.shared.boxes[0].at, platform::BoxPlace::DeviceNotPresent);
    EXPECT_EQ(rig.view.texts[wire::WireText::TimerLabel], "Timer=1000");
    // The safe state, then the line released and Latch3 set, 5 ms before the first reset.
    const auto events = rig.events();
    ASSERT_GE(events.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 9),
              (std::vector<std::string>{"L2=3F", "L1=62", "L11=20", "L9=00", "L3=80", "L10=00", "L1=72",
                                        "L3=20", "L1=62"}));
    EXPECT_EQ(rig.clock.sleeps, std::vector<uint32_t>{5});
}

TEST(OneWireLink, CalibrationStopsAtTheFirstPresenceWithAQuarterMore) {
    ScriptRig rig;
    for (int i = 1; i < 40; ++i) rig.line.push_back(true);  // WireTimer 1..39: no answer
    rig.line.push_back(false);                              // answered at 40
    rig.line.push_back(false);                              // the presence check after it
    wire::PrepareWire(rig.session);
    EXPECT_EQ(rig.session.state.WireTimer, 51);
    EXPECT_EQ(rig.session.state.DevicePresent, 1);
    EXPECT_TRUE(rig.view.shared.boxes.empty());
    EXPECT_EQ(rig.view.shared.statusHistory.back(), "Time Delay - 41");

    // Calibrated once: the next command goes straight to the presence check.
    rig.line = {false};
    wire::PrepareWire(rig.session);
    EXPECT_EQ(rig.session.state.WireTimer, 51);
    EXPECT_EQ(rig.session.state.DevicePresent, 1);
}

struct WriteCase {
    int kind;
    std::vector<uint8_t> answer;  // what the part sends after the data byte
    bool pulses;
};

// A write of 00 at 0000: the DS2502 must answer CRC8(0F 00 00 00); the DS2505 and DS2506 the
// CRC-16 of the same bytes, inverted, low byte first.
TEST(OneWireLink, ProgramWireBytePulsesOnlyOnTheExpectedCrc) {
    const uint8_t crc8 = wire::Crc8(std::vector<uint8_t>{0x0F, 0x00, 0x00, 0x00});
    const auto crc16 = static_cast<uint16_t>(~wire::Crc16(std::vector<uint8_t>{0x0F, 0x00, 0x00, 0x00}));
    const std::vector<WriteCase> cases = {
        {wire::KindDs2502, {crc8}, true},
        {wire::KindDs2502, {static_cast<uint8_t>(crc8 ^ 0x01)}, false},
        {wire::KindDs2505, {static_cast<uint8_t>(crc16), static_cast<uint8_t>(crc16 >> 8)}, true},
        {wire::KindDs2505, {static_cast<uint8_t>(crc16 >> 8), static_cast<uint8_t>(crc16)}, false},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        rig.session.state.WireTimer = 1;
        rig.session.state.DeviceKind = c.kind;
        rig.image.DeviceEnd = 0x7F;
        rig.session.state.LastAddress = 0x7F;
        rig.session.state.DataByte = 0x00;
        rig.answer(true, c.answer);
        wire::ProgramWireByte(rig.session);
        const auto events = rig.events();
        const bool pulsed = std::find(events.begin(), events.end(), "L1=32") != events.end();
        EXPECT_EQ(pulsed, c.pulses) << "kind " << c.kind;
        EXPECT_EQ(rig.image.CurrentAddress, c.pulses ? 1 : 0);
        EXPECT_EQ(rig.session.state.RetryCount, c.pulses ? 0 : 1);
    }
}

TEST(OneWireLink, TheTwentiethFailedAttemptStopsTheRun) {
    ScriptRig rig;
    rig.session.state.WireTimer = 1;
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
