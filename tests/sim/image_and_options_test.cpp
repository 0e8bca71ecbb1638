// The simulator's options and its image file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "sim/config.h"
#include "sim/onewire_ds250x.h"
#include "sim/simulator.h"

namespace {

namespace fs = std::filesystem;

// Fixture giving each test its own empty folder under the system temp directory, with the image
// path pointed at chip.bin inside it, so tests never see each other's images; TearDown deletes the
// folder again.
class ImageFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, and any folder left by an earlier run that
        // stopped before TearDown is cleared first, so every test starts with no image file.
        dir = fs::temp_directory_path() /
              ("sim_image_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        config.imagePath = (dir / "chip.bin").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Records a non-fatal failure carrying the error text when the simulator cannot be made, and
    // still returns the null pointer, so later steps in the test that dereference it will crash
    // rather than skip.
    std::unique_ptr<sim::Simulator> open() {
        std::string error;
        auto s = sim::MakeSimulator(config, &error);
        EXPECT_TRUE(s) << error;
        return s;
    }

    fs::path dir;
    sim::Config config;
};

// With the default config a missing image is created at 0x8000 (32768) bytes, every byte 0xFF, the
// value of erased cells.
TEST_F(ImageFile, MissingFileIsCreatedBlank) {
    auto s = open();
    ASSERT_TRUE(fs::exists(config.imagePath));
    EXPECT_EQ(fs::file_size(config.imagePath), 0x8000u);
    std::ifstream in(config.imagePath, std::ios::binary);
    // The braced second argument is the default istreambuf_iterator, which is the end-of-stream
    // mark, so the whole file is read.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) == 0xFF; }));
}

// Changes are written when the simulator is destroyed, and also by an explicit save(), which
// returns std::nullopt on success and the error text otherwise.
TEST_F(ImageFile, ContentsSurviveSaveAndLoad) {
    {
        auto s = open();
        s->contents()[0x10] = 0x12;
        // 0x7FFF is the last byte of the 0x8000-byte image, so both the start and the very end of
        // the file are checked after reloading.
        s->contents()[0x7FFF] = 0x34;
    }  // saved on destruction
    {
        auto s = open();
        EXPECT_EQ(s->contents()[0x10], 0x12);
        EXPECT_EQ(s->contents()[0x7FFF], 0x34);
        s->contents()[0x10] = 0x56;
        EXPECT_EQ(s->save(), std::nullopt);
        std::ifstream in(config.imagePath, std::ios::binary);
        in.seekg(0x10);
        EXPECT_EQ(in.get(), 0x56);
    }
    // Nothing but the image is left behind (the temporary file was renamed over it).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A 100-byte file where a 0x8000-byte image is expected makes MakeSimulator return null with the
// size in its message, and the file keeps its 100 bytes rather than being blanked.
TEST_F(ImageFile, FileOfAnotherSizeIsRefusedAndKept) {
    { std::ofstream(config.imagePath, std::ios::binary) << std::string(100, 'x'); }
    std::string error;
    EXPECT_EQ(sim::MakeSimulator(config, &error), nullptr);
    EXPECT_NE(error.find("100 bytes"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(config.imagePath), 100u);
}

TEST_F(ImageFile, ALinkStaysALinkAndItsTargetIsWritten) {
    // A dangling link is created blank through the link; later saves replace the target.
    const fs::path target = dir / "store" / "chip-target.bin";
    fs::create_directories(target.parent_path());
    // The relative target is resolved from the link's own folder, so "store/chip-target.bin" means
    // dir/store/chip-target.bin, which does not exist yet.
    fs::create_symlink("store/chip-target.bin", config.imagePath);
    {
        auto s = open();
        ASSERT_TRUE(fs::is_regular_file(target));
        s->contents()[3] = 0x42;
        EXPECT_EQ(s->save(), std::nullopt);
    }
    // symlink_status looks at the link itself rather than following it, so this fails if a save
    // replaced the link with a regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(config.imagePath)));
    std::ifstream in(target, std::ios::binary);
    in.seekg(3);
    EXPECT_EQ(in.get(), 0x42);
}

// Each case expects the message to contain "<path> is <kind>", e.g. "/dev/zero is a device", and
// the FIFO must still be a FIFO afterwards.
TEST_F(ImageFile, WhatIsNotARegularFileIsRefusedWithoutWaitingOnIt) {
    const fs::path fifo = dir / "chip.fifo";
    // mkfifo returns 0 on success; 0600 gives only the owner read and write.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {fifo.string(), "a FIFO"}, {dir.string(), "a folder"}, {"/dev/zero", "a device"}};
    for (const auto& [path, kind] : cases) {
        config.imagePath = path;
        std::string error;
        EXPECT_EQ(sim::MakeSimulator(config, &error), nullptr) << path;  // a FIFO would block here
        EXPECT_NE(error.find(path + " is " + kind), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_fifo(fifo)) << "left as it was";
}

// After a save fails, unsaved() stays true, so the change is kept in memory; once the folder
// exists again the next save writes the whole 0x8000-byte image, not just the changed byte.
TEST_F(ImageFile, AFailedSaveIsReportedWithThePathAndTriedAgain) {
    auto s = open();
    s->contents()[0] = 0x00;
    // The folder goes away (as root, a read-only folder would still be written).
    fs::remove_all(dir);
    const auto error = s->save();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(config.imagePath), std::string::npos) << *error;
    EXPECT_TRUE(s->unsaved());
    fs::create_directories(dir);
    EXPECT_EQ(s->save(), std::nullopt) << "the change is still pending and now written";
    EXPECT_FALSE(s->unsaved());
    EXPECT_EQ(fs::file_size(config.imagePath), 0x8000u);
}

// ParseOption returns std::nullopt on success and accepts an option name with or without the
// leading "--". Each --sim-fault is appended to c.faults in order. A start of "59.5" splits into
// 59 seconds and 500 milliseconds, and revision "ii" clears revisionIIA.
TEST(Options, AcceptTheSharedSimulatorOptions) {
    sim::Config c;
    EXPECT_EQ(sim::ParseOption(c, "--sim-part", "cy27c256"), std::nullopt);
    EXPECT_EQ(sim::ParseOption(c, "sim-image", "/tmp/x.bin"), std::nullopt);
    EXPECT_EQ(sim::ParseOption(c, "--sim-base", "0x3BC"), std::nullopt);
    EXPECT_EQ(sim::ParseOption(c, "--sim-revision", "ii"), std::nullopt);
    EXPECT_EQ(sim::ParseOption(c, "--sim-fault", "weak=10,stuck=20:80"), std::nullopt);
    EXPECT_EQ(sim::ParseOption(c, "--sim-fault", "backwards"), std::nullopt);
    EXPECT_EQ(sim::ParseOption(c, "--sim-start", "59.5"), std::nullopt);
    EXPECT_EQ(c.part, "cy27c256");
    EXPECT_EQ(c.imagePath, "/tmp/x.bin");
    EXPECT_EQ(c.base, 0x3BC);
    EXPECT_FALSE(c.revisionIIA);
    EXPECT_EQ(c.faults, (std::vector<std::string>{"weak=10,stuck=20:80", "backwards"}));
    EXPECT_EQ(c.clock.start.second, 59);
    EXPECT_EQ(c.clock.start.millisecond, 500);
}

// Each case gets a fresh Config, so an earlier failure cannot change a later result. Every error
// must contain the option name. Unknown names such as --sim-colour are refused the same way as bad
// values.
TEST(Options, RejectBadValuesWithAReason) {
    const std::pair<const char*, const char*> bad[] = {
        {"--sim-part", "27C999"},        {"--sim-base", "xyz"},           {"--sim-base", "FFFF"},
        {"--sim-revision", "III"},       {"--sim-fault", "melted"},       {"--sim-fault", "stuck=10"},
        {"--sim-fault", "stuck=10:100"}, {"--sim-fault", "dead=zz"},      {"--sim-fault", "weak=10:1"},
        {"--sim-start", "60"},           {"--sim-program-us", "0"},       {"--sim-timing", "strict"},
        {"--sim-colour", "red"},         {"--sim-port", "usb"},           {"--sim-part", "DS2502,27C256"},
        {"--sim-part", "DS2502,"},       {"--sim-part", "DS2502,DS9999"},
    };
    for (auto [name, value] : bad) {
        sim::Config c;
        const auto error = sim::ParseOption(c, name, value);
        ASSERT_TRUE(error) << name << " " << value;
        EXPECT_NE(error->find(name), std::string::npos) << *error;
    }
}

// Several 1-Wire parts on one line: each keeps its own image file beside --sim-image's, and
// counts its serial number on from the first part's.
TEST(Options, PartsOnOneLineEachKeepTheirOwnImage) {
    // Index 1 keeps the path unchanged. Other indices put "-N" before the extension, or at the end
    // when there is none: ("/a/chip.bin", 3) gives "/a/chip-3.bin", and ("chip", 2) gives
    // "chip-2".
    EXPECT_EQ(sim::LinePartImage("/a/chip.bin", 1), "/a/chip.bin");
    EXPECT_EQ(sim::LinePartImage("/a/chip.bin", 3), "/a/chip-3.bin");
    EXPECT_EQ(sim::LinePartImage("chip", 2), "chip-2");
    // The process id in the name keeps test runs that happen at the same time from sharing the
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("quarn-line-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    sim::Config c;
    // A comma-separated list puts several parts on the line. The first becomes part(); linePart(1)
    // is the second, and its image uses index 2, so it is line-2.bin. linePart(2) is null because
    // there is no third part.
    ASSERT_EQ(sim::ParseOption(c, "--sim-part", "ds2502,DS2505"), std::nullopt);
    c.imagePath = (dir / "line.bin").string();
    {
        std::string error;
        auto s = sim::MakeSimulator(c, &error);
        ASSERT_TRUE(s) << error;
        ASSERT_NE(s->linePart(1), nullptr);
        EXPECT_EQ(s->linePart(1)->name(), "DS2505");
        EXPECT_EQ(s->linePart(2), nullptr);
        // The casts rely on both parts being Ds250x models; the two ROMs must differ, and the
        // second serial is the first plus one.
        const auto& first = static_cast<sim::Ds250x*>(s->part())->rom();
        const auto& second = static_cast<sim::Ds250x*>(s->linePart(1))->rom();
        EXPECT_EQ(static_cast<sim::Ds250x*>(s->linePart(1))->serial(),
                  static_cast<sim::Ds250x*>(s->part())->serial() + 1);
        EXPECT_NE(first, second);
        s->linePart(1)->contents()[5] = 0x12;
        EXPECT_EQ(s->save(), std::nullopt);
    }
    // The first part's image keeps its own 128-byte size, and the byte written through linePart(1)
    // lands at offset 5 of line-2.bin.
    EXPECT_EQ(fs::file_size(dir / "line.bin"), 128u);
    std::ifstream in(dir / "line-2.bin", std::ios::binary);
    in.seekg(5);
    EXPECT_EQ(in.get(), 0x12);
    fs::remove_all(dir);
}

// Every listed name must appear, and the set-versus-vector size check proves that no name is
// listed twice. Parsing also accepts lowercase spellings and other aliases not in the list, e.g.
// "27V010".
TEST(Options, PartNamesAreTheCatalogueNamesAndLookUpIgnoresCase) {
    const auto names = sim::PartNames();
    for (const char* n :
         {"2716", "CY7C291", "27C256", "CY27C256", "NMC27C256", "87C257", "27513", "27C011", "27C100",
          "27C4001", "27C801", "27C210", "27C4096", "27C400", "27C322", "27SF256", "27E010"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    sim::Config c;
    for (const char* alias : {"27c4001", "27V010", "NMC27256", "27C100 Intel"})
        EXPECT_EQ(sim::ParseOption(c, "--sim-part", alias), std::nullopt) << alias;
}

// Faults are checked against the chosen part only when the simulator is built: "dead=800" on a
// 2716 fails with "dead" in the message, and "backwards", which ParseOption accepted, is refused
// for a 27C400.
TEST(Options, FaultsOutsideThePartAreRefused) {
    sim::Config c;
    c.part = "2716";
    c.faults = {"dead=800"};
    std::string error;
    EXPECT_EQ(sim::MakeSimulator(c, &error), nullptr);
    EXPECT_NE(error.find("dead"), std::string::npos) << error;
    c.part = "27C400";
    c.faults = {"backwards"};
    EXPECT_EQ(sim::MakeSimulator(c, &error), nullptr);
}

}  // namespace
