/*
 * Maps a voltage code to the Latch2/Latch3 pair and caption that stand for it. The row comes from
 * one of two code-keyed tables, chosen by program variant. ApplyVpp first resets to the defaults
 * and then lays a found row over them. It updates the caption and puts Latch3 then Latch2 on the
 * bus only when a programmer was found. CycleVpp steps the code and reapplies. The test panel has
 * its own four-row table, indexed by step, and masks Latch2 on output.
 */
#include "engine/voltage.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// Used when a code has no row, as for code 7 in both tables. In quarnbatch code 11 gets 0x3F/0x30
// from these, the same as quarndesk's row 11, but its caption is left as it was.
constexpr uint8_t DefaultLatch2 = 0x3F;
constexpr uint8_t DefaultLatch3 = 0x30;

// quarndesk. Codes 4, 5 and 11 put out the same values; 3 and 6 share values and caption.
constexpr std::array DeskVpp{
    VppRow{1, 0x0F, 0xB0, "Vpp = 25"},    VppRow{2, 0x1F, 0xB0, "Vpp = 21"},
    VppRow{3, 0xBF, 0xB0, "Vpp = 12.75"}, VppRow{4, 0x3F, 0x30, "Vpp = 12"},
    VppRow{5, 0x3F, 0x30, "Vpp = 5"},     VppRow{6, 0xBF, 0xB0, "Vpp = 12.75"},
    VppRow{8, 0xBF, 0x30, "Vpp = 12"},    VppRow{9, 0x3F, 0x20, "Vpp = 12/3"},
    VppRow{10, 0x3F, 0x00, "Vpp = 3"},    VppRow{11, 0x3F, 0x30, "Vpp = 12"},
};

// quarnbatch knows codes up to 10 only and names the 12.75 V codes "12.5".
constexpr std::array BatchVpp{
    VppRow{1, 0x0F, 0xB0, "Vpp = 25"},   VppRow{2, 0x1F, 0xB0, "Vpp = 21"},
    VppRow{3, 0xBF, 0xB0, "Vpp = 12.5"}, VppRow{4, 0x3F, 0x30, "Vpp = 12"},
    VppRow{5, 0x3F, 0x30, "Vpp = 5"},    VppRow{6, 0xBF, 0xB0, "Vpp = 12.5"},
    VppRow{8, 0xBF, 0x30, "Vpp = 12"},   VppRow{9, 0x3F, 0x20, "Vpp = 12/3"},
    VppRow{10, 0x3F, 0x00, "Vpp = 3"},
};

// The test panel's steps 1..4, in step order.
struct TestVppRow {
    // The row has no code; its position in TestVpp is the step number minus one.
    uint8_t latch2;
    uint8_t latch3;
    std::string_view caption;
};
// clang-format off
constexpr std::array TestVpp{
    TestVppRow{0x0F, 0xB0, "Vpp = 25"},
    TestVppRow{0x1F, 0xB0, "Vpp = 21"},
    TestVppRow{0xBF, 0xB0, "Vpp = 12.5"},
    TestVppRow{0xBF, 0x30, "Vpp = 12"},
};
// clang-format on
// Latch2 takes the step's value with bits 0 and 2 cleared.
constexpr uint8_t TestLatch2Mask = 0xFA;

}  // namespace

// A linear search that returns the first matching row; each code appears at most once in either
// table.
std::optional<VppRow> FindVppRow(qlink::Variant variant, int code) {
    auto find = [code](const auto& table) -> std::optional<VppRow> {
        for (const auto& row : table)
            if (row.code == code) return row;
        return std::nullopt;
    };
    return variant == qlink::Variant::Batch ? find(BatchVpp) : find(DeskVpp);
}

void ApplyVpp(Session& session) {
    auto& e = session.engine;
    // Resetting first keeps a code without a row from inheriting the previous code's latch values.
    e.VppLatch2 = DefaultLatch2;
    e.VppLatch3 = DefaultLatch3;
    if (auto row = FindVppRow(session.variant(), session.device.VppCode)) {
        e.VppLatch2 = row->latch2;
        e.VppLatch3 = row->latch3;
        session.device.VppCaption = std::string(row->caption);
        session.window().setCaption(platform::Control::VppButton, row->caption);
    }
    // With no programmer found, the engine's values still change but nothing reaches the port.
    if (session.link.ProgrammerFound > 0) {
        qlink::PutLatch(session.link, qlink::Latch::Latch3, static_cast<uint32_t>(e.VppLatch3));
        qlink::PutLatch(session.link, qlink::Latch::Latch2, static_cast<uint32_t>(e.VppLatch2));
    }
}

// Codes outside 1..3, including 0 and 4..11, stay unchanged, yet ApplyVpp still runs and puts the
// latches out again.
void CycleVpp(Session& session) {
    int& code = session.device.VppCode;
    if (code == 1 || code == 2)
        ++code;
    else if (code == 3)
        code = 1;
    ApplyVpp(session);
}

// step % 4 + 1: 4 gives 1 and 0 gives 1. A negative step such as -1 gives 0, which ApplyTestVpp
// clamps to step 1.
int NextTestVppStep(int step) { return step % static_cast<int>(TestVpp.size()) + 1; }

std::string_view ApplyTestVpp(Session& session, int step) {
    // Out-of-range steps fall on the nearest row: 0 uses row 0, and 9 uses row 3.
    const int index = std::clamp(step, 1, static_cast<int>(TestVpp.size())) - 1;
    const TestVppRow& row = TestVpp[static_cast<size_t>(index)];
    auto& e = session.engine;
    e.VppLatch2 = row.latch2;
    e.VppLatch3 = row.latch3;
    if (session.link.ProgrammerFound > 0) {
        qlink::PutLatch(session.link, qlink::Latch::Latch3, row.latch3);
        // Only the bus value is masked. For step 3, VppLatch2 keeps 0xBF while 0xBA is put out;
        // for step 1, 0x0F goes out as 0x0A.
        qlink::PutLatch(session.link, qlink::Latch::Latch2, row.latch2 & TestLatch2Mask);
    }
    return row.caption;
}

}  // namespace engine
