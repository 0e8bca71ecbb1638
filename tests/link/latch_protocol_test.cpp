// Exact register sequences of the latch protocol, written out by hand from the protocol.

#include <gtest/gtest.h>

#include "link/link.h"
#include "support/fake_clock.h"
#include "support/recorder_window.h"
#include "support/recording_port.h"

using namespace qlink;
using testing_support::FakeClock;
using testing_support::RecorderWindow;
using testing_support::RecordingPort;
using Lines = std::vector<std::string>;

namespace {

// Wires a Link to a recording port, a fake clock and a recorder window so each test can compare
// the exact port log. Desk is the variant unless another is passed.
struct LinkFixture {
    explicit LinkFixture(Variant variant = Variant::Desk) : link(port, clock, window, priority, variant) {
        // Every expected "out" and "in" string names these addresses, and PortBase and DataPort
        // share 0x378.
        link.PortBase = link.DataPort = 0x378;
        link.StatusPort = 0x379;
        link.ControlPort = 0x37A;
    }
    RecordingPort port;
    FakeClock clock;
    RecorderWindow window;
    platform::NullPriority priority;
    Link link;
};

}  // namespace

TEST(LatchProtocol, WriteLatchSendsDataThenCodeStrobeAndRestsAtZero) {
    LinkFixture desk;
    PutLatch(desk.link, Latch::Latch11, 0xA5);
    // For Desk the data byte goes out first. The control port then takes one value for three
    // writes and a second for three, takes the first once more and rests at 00, nine writes in
    // all.
    EXPECT_EQ(desk.port.lines(),
              (Lines{"out 0378 A5", "out 037A 0B", "out 037A 0B", "out 037A 0B", "out 037A 0F", "out 037A 0F",
                     "out 037A 0F", "out 037A 0B", "out 037A 00"}));

    LinkFixture wire(Variant::Wire);
    // The wire variant follows the same shape with shorter holds: the first control value once,
    // the second three times, the first again, then 00, seven writes in all.
    PutLatch(wire.link, Latch::Latch1, 0x72);
    EXPECT_EQ(wire.port.lines(), (Lines{"out 0378 72", "out 037A 01", "out 037A 05", "out 037A 05",
                                        "out 037A 05", "out 037A 01", "out 037A 00"}));
}

TEST(LatchProtocol, ReadStatusByteTakesTwoNibblesWithBitSevenInverted) {
    LinkFixture desk;
    // Only the last of each four status reads carries data. The three zeros ahead of 0x78 and of
    // 0xF8 are read and discarded, so the result shows the earlier reads are not used.
    desk.port.queue(0x379, {0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00, 0xF8});
    ReadStatusByte(desk.link);
    // The upper four bits of each kept read, with bit seven flipped, form one nibble. 0x78 gives F
    // as the high half and 0xF8 gives 7 as the low half, so 0xF7.
    EXPECT_EQ(desk.link.ReadByte, 0xF7);
    EXPECT_EQ(desk.port.lines(),
              (Lines{"out 037A 00", "out 037A 00", "out 037A 00", "out 037A 00", "in 0379 00", "in 0379 00",
                     "in 0379 00", "in 0379 78", "out 037A 04", "out 037A 04", "out 037A 04", "out 037A 04",
                     "in 0379 00", "in 0379 00", "in 0379 00", "in 0379 F8", "out 037A 00"}));

    LinkFixture wire(Variant::Wire);
    // The wire variant reads each nibble once, so its queue needs only the two kept values, and
    // its control holds drop from four writes to three.
    wire.port.queue(0x379, {0x78, 0xF8});
    ReadStatusByte(wire.link);
    EXPECT_EQ(wire.link.ReadByte, 0xF7);
    EXPECT_EQ(wire.port.lines(),
              (Lines{"out 037A 00", "out 037A 00", "out 037A 00", "in 0379 78", "out 037A 04", "out 037A 04",
                     "out 037A 04", "in 0379 F8", "out 037A 00"}));
}

TEST(LatchProtocol, CountedWaitsReadTheControlPortExactly) {
    struct Case {
        uint16_t multiplier, unit;
        size_t reads;
    };
    // Reads equal multiplier times unit: 4 x 25 = 100 and 1000 x 100 = 100000. A zero in either
    // factor gives no reads at all.
    for (auto c : {Case{0, 25, 0}, Case{4, 0, 0}, Case{4, 25, 100}, Case{1000, 100, 100000}}) {
        LinkFixture f;
        f.link.DelayMultiplier = c.multiplier;
        f.link.DelayUnit = c.unit;
        WaitDelayUnits(f.link);
        EXPECT_EQ(f.port.reads(0x37A), c.reads) << c.multiplier << " x " << c.unit;
        // The whole log matching the read count shows the wait makes control-port reads and
        // nothing else.
        EXPECT_EQ(f.port.log.size(), c.reads);
    }
    LinkFixture f;
    f.link.PortDelay = 7;
    // PortDelay is itself the number of control-port reads, so 7 gives 7.
    WaitPortDelay(f.link);
    EXPECT_EQ(f.port.reads(0x37A), 7u);
}

TEST(LatchProtocol, WaitMsServicesTheWindowAndWaitsOnTheClock) {
    LinkFixture f;
    WaitMs(f.link, 15);
    EXPECT_EQ(f.clock.waits, (std::vector<uint32_t>{15}));
    // WaitMs services the window at least twice around the single 15 ms clock wait.
    EXPECT_GE(f.window.messagePasses, 2);
    SleepMs(f.link, 300);
    EXPECT_EQ(f.clock.sleeps, (std::vector<uint32_t>{300}));
    // Neither kind of wait touches the port.
    EXPECT_TRUE(f.port.log.empty());
}

TEST(SafeState, WritesTheSafeLatchesAndRestsTheControlPortAtC) {
    LinkFixture desk;
    // The revision chooses which safe bytes are written. The filter below keeps only data-port
    // writes, so their order can be checked on its own.
    desk.link.ProgrammerFound = RevisionII;
    SetSafeState(desk.link);
    const auto writes = desk.port.lines(0, true);
    Lines dataBytes;
    for (const auto& w : writes)
        if (w.rfind("out 0378", 0) == 0) dataBytes.push_back(w);
    EXPECT_EQ(dataBytes, (Lines{"out 0378 3F", "out 0378 62", "out 0378 20", "out 0378 00", "out 0378 10"}));
    // The control port ends at 08 for three writes and then at 0C for three.
    EXPECT_EQ(Lines(writes.end() - 6, writes.end()), (Lines{"out 037A 08", "out 037A 08", "out 037A 08",
                                                            "out 037A 0C", "out 037A 0C", "out 037A 0C"}));

    LinkFixture wire(Variant::Wire);
    wire.link.ProgrammerFound = Probing;
    SetSafeState(wire.link);
    const auto wireWrites = wire.port.lines(0, true);
    // Six latches at the wire variant's seven writes each, plus one write each of 08 and 0C at the
    // end, make 44.
    EXPECT_EQ(wireWrites.size(), 6u * 7 + 2);
    // Index 4*7 is the data write that opens the fifth latch.
    EXPECT_EQ(wireWrites[4 * 7], "out 0378 80");  // Latch3
    EXPECT_EQ(wireWrites[5 * 7], "out 0378 00");  // Latch10
    EXPECT_EQ(Lines(wireWrites.end() - 2, wireWrites.end()), (Lines{"out 037A 08", "out 037A 0C"}));

    LinkFixture none;
    // With ProgrammerFound left as the fixture constructs it, no port access happens.
    SetSafeState(none.link);
    EXPECT_TRUE(none.port.log.empty());
}

TEST(PortAccess, OpenSavesTheExtendedControlAndReleaseRestoresIt) {
    LinkFixture f;
    // The queued 0x35 is what the first open reads from 0x77A and keeps in SavedExtendedControl.
    f.port.queue(0x77A, {0x35});
    ASSERT_TRUE(OpenPort(f.link));
    EXPECT_EQ(f.link.SavedExtendedControl, 0x35);
    ASSERT_TRUE(OpenPort(f.link));  // the second open saves the 0 the first one wrote
    EXPECT_EQ(f.link.SavedExtendedControl, 0x00);
    // The recording port needs no access here, so no enable call is made.
    EXPECT_TRUE(f.port.enabled.empty()) << "no access opening where the backend needs none";

    f.port.clear();
    // Release writes back SavedExtendedControl, which holds 0 after the second open. That is why
    // the control port rests at 08 and then 0C and the log ends with "out 077A 00".
    ReleasePort(f.link);
    const auto writes = f.port.lines();
    EXPECT_EQ(writes.front(), "out 0378 10");
    EXPECT_EQ(Lines(writes.end() - 7, writes.end()),
              (Lines{"out 037A 08", "out 037A 08", "out 037A 08", "out 037A 0C", "out 037A 0C", "out 037A 0C",
                     "out 077A 00"}));
    EXPECT_TRUE(f.port.disabled.empty());
}

TEST(PortAccess, RefusedAccessIsReportedAsErrorAndNotFound) {
    LinkFixture desk;
    desk.port.setNeedsAccess(true);
    // The leading space in this text lets the box read "Error:" followed directly by it.
    desk.port.enableError = " /dev/parport0: Permission denied";
    EXPECT_FALSE(OpenPort(desk.link));
    ASSERT_EQ(desk.window.boxes.size(), 1u);
    EXPECT_EQ(desk.window.boxes[0].text, "Error: /dev/parport0: Permission denied");
    // One enable request covers the range from the data address to the control address.
    EXPECT_EQ(desk.port.enabled, (std::vector<std::pair<uint16_t, uint16_t>>{{0x378, 0x37A}}));

    LinkFixture wire(Variant::Wire);  // quarnwire shows the error and carries on
    wire.port.setNeedsAccess(true);
    wire.port.enableError = " refused";
    // The wire variant still shows one box but returns true.
    EXPECT_TRUE(OpenPort(wire.link));
    EXPECT_EQ(wire.window.boxes.size(), 1u);
}

TEST(PortAccess, ReleaseOfTheWireVariantIsShort) {
    LinkFixture wire(Variant::Wire);
    wire.port.setNeedsAccess(true);
    // The wire release starts with data 00 and rests the control port with single 08 and 0C writes
    // before restoring 0x77A. Because access is needed, one disable is recorded.
    ReleasePort(wire.link);
    const auto writes = wire.port.lines();
    EXPECT_EQ(writes.front(), "out 0378 00");
    EXPECT_EQ(Lines(writes.end() - 3, writes.end()), (Lines{"out 037A 08", "out 037A 0C", "out 077A 00"}));
    EXPECT_EQ(wire.port.disabled.size(), 1u);
}

TEST(PortAccess, NothingTouchesThePortAfterTheFinalRelease) {
    LinkFixture f;
    f.link.ProgrammerFound = RevisionIIA;
    // ClosePort on a found programmer makes the final release, and the log size after it is the
    // baseline.
    ClosePort(f.link);
    const size_t released = f.port.log.size();
    EXPECT_GT(released, 0u);
    PutLatch(f.link, Latch::Latch10, 0x5A);
    ReadStatusByte(f.link);
    f.link.DelayMultiplier = 10;
    f.link.DelayUnit = 10;
    WaitDelayUnits(f.link);
    SetSafeState(f.link);
    // Latch writes, status reads, counted waits and the safe state all leave the log unchanged
    // after that release.
    EXPECT_EQ(f.port.log.size(), released);
}
