// quarn's write of what changed: on EEPROM, flash and RAM parts the chip is read first and only
// the bytes (pages, sectors) that do not hold their data are written, then the whole range is
// verified; a flash byte that needs a bit set again needs the whole chip erased (--erase), and
// without --erase nothing is written; --all and the UV EPROMs write everything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarn_run.h"

namespace cli_test {
namespace {

enum class Change {
    None,   // the same image again
    Clear,  // two bytes whose bits only go from 1 to 0
    Raise,  // one byte that needs a bit set again, one that only clears
};

struct ChangeCase {
    const char* device;
    size_t bytes;
    Change change;
    std::vector<std::string> options;
    int exitCode;
    const char* says;
    bool chipHoldsNew;  // else it still holds the old image
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    constexpr const char* Names[] = {"same image", "bits cleared", "a bit set"};
    *os << c.device << ", " << Names[static_cast<int>(c.change)];
    for (const auto& o : c.options) *os << ' ' << o;
}

class WriteChanges : public testing::TestWithParam<ChangeCase> {};

TEST_P(WriteChanges, WritesWhatChangedAndLeavesTheChipRight) {
    const ChangeCase& c = GetParam();
    Folder folder;
    const std::string old = ImageBytes(c.bytes, 21);  // no byte of it is 0xFF
    std::string changed = old;
    if (c.change == Change::Clear) changed[100] = changed[c.bytes - 1] = '\0';
    if (c.change == Change::Raise) {
        changed[100] = '\xFF';
        changed[c.bytes - 1] = '\0';
    }
    WriteFile(folder / "old.bin", old);
    WriteFile(folder / "new.bin", changed);
    const std::vector<std::string> sim{"-d", c.device, "--sim-image", "chip.img"};
    std::vector<std::string> args{"write", "old.bin"};
    args.insert(args.end(), sim.begin(), sim.end());
    Result r = Quarn(args, folder.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;

    args = {"write", "new.bin"};
    args.insert(args.end(), sim.begin(), sim.end());
    args.insert(args.end(), c.options.begin(), c.options.end());
    r = Quarn(args, folder.path());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(folder / "chip.img") == changed, c.chipHoldsNew);
    EXPECT_EQ(ReadFile(folder / "chip.img") == old, !c.chipHoldsNew || c.change == Change::None);
}

constexpr const char* NothingWritten = "(every byte held its data already: none was written)";

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfWriter, WriteChanges,
    testing::Values(
        // Byte, page and sector writers: a changed byte costs its byte, page or sector.
        ChangeCase{"28C64",
                   0x2000,
                   Change::Raise,
                   {},
                   0,
                   "(2 written; the other 8190 held their data already)",
                   true},
        ChangeCase{"28C256", 0x8000, Change::Raise, {}, 0, "(64 written; the other 32704 held", true},
        ChangeCase{"AT29C010", 0x20000, Change::Raise, {}, 0, "(256 written; the other 130816 held", true},
        ChangeCase{"28C64", 0x2000, Change::None, {}, 0, NothingWritten, true},
        // Flash: clearing bits needs no erase; setting one needs the whole chip erased.
        ChangeCase{"Am29F010", 0x20000, Change::Clear, {}, 0, "(2 written; the other 131070 held", true},
        ChangeCase{"Am29F010", 0x20000, Change::None, {"--erase"}, 0, "no erase is needed", true},
        ChangeCase{"Am29F010",
                   0x20000,
                   Change::Raise,
                   {},
                   1,
                   "where new.bin has 0xFF: a bit must be set again, which takes an erase, and the Am29F010 "
                   "(AMD) is erased only whole "
                   "(--erase erases it and writes everything); nothing was written",
                   false},
        ChangeCase{"Am29F010",
                   0x20000,
                   Change::Raise,
                   {"--erase"},
                   0,
                   "0xFF: the whole chip is erased and written",
                   true},
        // --all, and the UV EPROMs, write every byte as they always did.
        ChangeCase{"28C64",
                   0x2000,
                   Change::Clear,
                   {"--all"},
                   0,
                   "wrote and verified 8192 bytes of new.bin into the 28C64, addresses 0x00000-0x01FFF, on",
                   true},
        ChangeCase{"27C64",
                   0x2000,
                   Change::None,
                   {},
                   0,
                   "wrote and verified 8192 bytes of new.bin into the 27C64, addresses 0x00000-0x01FFF, on",
                   true}));

// What a write did is in --json: the bytes written and the bytes left alone.
TEST(WriteChangesJson, CountsTheBytesWrittenAndLeftAlone) {
    Folder folder;
    std::string image = ImageBytes(0x2000, 22);
    WriteFile(folder / "fw.bin", image);
    const std::vector<std::string> args{"write",    "-d",     "28C64", "--sim-image",
                                        "chip.img", "--json", "fw.bin"};
    ASSERT_EQ(Quarn(args, folder.path()).exitCode, 0);
    image[7] = '\0';
    WriteFile(folder / "fw.bin", image);
    const Result r = Quarn(args, folder.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"bytes_written\":1,\"bytes_unchanged\":8191"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace cli_test
