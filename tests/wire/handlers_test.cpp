// The window-level handlers without widgets: start-up, device type, the buffer's files, fill
// and checksum, and closing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "wire/ds250x_commands.h"
#include "wire/wire_frame.h"
#include "wire_rig.h"

namespace {

namespace fs = std::filesystem;
using platform::Control;
using wire_test::SimRig;

// A scratch folder under the system temp directory. Its name joins the process id with a counter
// shared by every instance, so two TempDirs in one run, or test processes running side by side,
// never get the same folder.
class TempDir {
public:
    TempDir()
        : path_(fs::temp_directory_path() /
                ("quarnwire-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        fs::create_directories(path_);
    }
    // remove_all deletes recursively, so the files a test writes inside, such as big.bin or
    // part.bin, go with the folder.
    ~TempDir() { fs::remove_all(path_); }
    // Only joins a name to the folder's path, so dir / "big.bin" reads as a path; the file is
    // neither created nor checked.
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// Opens the file in binary mode and truncates any earlier contents; an empty vector leaves an
// empty file.
void writeFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file as raw bytes; the iterator pair copies until end of stream.
std::vector<uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WireHandlers, StartUpFindsTheProgrammerAndLeavesTheWiringShownWithoutABox) {
    SimRig rig("DS2502");
    // Probing is the state the link holds once the programmer has answered at a port, here the
    // first LPT base, 0x378.
    EXPECT_EQ(rig.link.ProgrammerFound, qlink::Probing);
    EXPECT_EQ(rig.link.PortBase, 0x378);
    EXPECT_EQ(rig.view.shared.statusHistory.front(), "The Quarnel was Found at 0378");
    EXPECT_TRUE(rig.view.shared.boxes.empty());
    EXPECT_EQ(rig.view.wiring, (std::vector<bool>{true}));
    EXPECT_TRUE(rig.view.groups[wire::ButtonGroup::DeviceCommands]);
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Lime);
    // The 1-Wire idle state after the frame: the safe state holds the line low.
    EXPECT_EQ(rig.programmer.circuit().latch(sim::L1), 0x62);
}

// The rig is built by hand rather than with SimRig so the programmer can be unpowered before
// Startup runs, leaving no port where it answers.
TEST(WireHandlers, WithoutAProgrammerOnlyTheBufferCommandsAreUsable) {
    sim::VirtualClock clock;
    sim::Programmer programmer(clock, 0x378);
    programmer.setPowered(false);
    wire_test::WireRecorder view;
    platform::NullPriority priority;
    qlink::Link link(programmer, clock, view, priority, qlink::Variant::Wire);
    image::Image image(image::WireBufferSize);
    wire::WireSession session(link, image, view);
    wire::FormCreate(session);
    wire::Startup(session);
    EXPECT_EQ(link.ProgrammerFound, qlink::NotFound);
    EXPECT_EQ(view.shared.boxes.front().text,
              "The Quarnel Can Not\nBe Found On LPT1, LPT2 or LPT3.\n\n..Make Sure Your Power Pack is "
              "Plugged In..");
    EXPECT_FALSE(view.groups[wire::ButtonGroup::DeviceCommands]);
    EXPECT_FALSE(view.groups[wire::ButtonGroup::Quit]);
    EXPECT_TRUE(view.groups[wire::ButtonGroup::BufferCommands]);

    // A click on the status line searches again; with the power pack plugged in it is found.
    programmer.setPowered(true);
    // Repeats the search, so a programmer powered after start-up is found without restarting.
    wire::StatusLineClick(session);
    EXPECT_EQ(link.ProgrammerFound, qlink::Probing);
    EXPECT_TRUE(view.groups[wire::ButtonGroup::DeviceCommands]);
}

TEST(WireHandlers, DeviceTypeSetsTheLayoutAndTheCaptions) {
    SimRig rig("DS2502");
    EXPECT_EQ(rig.view.shared.caption(Control::DeviceEndButton), "Device End=007F");
    wire::DeviceClick(rig.session);
    EXPECT_TRUE(rig.view.typeList);
    // Row 2 of the type list is the DS2506. It takes the DS2505's kind, and its 8 KiB end, 0x1FFF,
    // replaces the DS2502's 0x007F in both the image and the caption.
    wire::DeviceTypeClick(rig.session, 2);
    EXPECT_FALSE(rig.view.typeList);
    EXPECT_EQ(rig.view.shared.caption(Control::DeviceButton), "DS2506");
    EXPECT_EQ(rig.view.shared.caption(Control::DeviceEndButton), "Device End=1FFF");
    EXPECT_EQ(rig.image.DeviceEnd, 0x1FFF);
    EXPECT_EQ(rig.session.state.BufferTop, 0x2207);
    EXPECT_EQ(rig.session.state.DeviceKind, wire::KindDs2505);
    EXPECT_EQ(wire::EditorEnd(rig.session), 0x2207);
}

TEST(WireHandlers, ChecksumAddsTheDataMemoryOnly) {
    SimRig rig("DS2502");
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x01);
    wire::ChecksumClick(rig.session);
    // With every byte 01, the sum covers only the DS2502's 0x80 data bytes: 0x80 × 0x01 = 0x0080.
    // It would be far larger if the whole 16 KiB buffer were counted.
    EXPECT_EQ(rig.view.shared.caption(Control::ChecksumButton), "CheckSum=0080");
    wire::FillClick(rig.session);
    wire::FillWith(rig.session, 0xFF);
    // Fill sets the whole buffer to FF, but the checksum still counts 0x80 bytes: 0x80 × 0xFF =
    // 0x7F80.
    EXPECT_EQ(rig.view.shared.caption(Control::ChecksumButton), "CheckSum=7F80");
    EXPECT_EQ(rig.image.Buffer[0x3FFF], 0xFF);  // the whole 16 KiB
}

TEST(WireHandlers, ALoadReadsAtMostTheBufferAndSaysWhatItLeftOut) {
    SimRig rig("DS2502");
    TempDir dir;
    std::vector<uint8_t> big(image::WireBufferSize + 100);
    // Bytes of i*7 wrap every 256, so a byte shifted or lost in the load breaks the comparison
    // below.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    writeFile(dir / "big.bin", big);
    const auto outcome = wire::LoadClick(rig.session, dir / "big.bin");
    EXPECT_EQ(outcome.bytesStored, image::WireBufferSize);
    EXPECT_EQ(outcome.bytesDropped, 100u);
    EXPECT_TRUE(std::equal(rig.image.Buffer.begin(), rig.image.Buffer.end(), big.begin()));
    EXPECT_EQ(rig.image.Buffer.size(), image::WireBufferSize);
    ASSERT_FALSE(rig.view.shared.boxes.empty());
    // The message names how many bytes were left out, here the 100 beyond WireBufferSize.
    EXPECT_NE(rig.view.shared.boxes.back().text.find("100 bytes"), std::string::npos);
    EXPECT_EQ(rig.view.texts[wire::WireText::MoveLine],
              "Last File Loaded in Buffer=" + (dir / "big.bin").string());
}

TEST(WireHandlers, AFailedLoadChangesNothingAndSaysSo) {
    SimRig rig("DS2502");
    TempDir dir;
    std::fill(rig.image.Buffer.begin(), rig.image.Buffer.end(), 0x5A);
    rig.view.texts[wire::WireText::MoveLine] = "before";
    // The file does not exist, so the buffer's 5A fill, the MoveLine text and the message all show
    // whether anything changed.
    wire::LoadClick(rig.session, dir / "missing.bin");
    EXPECT_EQ(rig.view.shared.boxes.back().text, "Error... File was Not Loaded In Buffer...");
    EXPECT_EQ(rig.image.Buffer, std::vector<uint8_t>(image::WireBufferSize, 0x5A));
    EXPECT_EQ(rig.view.texts[wire::WireText::MoveLine], "before");
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
}

TEST(WireHandlers, SaveWritesTheDataMemoryOnlyAndAFailedSaveKeepsThePreviousFile) {
    SimRig rig("DS2502");
    TempDir dir;
    for (size_t i = 0; i < rig.image.Buffer.size(); ++i) rig.image.Buffer[i] = static_cast<uint8_t>(i);
    // The status bytes are written past the data memory. A saved file of exactly 0x80 bytes
    // therefore shows that the save stops at DeviceEnd.
    wire::StatusClick(rig.session);  // status bytes land after the data memory
    const auto saved = wire::SaveClick(rig.session, dir / "part.bin");
    EXPECT_TRUE(saved.saved);
    const auto bytes = readFile(dir / "part.bin");
    ASSERT_EQ(bytes.size(), 0x80u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), rig.image.Buffer.begin()));

    // A save into a folder that is not there: a message, the previous file untouched.
    writeFile(dir / "keep.bin", {1, 2, 3});
    // The parent folder is missing, so the file cannot be opened; the same-named file one folder
    // up must keep its three bytes.
    const auto failed = wire::SaveClick(rig.session, dir / "no-such-folder" / "keep.bin");
    EXPECT_FALSE(failed.saved);
    EXPECT_NE(rig.view.shared.boxes.back().text.find("Not Saved"), std::string::npos);
    EXPECT_EQ(readFile(dir / "keep.bin"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(rig.view.colour, wire::StatusColour::Red);
}

TEST(WireHandlers, ClosingReleasesThePortOnceAndStopsAllTraffic) {
    SimRig rig("DS2502");
    wire::CloseWindow(rig.session);
    EXPECT_TRUE(rig.link.PortClosed);
    // L3 at 00 is the release written on close; the check after BlankCheckClick shows that a later
    // command writes nothing to it.
    EXPECT_EQ(rig.programmer.circuit().latch(sim::L3), 0x00);  // the quarnwire release
    wire::BlankCheckClick(rig.session);                        // nothing reaches the port any more
    EXPECT_EQ(rig.programmer.circuit().latch(sim::L3), 0x00);
}

TEST(WireHandlers, ReactivationForgetsTheCalibration) {
    SimRig rig("DS2502");
    wire::BlankCheckClick(rig.session);
    // The blank check calibrates first; against SimRig's clock the calibration gives 1000 reads
    // per millisecond.
    EXPECT_EQ(rig.session.state.WireTimer, 1000);
    wire::Reactivated(rig.session);
    // Reactivation returns the timer to 0, the value it holds before any calibration has
    // succeeded.
    EXPECT_EQ(rig.session.state.WireTimer, 0);
}

}  // namespace
