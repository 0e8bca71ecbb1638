/*
 * Tests engine::ApplyVpp and engine::CycleVpp. ApplyVpp turns device.VppCode into a Latch3 and a
 * Latch2 value and stores them as VppLatch3 and VppLatch2. When a programmer is present it also
 * writes them to the port, Latch3 first. For codes it names it sets both the Vpp button caption
 * and device.VppCaption. CycleVpp moves the code around 1, 2, 3 and writes the two latches each
 * time.
 */
#include "engine/voltage.h"

#include "engine_fixture.h"

namespace engine_tests {
namespace {

using platform::Control;

struct VppCase {
    qlink::Variant variant;
    int code;
    Trace latches;        // Latch3 then Latch2
    const char* caption;  // nullptr: left as it was
};

// Codes 0 and 7 on Desk fall back to L3=30, L2=3F with no caption. On Batch, codes 3 and 6 read
// "Vpp = 12.5" instead of 12.75, and code 11 sets no caption.
const VppCase vppCases[] = {
    {qlink::Variant::Desk, 1, {"L3=B0", "L2=0F"}, "Vpp = 25"},
    {qlink::Variant::Desk, 2, {"L3=B0", "L2=1F"}, "Vpp = 21"},
    {qlink::Variant::Desk, 3, {"L3=B0", "L2=BF"}, "Vpp = 12.75"},
    {qlink::Variant::Desk, 4, {"L3=30", "L2=3F"}, "Vpp = 12"},
    {qlink::Variant::Desk, 5, {"L3=30", "L2=3F"}, "Vpp = 5"},
    {qlink::Variant::Desk, 6, {"L3=B0", "L2=BF"}, "Vpp = 12.75"},
    {qlink::Variant::Desk, 7, {"L3=30", "L2=3F"}, nullptr},
    {qlink::Variant::Desk, 8, {"L3=30", "L2=BF"}, "Vpp = 12"},
    {qlink::Variant::Desk, 9, {"L3=20", "L2=3F"}, "Vpp = 12/3"},
    {qlink::Variant::Desk, 10, {"L3=00", "L2=3F"}, "Vpp = 3"},
    {qlink::Variant::Desk, 11, {"L3=30", "L2=3F"}, "Vpp = 12"},
    {qlink::Variant::Desk, 0, {"L3=30", "L2=3F"}, nullptr},
    {qlink::Variant::Batch, 1, {"L3=B0", "L2=0F"}, "Vpp = 25"},
    {qlink::Variant::Batch, 3, {"L3=B0", "L2=BF"}, "Vpp = 12.5"},
    {qlink::Variant::Batch, 6, {"L3=B0", "L2=BF"}, "Vpp = 12.5"},
    {qlink::Variant::Batch, 8, {"L3=30", "L2=BF"}, "Vpp = 12"},
    {qlink::Variant::Batch, 10, {"L3=00", "L2=3F"}, "Vpp = 3"},
    {qlink::Variant::Batch, 11, {"L3=30", "L2=3F"}, nullptr},
};

// "before" is planted both in the window and in device.VppCaption, so a code that sets no caption
// must leave both unchanged.
TEST(ApplyVpp, PutsOutEachCodesLatchValuesAndCaption) {
    for (const auto& c : vppCases) {
        SessionHarness h(c.variant);
        h.window.setCaption(Control::VppButton, "before");
        h.session.device.VppCaption = "before";
        h.session.device.VppCode = c.code;
        engine::ApplyVpp(h.session);
        SCOPED_TRACE("code " + std::to_string(c.code));
        EXPECT_EQ(h.writesSince(0), c.latches);
        const std::string expected = c.caption ? c.caption : "before";
        EXPECT_EQ(h.window.caption(Control::VppButton), expected);
        EXPECT_EQ(h.session.device.VppCaption, expected);
    }
}

// With ProgrammerFound set to NotFound the port log stays empty. The latch values are still stored
// and the caption is still set.
TEST(ApplyVpp, WithoutProgrammerOnlySetsValuesAndCaption) {
    SessionHarness h;
    h.session.link.ProgrammerFound = qlink::NotFound;
    h.session.device.VppCode = 1;
    engine::ApplyVpp(h.session);
    EXPECT_TRUE(h.port.log.empty());
    EXPECT_EQ(h.session.engine.VppLatch2, 0x0F);
    EXPECT_EQ(h.session.engine.VppLatch3, 0xB0);
    EXPECT_EQ(h.window.caption(Control::VppButton), "Vpp = 25");
}

// Code 2 shows "Vpp = 21" and L2=1F. Code 7 then resets both latch values to 0x30/0x3F but sets no
// caption, so "Vpp = 21" stays on the button.
TEST(ApplyVpp, UnknownCodeRestoresDefaultsAfterAnEarlierCode) {
    SessionHarness h;
    h.session.device.VppCode = 2;
    engine::ApplyVpp(h.session);
    h.session.device.VppCode = 7;
    engine::ApplyVpp(h.session);
    EXPECT_EQ(h.session.engine.VppLatch2, 0x3F);
    EXPECT_EQ(h.session.engine.VppLatch3, 0x30);
    EXPECT_EQ(h.window.caption(Control::VppButton), "Vpp = 21");
}

// Each run uses a fresh harness, so the two writes counted come only from CycleVpp. Codes 4 and 11
// keep their value but still write Latch3 and Latch2.
TEST(CycleVpp, StepsOneTwoThreeAndLeavesOtherCodes) {
    const std::pair<int, int> steps[] = {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {11, 11}};
    for (auto [from, to] : steps) {
        SessionHarness h;
        h.session.device.VppCode = from;
        engine::CycleVpp(h.session);
        EXPECT_EQ(h.session.device.VppCode, to) << "from " << from;
        EXPECT_EQ(h.writesSince(0).size(), 2u);
    }
}

}  // namespace
}  // namespace engine_tests
