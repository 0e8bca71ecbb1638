// Files exchanged with srec_cat (Debian's srecord package): what this suite writes, srec_cat reads
// as the same bytes, and what srec_cat writes loads here as the same bytes.

#include <gtest/gtest.h>

#include <cstdlib>

#include "file_fixture.h"
#include "image/binary_file.h"
#include "image/hex_load.h"
#include "image/hex_save.h"

namespace {

using image::FileType;
using image::FileVariant;
using testing_support::RecorderWindow;
namespace fs = std::filesystem;

// std::system returns 0 only when the shell finds srec_cat; both its outputs are discarded so the
// check prints nothing.
bool haveSrecCat() { return std::system("command -v srec_cat >/dev/null 2>&1") == 0; }

// Sends stderr to /dev/null so srec_cat's complaints stay out of the test log; the result is the
// shell's exit status, 0 on success.
int run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

// Single quotes keep the shell from splitting a temporary path that holds spaces.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class HexInterop : public testing::Test {
protected:
    // Without srec_cat every test in this suite is skipped, not failed.
    void SetUp() override {
        if (!haveSrecCat()) GTEST_SKIP() << "srec_cat is not installed (scripts/setup installs srecord)";
    }
    // Holds the files passed to and from srec_cat; each test gets its own folder.
    file_fixture::TempFolder folder;
};

TEST_F(HexInterop, SrecCatReadsOurFilesAsTheSameBytes) {
    struct Case {
        FileType type;
        const char* format;
        int32_t deviceEnd;
    };
    // Intel across segment and linear records; Motorola S2 over the whole 4 MiB; Tektronix in
    // plain records for a small part and in extended records for a 512 KiB one.
    const Case cases[] = {{FileType::IntelHex, "-intel", 0x2FFFFF},
                          {FileType::MotorolaHex, "-motorola", 0x3FFFFF},
                          {FileType::TektronixHex, "-tektronix", 0x7FF},
                          {FileType::TektronixHex, "-tektronix_extended", 0x7FFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        image::Image img;
        // Seed 21 makes the random contents repeatable from run to run; the whole buffer is
        // filled, but only the part up to deviceEnd is expected back from srec_cat.
        auto bytes = file_fixture::randomBytes(img.size(), 21);
        std::copy(bytes.begin(), bytes.end(), img.Buffer.begin());
        // DeviceEnd bounds what is saved, so srec_cat's binary must be exactly deviceEnd + 1 bytes
        // long, e.g. 0x800 bytes for the 0x7FF case.
        img.DeviceEnd = c.deviceEnd;
        RecorderWindow window;
        ASSERT_TRUE(image::SaveHexFile(img, window, folder / "ours.hex", {FileVariant::Desk, c.type}).saved);

        ASSERT_EQ(run("srec_cat " + quoted(folder / "ours.hex") + " " + c.format + " -o " +
                      quoted(folder / "out.bin") + " -binary"),
                  0);
        std::string out = file_fixture::readFile(folder / "out.bin");
        ASSERT_EQ(out.size(), static_cast<size_t>(c.deviceEnd) + 1);
        // Comparing as unsigned makes bytes above 0x7F match even where char is signed.
        EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin(),
                               [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    }
}

TEST_F(HexInterop, SrecCatFilesLoadHereAsTheSameBytes) {
    struct Case {
        const char* name;
        FileType type;
        const char* options;  // srec_cat output format and options
        uint32_t offset;
        uint32_t length;
    };
    const Case cases[] = {
        {"Intel", FileType::IntelHex, "-intel", 0x8000, 0x30000},
        {"IntelLongRecords", FileType::IntelHex, "-intel -obs 250", 0xFF00, 0x20000},
        {"IntelHighAddresses", FileType::IntelHex, "-intel", 0x2F0000, 0x20000},
        {"MotorolaS1S2", FileType::MotorolaHex, "-motorola", 0x8000, 0x30000},
        {"MotorolaS3", FileType::MotorolaHex, "-motorola -address-length=4", 0x40000, 0x30000},
        {"Motorola4MiB", FileType::MotorolaHex, "-motorola", 0, 0x400000},
        {"MotorolaS3Upper2MiB", FileType::MotorolaHex, "-motorola -address-length=4", 0x200000, 0x200000},
        {"Tektronix", FileType::TektronixHex, "-tektronix", 0x100, 0x8000},
        {"TektronixExtended", FileType::TektronixHex, "-tektronix_extended", 0x100, 0x8000},
        {"TektronixExtended512KiB", FileType::TektronixHex, "-tektronix_extended", 0, 0x80000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seed 33 gives repeatable data of the case's length; srec_cat then moves it up by the
        // case's offset in the file it writes.
        auto bytes = file_fixture::randomBytes(c.length, 33);
        file_fixture::writeFile(folder / "in.bin", std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(run("srec_cat " + quoted(folder / "in.bin") + " -binary -offset " +
                      std::to_string(c.offset) + " -o " + quoted(folder / "theirs.hex") + " " + c.options),
                  0);

        image::Image img = file_fixture::wholeBufferImage();
        RecorderWindow window;
        image::LoadOutcome outcome =
            image::LoadHexFile(img, window, folder / "theirs.hex", {FileVariant::Desk, c.type});
        ASSERT_TRUE(outcome.complete) << outcome.error;
        // bytesStored must equal the input length: no byte dropped and none counted twice.
        EXPECT_EQ(outcome.bytesStored, c.length);
        // Everything outside offset to offset + length must stay zero; for IntelHighAddresses the
        // data spans 0x2F0000 to 0x30FFFF.
        std::vector<uint8_t> expected(img.size(), 0);
        std::copy(bytes.begin(), bytes.end(), expected.begin() + c.offset);
        EXPECT_TRUE(img.Buffer == expected);
    }
}

}  // namespace
