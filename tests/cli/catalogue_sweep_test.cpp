// The whole device list on the simulated programmer, walked from the list itself: every device
// that can be written takes a dense image, a sparse one (windows at 0, past the first 64 KiB bank
// and at the chip's end) and a single byte at its last address, each read back byte-exact through
// the programmer; every device whose identification the programmer reads passes its own check;
// every device with an erase command erases; every device quarn writes only what changed on
// writes a changed stretch so. One simulated chip serves all cases of a device:
// between them it is emptied as a UV eraser would, and the erase command runs once, at the end.
//
// To keep the list's run short the dense image covers the chip's first and last 64 KiB (4 KiB
// under the sanitizers), and a read-back reads the written stretches with a margin of blank bytes
// around them. The sparse image and the last byte are written with the whole chip as the window
// where the algorithm skips blank bytes (the EPROMs, whose address latches must then follow the
// gaps) or the chip is small; the parts that write every byte take them in windows of their own
// around the stretches (the gap past the first bank inside the first window).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "algorithms/device_commands.h"
#include "algorithms/erase_device.h"
#include "algorithms/identify_device.h"
#include "algorithms/program_device.h"
#include "catalogue/device_list.h"
#include "cli/changed_write.h"
#include "cli/device_ids.h"
#include "cli/device_lookup.h"
#include "engine/command_frame.h"
#include "sim/parts.h"
#include "support/sim_bench.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUARNEL_SWEEP_THIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARNEL_SWEEP_THIN 1
#endif
#endif
#ifndef QUARNEL_SWEEP_THIN
#define QUARNEL_SWEEP_THIN 0
#endif

namespace {

using catalogue::DeviceRow;
using testing_support::RandomBytes;
using testing_support::SimBench;

constexpr int32_t Bank = 0x10000;
constexpr int32_t DenseEnds = QUARNEL_SWEEP_THIN ? 0x1000 : Bank;  // dense bytes at each end
constexpr int32_t Margin = 0x40;  // blank bytes read back beside each written stretch

// The simulated part quarn puts in the socket for a device: the first of its names the simulator has.
std::string PartFor(const DeviceRow& row) {
    std::vector<std::string> names{std::string(row.Caption), cli::FactsOf(row).name};
    for (const std::string& name : cli::NamesOf(row)) names.push_back(name);
    for (const std::string& name : names)
        if (sim::FindPartModel(name)) return name;
    return {};
}

// One stretch of device addresses and the bytes it should hold.
struct Stretch {
    int32_t start;
    std::vector<uint8_t> bytes;
};

class Sweep {
public:
    Sweep(const DeviceRow& row, const std::string& part) : row_(row), bench_(part) {
        if (!bench_.session) return;
        bench_.select(row.DeviceNumber);
        s().options.AutoVerify = 0;
    }
    bool ready() const { return bench_.session != nullptr; }
    engine::Session& s() { return *bench_.session; }
    int32_t top() { return s().image.DeviceTop; }

    // Programs the whole chip from a buffer holding `stretches` over the blank value, or (with
    // `window`) only that window; true when the run said it programmed.
    bool program(const std::vector<Stretch>& stretches, std::pair<int32_t, int32_t> window) {
        auto& im = s().image;
        std::fill(im.Buffer.begin(), im.Buffer.begin() + top() + 1, row_.BlankValue);
        for (const Stretch& st : stretches)
            std::copy(st.bytes.begin(), st.bytes.end(), im.Buffer.begin() + st.start);
        im.BufferLoaded = 1;
        setWindow(window);
        algorithms::ProgramCommand(s());
        return s().engine.CheckPassed == 1 && s().link.FailureMarker == 0;
    }

    // Reads each stretch back with a margin of blank bytes on both sides, through the
    // programmer into a buffer that held something else; counts the bytes that differ.
    size_t readBackDifferences(const std::vector<Stretch>& stretches) {
        auto& im = s().image;
        std::vector<uint8_t> want(static_cast<size_t>(top()) + 1, row_.BlankValue);
        for (const Stretch& st : stretches)
            std::copy(st.bytes.begin(), st.bytes.end(), want.begin() + st.start);
        size_t differ = 0;
        for (const Stretch& st : stretches) {
            const int32_t first = std::max(0, st.start - Margin);
            const int32_t last =
                std::min(top(), st.start + static_cast<int32_t>(st.bytes.size()) - 1 + Margin);
            std::fill(im.Buffer.begin(), im.Buffer.begin() + top() + 1,
                      static_cast<uint8_t>(~row_.BlankValue));
            setWindow({first, last});
            algorithms::MoveCommand(s());
            for (int32_t a = first; a <= last; ++a)
                if (im.Buffer[static_cast<size_t>(a)] != want[static_cast<size_t>(a)] && differ++ == 0)
                    ADD_FAILURE() << "first difference at " << std::hex << a << ": read "
                                  << int(im.Buffer[static_cast<size_t>(a)]) << ", want "
                                  << int(want[static_cast<size_t>(a)]);
        }
        return differ;
    }

    // What quarn's write of `stretches` over the blank value would leave alone in `window`: the
    // chip read through the programmer, compared with that image.
    cli::Changes heldBytes(std::pair<int32_t, int32_t> window, const std::vector<Stretch>& stretches) {
        auto& im = s().image;
        std::fill(im.Buffer.begin(), im.Buffer.begin() + top() + 1, static_cast<uint8_t>(~row_.BlankValue));
        setWindow(window);
        algorithms::MoveCommand(s());
        const std::vector<uint8_t> chip = im.Buffer;
        std::fill(im.Buffer.begin(), im.Buffer.begin() + top() + 1, row_.BlankValue);
        for (const Stretch& st : stretches)
            std::copy(st.bytes.begin(), st.bytes.end(), im.Buffer.begin() + st.start);
        return cli::CompareForWrite(im, chip, row_.FamilyCode);
    }

    // The chip blank again, as a UV eraser leaves it.
    void empty() {
        auto chip = bench_.chip();
        std::fill(chip.begin(), chip.end(), row_.BlankValue);
    }

    // The erase command on a chip that holds data, then every cell blank.
    void erase() {
        s().link.FailureMarker = 0;
        setWindow({0, top()});
        algorithms::EraseCommand(s());
        EXPECT_EQ(s().link.FailureMarker, 0) << "erase";
        const auto chip = bench_.chip();
        EXPECT_TRUE(std::all_of(chip.begin(), chip.end(), [&](uint8_t b) { return b == row_.BlankValue; }))
            << "erased chip";
    }

    SimBench& bench() { return bench_; }

private:
    void setWindow(std::pair<int32_t, int32_t> window) {
        auto& im = s().image;
        im.DeviceStart = window.first;
        im.DeviceEnd = window.second;
        im.BufferStart = window.first;
    }

    const DeviceRow& row_;
    SimBench bench_;
};

void SweepDevice(const DeviceRow& row) {
    const std::string part = PartFor(row);
    ASSERT_FALSE(part.empty()) << "no simulated part";
    Sweep sweep(row, part);
    ASSERT_TRUE(sweep.ready());
    auto& s = sweep.s();
    const int32_t top = sweep.top();
    const auto seed = static_cast<unsigned>(row.DeviceNumber);

    // Its own identification, where the programmer reads one: the bytes are the device's, or
    // nothing readable (which quarn takes with a note).
    const auto ids = cli::IdBytesOf(row);
    if (!ids.empty() && !cli::IdUnreadableReason(row)) {
        algorithms::AutoIdentify(s);
        const cli::IdBytes found{static_cast<uint8_t>(s.id.MfgId), static_cast<uint8_t>(s.id.DevId)};
        const bool own =
            std::any_of(ids.begin(), ids.end(), [&](const cli::KnownId& id) { return id.bytes == found; });
        EXPECT_TRUE(own || cli::NothingReadable(found)) << "answers " << cli::IdText(found);
    }

    if (!algorithms::ProgramAlgorithmFor(row.FamilyCode, qlink::Variant::Desk)) {
        if (row.EraseBut) {
            std::fill(sweep.bench().chip().begin(), sweep.bench().chip().end(),
                      static_cast<uint8_t>(~row.BlankValue));
            sweep.erase();
        }
        return;
    }

    // (a) A dense image: the whole chip, or its first and last DenseEnds bytes.
    std::vector<std::pair<int32_t, int32_t>> windows{{0, top}};
    if (top >= 2 * DenseEnds) windows = {{0, DenseEnds - 1}, {top - DenseEnds + 1, top}};
    for (const auto& window : windows) {
        const Stretch dense{window.first,
                            RandomBytes(static_cast<size_t>(window.second - window.first + 1), seed)};
        EXPECT_TRUE(sweep.program({dense}, window)) << "dense image at " << window.first;
        EXPECT_EQ(sweep.readBackDifferences({dense}), 0u) << "dense image at " << window.first;
    }
    sweep.empty();

    const bool skipsBlanks = algorithms::ProgramAlgorithmFor(row.FamilyCode, qlink::Variant::Desk) ==
                             algorithms::ProgramAlgorithm::EpromAdaptive;
    const bool wholeChip = skipsBlanks || top < 4 * Bank;
    const auto programWindows = [&](const std::vector<Stretch>& stretches) {
        std::vector<std::pair<int32_t, int32_t>> runs;
        if (wholeChip) return std::vector<std::pair<int32_t, int32_t>>{{0, top}};
        for (const Stretch& st : stretches) {
            const int32_t first = std::max(0, st.start - Margin);
            const int32_t last = std::min(top, st.start + static_cast<int32_t>(st.bytes.size()) - 1 + Margin);
            if (!runs.empty() && first <= runs.back().second + Bank)
                runs.back().second = last;  // one run over the gap from the chip's start past its first bank
            else
                runs.push_back({first, last});
        }
        return runs;
    };
    const auto programStretches = [&](const std::vector<Stretch>& stretches, const char* what) {
        for (const auto& window : programWindows(stretches))
            EXPECT_TRUE(sweep.program(stretches, window)) << what << " at " << window.first;
    };

    // (b) A sparse image: windows at 0, past the first bank (at a page offset its gap also ends
    // on) and at the chip's end.
    const int32_t length = std::min<int32_t>(0x40, (top + 1) / 4);
    std::vector<Stretch> sparse{{0, RandomBytes(static_cast<size_t>(length), seed + 1)}};
    if (top >= Bank + 0x40 + length)
        sparse.push_back({Bank + 0x40, RandomBytes(static_cast<size_t>(length), seed + 2)});
    sparse.push_back({top - length + 1, RandomBytes(static_cast<size_t>(length), seed + 3)});
    programStretches(sparse, "sparse image");
    EXPECT_EQ(sweep.readBackDifferences(sparse), 0u) << "sparse image";
    sweep.empty();

    // (c) One byte at the last address (not the blank value), the window the whole chip.
    const std::vector<Stretch> last{{top, {static_cast<uint8_t>(row.BlankValue ^ 0xA5)}}};
    programStretches(last, "last byte");
    EXPECT_EQ(sweep.readBackDifferences(last), 0u) << "last byte";

    // (d) quarn's write of what changed, on the parts it applies to: over the chip's start, which
    // holds blank bytes, a stretch is written with every location that holds its byte already
    // marked; only what changed is written, and the chip then holds the stretch.
    if (cli::SkipsUnchanged(row.FamilyCode, 0)) {
        const Stretch changed{0, RandomBytes(static_cast<size_t>(length), seed + 4)};
        const int32_t end = std::min(top, DenseEnds - 1);
        std::vector<Stretch> image{changed};
        if (end == top) image.push_back(last.front());  // the chip's last byte stays as it is
        const auto held = sweep.heldBytes({0, end}, image);
        ASSERT_FALSE(held.raised) << "a write over blank bytes needs no erase";
        s.engine.Held = held.held;
        s.engine.HeldFrom = 0;
        s.engine.SkippedLocations = 0;
        EXPECT_TRUE(sweep.program(image, {0, end})) << "write of what changed";
        EXPECT_GT(s.engine.SkippedLocations, 0) << "nothing was left alone";
        EXPECT_GE(int64_t{end} + 1 - s.engine.SkippedLocations, static_cast<int64_t>(held.differing));
        s.engine.Held.clear();
        EXPECT_EQ(sweep.readBackDifferences({changed, last.front()}), 0u) << "write of what changed";
    }

    if (row.EraseBut) sweep.erase();
}

std::vector<const DeviceRow*> Devices() {
    std::vector<const DeviceRow*> rows;
    for (const DeviceRow& row : catalogue::DeviceList)
        if (row.isDevice()) rows.push_back(&row);
    return rows;
}

class CatalogueSweep : public testing::TestWithParam<const DeviceRow*> {};

TEST_P(CatalogueSweep, EveryImageShapeReadsBackAndTheIdAndEraseHold) { SweepDevice(*GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryDevice, CatalogueSweep, testing::ValuesIn(Devices()), [](const auto& info) {
    return "Device" + std::to_string(info.param->DeviceNumber);
});

}  // namespace
