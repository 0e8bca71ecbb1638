// The link hands the port whole sequences of writes and runs of reads; the simulator answers
// them at once. A port that splits them into single accesses must see the very same command:
// the same bytes read back, the same status texts, the same chip and the same virtual time.
// Each part stands for a way a chip can answer: an EPROM on the bare socket and on the Tallow
// board, JEDEC flash with its busy status (x8 and x16 on the Fennel board), 12 V flash, a
// page-write EEPROM whose write window closes with time, the SST 28SF040 and battery RAM.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "algorithms/device_commands.h"
#include "catalogue/select_device.h"
#include "engine/session.h"
#include "engine/voltage.h"
#include "platform/priority.h"
#include "sim/config.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace {

// Passes every access on, runs split into single accesses when `split`, and keeps what the link
// got back from each read or run of reads.
class ReadLog final : public platform::PortIo {
public:
    ReadLog(platform::PortIo& inner, bool split) : inner_(inner), split_(split) {}

    void out(uint16_t port, uint8_t value) override { inner_.out(port, value); }
    uint8_t in(uint16_t port) override { return keep(inner_.in(port)); }
    void outSequence(std::span<const platform::PortWrite> writes) override {
        if (!split_) return inner_.outSequence(writes);
        for (const platform::PortWrite& w : writes)
            for (uint32_t i = 0; i < w.count; ++i) inner_.out(w.port, w.value);
    }
    uint8_t inRepeated(uint16_t port, uint32_t count) override {
        if (!split_) return keep(inner_.inRepeated(port, count));
        uint8_t last = 0;
        for (uint32_t i = 0; i < count; ++i) last = inner_.in(port);
        return keep(last);
    }

    std::vector<uint8_t> reads;

private:
    uint8_t keep(uint8_t v) {
        reads.push_back(v);
        return v;
    }
    platform::PortIo& inner_;
    bool split_;
};

struct Outcome {
    std::vector<uint8_t> reads, chip;
    std::vector<std::string> statuses;
    uint64_t virtualNs = 0;
};

// Erase where the part has an erase, program the top `topBytes` bytes with verify, blank check and
// read them back.
Outcome Command(const char* part, int device, int32_t topBytes, bool split) {
    sim::Config config;
    config.part = part;
    std::string error;
    auto simulator = sim::MakeSimulator(config, &error);
    EXPECT_TRUE(simulator) << error;
    if (!simulator) return {};
    ReadLog port(simulator->port(), split);
    testing_support::RecorderWindow window;
    platform::NullPriority priority;
    engine::Session s(port, simulator->clock(), window, priority, qlink::Variant::Desk);
    qlink::FindProgrammer(s.link, [&] { engine::ApplyVpp(s); });
    s.device.DeviceNumber = device;
    catalogue::SelectDevice(s);
    auto& im = s.image;
    im.DeviceStart = im.BufferStart = im.DeviceTop - topBytes + 1;
    std::mt19937 rng(static_cast<unsigned>(device));
    for (int32_t a = im.DeviceStart; a <= im.DeviceEnd; ++a)
        im.Buffer[static_cast<size_t>(a)] = static_cast<uint8_t>(rng());
    im.BufferLoaded = 1;
    std::fill(simulator->contents().begin(), simulator->contents().end(), 0x00);
    algorithms::EraseCommand(s);
    algorithms::ProgramCommand(s);
    algorithms::BlankCheckCommand(s);
    algorithms::MoveCommand(s);
    return {port.reads,
            {simulator->contents().begin(), simulator->contents().end()},
            window.statusHistory,
            simulator->virtualClock().nowNs()};
}

struct RunCase {
    const char* part;
    int device;
    int32_t topBytes;
};

class PortRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(PortRuns, RunsOfAccessesActAsSingleAccesses) {
    const RunCase& c = GetParam();
    const Outcome runs = Command(c.part, c.device, c.topBytes, false);
    const Outcome singles = Command(c.part, c.device, c.topBytes, true);
    EXPECT_FALSE(runs.reads.empty());
    EXPECT_EQ(runs.reads, singles.reads);
    EXPECT_FALSE(runs.statuses.empty());
    EXPECT_EQ(runs.statuses, singles.statuses);
    EXPECT_EQ(runs.virtualNs, singles.virtualNs);
    EXPECT_TRUE(runs.chip == singles.chip) << "the chips differ";
}

INSTANTIATE_TEST_SUITE_P(Parts, PortRuns,
                         ::testing::Values(RunCase{"27C256", 22, 0x800}, RunCase{"27C322", 84, 0x800},
                                           RunCase{"Am29F040", 111, 0x800}, RunCase{"Am29LV320", 200, 0x800},
                                           RunCase{"28F256", 99, 0x800}, RunCase{"28C64B", 89, 0x800},
                                           RunCase{"SST28SF040", 156, 0x800}, RunCase{"DS1225Y", 174, 0x800}),
                         [](const auto& info) { return std::string(info.param.part); });

}  // namespace
