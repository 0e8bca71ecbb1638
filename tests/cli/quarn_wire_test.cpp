// quarn on the 1-Wire parts through quarnwire's core, on the simulated programmer.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "quarn_run.h"

namespace cli_test {
namespace {

TEST(QuarnWire, WriteReadAndVerifyADs2502) {
    Folder folder;
    const std::string image = ImageBytes(128, 5);
    WriteFile(folder / "image.bin", image);
    Result r = Quarn({"write", "-d", "ds2502", "-q", "image.bin", "--sim-image", "part.bin"}, folder.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Quarn({"read", "-d", "DS2502", "-q", "copy.hex", "--sim-image", "part.bin"}, folder.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Quarn({"verify", "-d", "DS2502", "-q", "copy.hex", "--sim-image", "part.bin"}, folder.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = Quarn({"read", "-d", "DS2502", "-q", "copy.bin", "--sim-image", "part.bin"}, folder.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(folder / "copy.bin"), image);

    r = Quarn({"blank", "-d", "DS2502", "--sim-image", "part.bin"}, folder.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not blank at 0x00000"), std::string::npos) << r.err;
}

TEST(QuarnWire, TheFamilyCodeGuardsTheWrite) {
    Folder folder;
    WriteFile(folder / "image.bin", ImageBytes(128));
    // A binary file holds the part's bytes: a short one only with --pad.
    Result r = Quarn({"write", "-d", "DS2506", "image.bin", "--sim-part", "DS2502"}, folder.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("image.bin holds 128 bytes; the DS2506 takes 8192 bytes (--pad"), std::string::npos)
        << r.err;
    r = Quarn({"write", "-d", "DS2506", "--pad", "image.bin", "--sim-part", "DS2502"}, folder.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("family code 09 (DS2502), not the DS2506's 0F"), std::string::npos) << r.err;

    // UniqueWare parts answer family codes of their own, and are written as their parts.
    for (auto [family, part, other] :
         {std::tuple{"89", "DS2502", "DS2505"}, std::tuple{"91", "DS2502", "DS2506"},
          std::tuple{"8B", "DS2505", "DS2502"}, std::tuple{"8F", "DS2506", "DS2505"}}) {
        WriteFile(folder / "part.bin", ImageBytes(128));
        r = Quarn({"write", "-d", part, "--pad", "image.bin", "--sim-part", part, "--sim-family", family},
                  folder.path());
        EXPECT_EQ(r.exitCode, 0) << family << ": " << r.err;
        r = Quarn({"write", "-d", other, "--pad", "image.bin", "--sim-part", part, "--sim-family", family},
                  folder.path());
        EXPECT_EQ(r.exitCode, 1) << family;
        EXPECT_NE(r.err.find(std::string("family code ") + family + " (" + part + ")"), std::string::npos)
            << r.err;
    }

    r = Quarn({"serial", "-d", "DS2505", "--sim-serial", "0123456789AB"}, folder.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("family 0B  serial 0123456789AB  crc ", 0), 0u) << r.out;
    r = Quarn({"status", "-d", "DS2502"}, folder.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0000: FF FF FF FF FF FF FF FF\n");

    r = Quarn({"serial", "-d", "DS2502", "--sim-fault", "empty"}, folder.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no 1-Wire part answers"), std::string::npos) << r.err;
    r = Quarn({"erase", "-d", "DS2502"}, folder.path());
    EXPECT_EQ(r.exitCode, 2);
}

// A write that cannot finish says so and how far it got; one that could never finish (a burnt 0
// the image wants back as 1) is refused with the part left as it was.
TEST(QuarnWire, AWriteThatStopsSaysWhereAndOneThatCannotFinishBurnsNothing) {
    Folder folder;
    WriteFile(folder / "zeros.bin", std::string(128, '\0'));
    Result r = Quarn({"write", "-d", "DS2502", "zeros.bin", "--sim-fault", "removed=40"}, folder.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("program failed (*** Device Not Present... ***); stopped at 0x"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(" bytes programmed"), std::string::npos) << r.err;

    std::string part(128, '\xFF');
    part[0x60] = '\x0F';
    WriteFile(folder / "part.bin", part);
    std::string image(128, '\0');
    image[0x60] = '\x1F';
    WriteFile(folder / "image.bin", image);
    r = Quarn({"write", "-d", "DS2502", "image.bin", "--sim-image", "part.bin"}, folder.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("0060 Needs a 0 Back to 1: Nothing Programmed"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("stopped at"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(folder / "part.bin"), part);
}

// Two simulated parts on one line, each with its own image file: wire-list names both, each is
// written by its ROM code and read back exactly while the other stays as it was, and a command
// without --rom touches neither.
TEST(QuarnWire, TwoPartsOnALineAreListedAndEachWrittenByItsRom) {
    Folder folder;
    const auto onLine = [&](std::vector<std::string> args) {
        for (const char* a : {"--sim-part", "DS2502,DS2505", "--sim-image", "line.bin"}) args.push_back(a);
        return Quarn(args, folder.path());
    };
    Result r = onLine({"wire-list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> romOf;  // part name -> ROM code
    for (const std::string& row : Lines(r.out)) {
        const std::string rom = row.substr(0, row.find(' '));
        romOf[row.substr(row.rfind(' ') + 1)] = rom;
        EXPECT_EQ(row, rom + "  family " + rom.substr(0, 2) + "  " + row.substr(row.rfind(' ') + 1));
    }
    ASSERT_EQ(romOf["DS2502"].substr(0, 2), "09") << r.out;
    ASSERT_EQ(romOf["DS2505"].substr(0, 2), "0B") << r.out;
    r = onLine({"wire-list", "--json"});
    EXPECT_NE(
        r.out.find(R"("parts":[{"rom":")" + romOf["DS2502"] + R"(","family_code":"09","part":"DS2502",)"),
        std::string::npos)
        << r.out;
    const std::string blank2505(2048, '\xFF');

    // Two parts answering one command would answer at once: nothing is read or written.
    const std::string small = ImageBytes(128, 3);
    WriteFile(folder / "small.bin", small);
    r = onLine({"write", "-d", "DS2502", "small.bin"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("2 1-Wire parts answer on the line (" + romOf["DS2502"]), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("pick one with --rom ROMCODE"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(folder / "line.bin"), std::string(128, '\xFF'));

    // A ROM code that is not the part's kind is refused by the family code check.
    r = onLine({"write", "-d", "DS2505", "--pad", "small.bin", "--rom", romOf["DS2502"]});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("family code 09 (DS2502), not the DS2505's 0B"), std::string::npos) << r.err;
    r = onLine({"serial", "-d", "DS2502", "--rom", "0123456789ABCDEF"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--rom takes a ROM code of 16 hex digits"), std::string::npos) << r.err;

    r = onLine({"write", "-d", "DS2502", "-q", "small.bin", "--rom", romOf["DS2502"]});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(folder / "line.bin"), small);
    EXPECT_EQ(ReadFile(folder / "line-2.bin"), blank2505);

    const std::string large = ImageBytes(2048, 4);
    WriteFile(folder / "large.bin", large);
    r = onLine({"write", "-d", "DS2505", "-q", "large.bin", "--rom", romOf["DS2505"]});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(folder / "line-2.bin"), large);
    EXPECT_EQ(ReadFile(folder / "line.bin"), small);

    for (const auto& [part, image] : {std::pair{"DS2502", small}, std::pair{"DS2505", large}}) {
        r = onLine({"read", "-d", part, "-q", "back.bin", "--rom", romOf[part]});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadFile(folder / "back.bin"), image) << part;
        r = onLine({"serial", "-d", part, "--rom", romOf[part]});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("crc " + romOf[part].substr(14)), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace cli_test
