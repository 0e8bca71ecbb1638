// quarn on parallel-port chips, run as a script runs it: the built program on the simulated
// programmer, the chip's contents in a --sim-image file the test then reads.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "quarn_run.h"

namespace cli_test {
namespace {

constexpr size_t ChipBytes = 8192;  // the 27C64 every test here uses

std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A folder with image.bin (a whole 27C64 of data) and a chip image programmed with it.
struct Bench {
    Folder folder;
    std::string image = ImageBytes(ChipBytes);

    Bench() { WriteFile(folder / "image.bin", image); }
    Result run(const std::vector<std::string>& args) const { return Quarn(args, folder.path()); }
    void program(const std::string& chip) const {
        const Result r = run({"write", "-d", "27C64", "-q", "image.bin", "--sim-image", chip});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
};

struct FormatCase {
    const char* file;
    std::vector<std::string> options;
    const char* firstChars;  // how the file starts: proof of the format written
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.file; }

std::string SimulatorNotice(const std::string& part) {
    return "quarn: Simulated programmer: " + part + " in the socket, no real chip is touched";
}

class RoundTrip : public testing::TestWithParam<FormatCase> {};

// Read the chip into the format, write the file into a fresh chip, verify both: the second chip
// holds the image byte for byte, whatever the format (told from the file's content on the way in).
TEST_P(RoundTrip, ReadWriteAndVerifyKeepEveryByte) {
    const FormatCase& c = GetParam();
    Bench bench;
    bench.program("a.chip");
    Result r = bench.run(Args({"read", "-d", "27C64", "-q", c.file, "--sim-image", "a.chip"}, c.options));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(bench.folder / c.file).rfind(c.firstChars, 0), 0u);

    r = bench.run({"write", "-d", "27C64", "-q", c.file, "--sim-image", "b.chip"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(bench.folder / "b.chip"), bench.image);
    r = bench.run({"verify", "-d", "27C64", "-q", c.file, "--sim-image", "a.chip"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RoundTrip,
                         testing::Values(FormatCase{"copy.bin", {}, ""},
                                         FormatCase{"copy.hex", {}, ":02000002"},
                                         FormatCase{"copy.s19", {}, "S2"}, FormatCase{"copy.tek", {}, "/"},
                                         FormatCase{"copy.txt", {"--format", "ascii"}, ""}));

// Two 8-bit chips hold one 16-bit image: each write takes its lane, and two reads into one file
// give the whole image back.
TEST(QuarnSplit, TwoLanesMakeTheWholeImage) {
    Bench bench;
    const std::string wide = ImageBytes(2 * ChipBytes, 7);
    WriteFile(bench.folder / "wide.bin", wide);
    for (const char* lane : {"even", "odd"}) {
        const Result r = bench.run({"write", "-d", "27C64", "-q", "--split", lane, "wide.bin", "--sim-image",
                                    std::string(lane) + ".chip"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const std::string even = ReadFile(bench.folder / "even.chip");
    ASSERT_EQ(even.size(), ChipBytes);
    for (size_t i = 0; i < ChipBytes; i += 997) EXPECT_EQ(even[i], wide[2 * i]) << i;
    for (const char* lane : {"even", "odd"}) {
        const Result r = bench.run({"read", "-d", "27C64", "-q", "--split", lane, "back.bin", "--sim-image",
                                    std::string(lane) + ".chip"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_EQ(ReadFile(bench.folder / "back.bin"), wide);
}

// A range reads into a binary file of its own bytes and a hex file at the chip's addresses;
// both verify that range.
TEST(QuarnRange, ReadsAndVerifiesPartOfTheChip) {
    Bench bench;
    bench.program("a.chip");
    for (const char* file : {"part.bin", "part.hex"}) {
        Result r =
            bench.run({"read", "-d", "27C64", "-q", "--range", "0x100:1FF", file, "--sim-image", "a.chip"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        r = bench.run({"verify", "-d", "27C64", "-q", "--range", "100:1ff", file, "--sim-image", "a.chip"});
        EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
    }
    EXPECT_EQ(ReadFile(bench.folder / "part.bin"), bench.image.substr(0x100, 0x100));
    EXPECT_NE(ReadFile(bench.folder / "part.hex").find(":10010000"), std::string::npos);
}

struct FailureCase {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    const char* says;  // on standard error
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, EndWithTheirExitCodeAndSayWhy) {
    const FailureCase& c = GetParam();
    Bench bench;
    // 0x10 gets a byte with bit 0 set, which the stuck cell cannot hold.
    std::string image = bench.image;
    image[0x10] = 0x5B;
    WriteFile(bench.folder / "image.bin", image);
    bench.program("programmed.chip");
    WriteFile(bench.folder / "big.bin", ImageBytes(2 * ChipBytes));
    WriteFile(bench.folder / "notes.txt", "a text that is no image\n");
    WriteFile(bench.folder / "bad.hex",
              ":100000000102030405060708090A0B0C0D0E0F1068\n:10001000FF\n:00000001FF\n");
    WriteFile(bench.folder / "beyond.hex", ":01200000AA35\n:00000001FF\n");  // one byte at 0x2000
    // An STM32 image: data at 0x08000000, far beyond the 4 MiB image (used to land at 0, unseen).
    WriteFile(bench.folder / "stm32.s37", "S30608000000AA47\nS70508000000F2\n");
    WriteFile(bench.folder / "overlap.hex", ":0400000001020304F2\n:0400020005060708E0\n:00000001FF\n");
    WriteFile(bench.folder / "unknown.hex", ":0400000001020304F2\n:00000006FA\n:00000001FF\n");
    WriteFile(bench.folder / "blank.txt", "\n\n");
    WriteFile(bench.folder / "short.bin", std::string(100, '\x01'));
    ASSERT_EQ(::mkfifo((bench.folder / "pipe").c_str(), 0600), 0);

    const Result r = bench.run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, Failures,
    testing::Values(
        FailureCase{"stuck cell",
                    {"write", "-d", "27C64", "image.bin", "--sim-fault", "stuck=10:01"},
                    1,
                    "program failed at 0x00010: expected 0x5B, found 0x5A"},
        FailureCase{"verify mismatch", {"verify", "-d", "27C64", "image.bin"}, 1, "verify failed at 0x00000"},
        FailureCase{"not blank",
                    {"blank", "-d", "27C64", "--sim-image", "programmed.chip"},
                    1,
                    "not blank at 0x00000"},
        FailureCase{"chip in backwards",
                    {"write", "-d", "27C64", "image.bin", "--sim-fault", "backwards"},
                    1,
                    "socket check failed"},
        FailureCase{"ID mismatch",
                    {"write", "-d", "AT29LV010", "image.bin", "--pad", "--sim-part", "AT29C010"},
                    1,
                    "answers the ID 1F/D5"},
        FailureCase{"write into an empty socket",
                    {"write", "-d", "27C64", "image.bin", "--sim-fault", "empty"},
                    1,
                    "no chip answers in the socket: it is empty, or the chip is not the 27C64; nothing was "
                    "written"},
        FailureCase{"verify of an empty socket",
                    {"verify", "-d", "27C64", "image.bin", "--sim-fault", "empty"},
                    1,
                    "no chip answers in the socket: it is empty, or the chip is not the 27C64\n"},
        FailureCase{"blank check of an empty socket",
                    {"blank", "-d", "27C64", "--sim-fault", "empty"},
                    1,
                    "no chip answers in the socket: it is empty, or the chip is not the 27C64\n"},
        FailureCase{"read of an empty socket",
                    {"read", "-d", "27C64", "back.bin", "--sim-fault", "empty"},
                    1,
                    "no chip answers in the socket: it is empty, or the chip is not the 27C64; back.bin was "
                    "not written"},
        FailureCase{"no programmer",
                    {"write", "-d", "27C64", "image.bin", "--sim-fault", "power-off"},
                    3,
                    "no programmer answers"},
        FailureCase{"no such port",
                    {"blank", "-d", "27C64", "--port", "ppdev=/dev/parport97"},
                    3,
                    "no parallel port parport97"},
        FailureCase{"missing file", {"write", "-d", "27C64", "missing.bin"}, 2, "missing.bin: No such file"},
        FailureCase{"bad record", {"write", "-d", "27C64", "bad.hex"}, 2, "bad.hex, line 2"},
        FailureCase{"text of no format", {"verify", "-d", "27C64", "notes.txt"}, 2, "no image file format"},
        FailureCase{"hex data beyond the chip",
                    {"verify", "-d", "27C64", "beyond.hex"},
                    2,
                    "holds data outside the 27C64's addresses 0x00000-0x01FFF (1 byte that is not blank, the "
                    "first at "
                    "image offset 0x02000)"},
        FailureCase{"data beyond the image",
                    {"write", "-d", "27C64", "stm32.s37"},
                    2,
                    "stm32.s37 holds data at address 0x8000000, beyond the image's last address 0x3FFFFF; it "
                    "was not loaded. --offset moves a hex file's addresses (--offset -0x8000000 puts that "
                    "address at 0)"},
        FailureCase{"overlapping records",
                    {"write", "-d", "27C64", "overlap.hex"},
                    2,
                    "overlap.hex, line 2, loads image offset 0x00002 again with another value"},
        FailureCase{"unknown record type",
                    {"verify", "-d", "27C64", "unknown.hex"},
                    2,
                    "unknown.hex, line 2, holds a record of a type the format does not define"},
        FailureCase{"blank lines", {"write", "-d", "27C64", "blank.txt"}, 2, "no image file format"},
        FailureCase{"binary shorter than the range",
                    {"write", "-d", "28C64", "short.bin"},
                    2,
                    "short.bin holds 100 bytes; the 28C64's addresses 0x00000-0x01FFF take 8192 bytes "
                    "(--pad fills the rest with 0xFF)"},
        FailureCase{"read into a FIFO", {"read", "-d", "27C64", "pipe"}, 2, "pipe is not a regular file"},
        FailureCase{
            "a FIFO to write", {"write", "-d", "27C64", "--format", "bin", "pipe"}, 2, "pipe: is a FIFO"},
        FailureCase{"file larger than the chip", {"write", "-d", "27C64", "big.bin"}, 2, "holds 16384 bytes"},
        FailureCase{"unknown device", {"blank", "-d", "27C999"}, 2, "no device is named"},
        FailureCase{"no erase command", {"erase", "-d", "27C64"}, 2, "has no erase command"},
        FailureCase{
            "range past the chip", {"blank", "-d", "27C64", "--range", "0:2000"}, 2, "does not lie within"},
        FailureCase{"option of another command", {"blank", "-d", "27C64", "--split", "even"}, 2, "--split"},
        FailureCase{"unknown shared option", {"blank", "-d", "27C64", "--port", "usb"}, 2, "--port"}));

// What quarn refuses by default it takes when told, and every warning of the load reaches
// standard error (also with -q) and --json.
TEST(QuarnFileRules, OptionsTakeWhatIsRefusedAndWarningsAreShown) {
    Bench bench;
    WriteFile(bench.folder / "stm32.s37", "S30608000000AA47\nS30608000001BB35\nS70508000000F2\n");
    WriteFile(bench.folder / "overlap.hex", ":0400000001020304F2\n:0400020005060708E0\n:00000001FF\n");
    WriteFile(bench.folder / "dummy.hex", ":0400000001020304FF\n:00000001FF\n");
    WriteFile(bench.folder / "short.bin", std::string(100, '\x01'));
    // A 100,000-byte ASCII hex line: the reader keeps its first 1024 characters.
    WriteFile(bench.folder / "long.txt", std::string(200000, 'A') + "\n");
    struct Case {
        std::vector<std::string> args;
        const char* warned;  // on standard error with -q, and in --json's warnings
        std::vector<std::pair<size_t, uint8_t>> chip;
    };
    const Case cases[] = {
        {{"write", "-d", "27C64", "--offset", "-0x8000000", "stm32.s37"}, nullptr, {{0, 0xAA}, {1, 0xBB}}},
        {{"write", "-d", "27C64", "--allow-overlap", "overlap.hex"},
         "2 bytes were loaded twice",
         {{1, 0x02}, {2, 0x05}, {5, 0x08}}},
        {{"write", "-d", "27C64", "--ignore-checksums", "dummy.hex"},
         "1 record had a wrong checksum",
         {{0, 0x01}, {3, 0x04}}},
        {{"write", "-d", "28C64", "--pad", "short.bin"}, nullptr, {{99, 0x01}, {100, 0xFF}}},
        {{"write", "-d", "27C010", "long.txt"},
         "1 line longer than 1024 characters was cut",
         {{511, 0xAA}, {512, 0xFF}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-q", "--sim-image", "c.chip"});
        std::filesystem::remove(bench.folder / "c.chip");
        Result r = bench.run(args);
        EXPECT_EQ(r.exitCode, 0) << args.back() << ": " << r.err;
        if (c.warned) {
            EXPECT_NE(r.err.find(c.warned), std::string::npos) << r.err;
        }
        const std::string chip = ReadFile(bench.folder / "c.chip");
        for (const auto& [at, byte] : c.chip) {
            ASSERT_GT(chip.size(), at);
            EXPECT_EQ(static_cast<uint8_t>(chip[at]), byte) << c.args.back() << " at " << at;
        }
        args.push_back("--json");
        std::filesystem::remove(bench.folder / "c.chip");
        r = bench.run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (c.warned) {
            EXPECT_NE(r.out.find(std::string("\"warnings\":[\"") + c.warned), std::string::npos) << r.out;
        }
    }
}

TEST(QuarnJson, OneObjectWithTheOutcomeAndTheCounts) {
    Bench bench;
    bench.program("a.chip");
    std::string changed = bench.image;
    for (size_t at : {0x10, 0x20, 0x30}) changed[at] = static_cast<char>(~changed[at]);
    WriteFile(bench.folder / "changed.bin", changed);

    Result r = bench.run({"verify", "-d", "27C64", "--json", "changed.bin", "--sim-image", "a.chip"});
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    EXPECT_EQ(r.out.front(), '{');
    for (const char* part :
         {"\"command\":\"verify\"", "\"outcome\":\"failed\"", "\"exit_code\":1", "\"differences\":3",
          "\"first_differences\":[{\"address\":16,", "\"format\":\"bin\"", "\"number\":12"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in " << r.out;
    // Boxes and summary are in the object; standard error has only the simulator's notice.
    for (const std::string& line : Lines(r.err)) {
        if (line.rfind("quarn:", 0) == 0) {
            EXPECT_EQ(line, SimulatorNotice("27C64")) << r.err;
        }
    }

    r = bench.run({"write", "-d", "27C64", "--json", "-q", "image.bin"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* part :
         {"\"outcome\":\"done\"", "\"programmed\":true", "\"verified\":true", "\"simulated\":true"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in " << r.out;

    r = bench.run({"write", "--json", "-d", "27C64", "--no-such-option", "image.bin"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("\"outcome\":\"usage-error\""), std::string::npos) << r.out;
}

// Without a terminal, each phase says how far it is once every tenth, to 100 % for a phase
// that ran through; -q says nothing of it.
TEST(QuarnProgress, OneLinePerTenthWhenStandardErrorIsNoTerminal) {
    Bench bench;
    Result r = bench.run({"write", "-d", "27C64", "image.bin"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected;
    for (const char* phase : {"Programming Device from Buffer....", "Verifying Device to Buffer...."})
        for (int tenth = 10; tenth <= 100; tenth += 10)
            expected.push_back(std::string(phase) + " " + std::to_string(tenth) + "%");
    std::vector<std::string> progress;
    for (const std::string& line : Lines(r.err))
        if (!line.empty() && line.back() == '%') progress.push_back(line);
    EXPECT_EQ(progress, expected) << r.err;

    // -q keeps only what no one may miss: that no real chip was written.
    r = bench.run({"write", "-d", "27C64", "-q", "image.bin"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, SimulatorNotice("27C64") + "\n");
}

// Name lookup through the program: an ambiguous name lists its candidates and how to choose;
// the maker or the number settles it.
TEST(QuarnNames, AnAmbiguousNameListsTheCandidates) {
    Bench bench;
    Result r = bench.run({"blank", "-d", "29f040"});
    EXPECT_EQ(r.exitCode, 2);
    for (const char* part : {"153 29F040 (MXIC)", "185 29F040 (Winbond)", "29f040@MXIC"})
        EXPECT_NE(r.err.find(part), std::string::npos) << part << " in " << r.err;

    r = bench.run({"info", "--json", "29F040@winbond"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("\"number\":185"), std::string::npos) << r.out;
    r = bench.run({"blank", "-q", "-d", "29f040@153"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// The identification check takes the bytes a 5 V part shares with its 3 V twin (the tables
// name the 3 V row), but not those of another series.
TEST(QuarnIdCheck, TwinsShareTheirBytesOtherPartsDoNot) {
    Bench bench;
    for (const char* device : {"AT49F010", "AT49LV010", "AT49HF010"}) {
        const Result r =
            bench.run({"write", "-d", device, "-q", "--pad", "image.bin", "--sim-part", "AT49F010"});
        EXPECT_EQ(r.exitCode, 0) << device << ": " << r.err;
    }
    Result r = bench.run({"write", "-d", "AT29BV010", "-q", "--pad", "image.bin", "--sim-part", "AT29C010"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not the AT29BV010 (Atmel)'s 1F/35"), std::string::npos) << r.err;

    r = bench.run({"id", "-d", "AT29C010", "--sim-part", "AT29C010"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ID 1F/D5 (Mfg. Atmel Flash 29C010): 117 AT29C010 (Atmel)\n");
}

// A chip that answers nothing readable, or a part whose identification the programmer cannot
// read, is written with a note; --require-id refuses both. Another part's bytes stay a refusal.
TEST(QuarnIdCheck, NoReadableAnswerIsNoMismatchUnlessAnIdIsRequired) {
    struct Case {
        const char* device;
        std::vector<std::string> sim;
        size_t bytes;
        int exitCode;  // without --require-id
        const char* said;
    };
    const Case cases[] = {
        {"27C32",
         {},
         0x1000,
         0,
         "the chip answers no identification (FF/FF); it is written without an ID check"},
        {"AT29C256", {}, 0x8000, 0, "the programmer cannot read the AT29C256 (Atmel)'s identification"},
        {"28F001BX", {}, 0x20000, 0, "the programmer cannot read the 28F001BX-T/B (Intel)'s identification"},
        // An empty socket answers the idle bus, and then nothing takes the bytes.
        {"27C64", {"--sim-fault", "empty"}, 0x2000, 1, "the chip answers no identification (A5/A5)"},
    };
    Folder folder;
    for (const Case& c : cases) {
        WriteFile(folder / "part.bin", ImageBytes(c.bytes));
        std::vector<std::string> args{"write", "-d", c.device, "part.bin"};
        args.insert(args.end(), c.sim.begin(), c.sim.end());
        Result r = Quarn(args, folder.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.device << ": " << r.err;
        EXPECT_NE(r.err.find(std::string("quarn: ") + c.said), std::string::npos)
            << c.device << ": " << r.err;
        args.push_back("--require-id");
        r = Quarn(args, folder.path());
        EXPECT_EQ(r.exitCode, 1) << c.device;
        EXPECT_NE(r.err.find("(--require-id)"), std::string::npos) << c.device << ": " << r.err;
    }
}

// The port that fails at the run's very last access, the release after a verified write: the
// chip is written and verified, so the run stands (exit 0) and the failure is told as a warning.
TEST(QuarnPortRelease, AFailureAtTheLastAccessIsAWarningAfterAVerifiedWrite) {
    Bench bench;
    Result r = bench.run(
        {"write", "-d", "27C64", "-q", "image.bin", "--sim-image", "traced.chip", "--trace", "write.trace"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto steps = Lines(ReadFile(bench.folder / "write.trace")).size();
    ASSERT_GT(steps, 0u);
    r = bench.run({"write", "-d", "27C64", "image.bin", "--sim-image", "a.chip", "--sim-fault",
                   "at=" + std::to_string(steps) + ":gone"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("quarn: Warning: the parallel port failed as it was released"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("the command was stopped"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("wrote and verified 8192 bytes"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(bench.folder / "a.chip"), bench.image);
}

}  // namespace
}  // namespace cli_test
