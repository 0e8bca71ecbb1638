// quarn as people and scripts use it day to day: a device given empty, names as the makers
// write them, suggestions for a typo, help for one command, pipes.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "quarn_run.h"

namespace cli_test {
namespace {

struct UsageCase {
    std::vector<std::string> args;
    const char* says;  // on standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    for (const auto& a : c.args) *os << a << ' ';
}

class EmptyOrUnknownDevice : public testing::TestWithParam<UsageCase> {};

// An unset variable in a script gives -d ''; no command may crash on it or take it for "none".
TEST_P(EmptyOrUnknownDevice, IsAUsageErrorThatSaysSo) {
    const UsageCase& c = GetParam();
    Folder folder;
    WriteFile(folder / "fw.bin", std::string(8192, '\x12'));
    const Result r = Quarn(c.args, folder.path());
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
}

constexpr const char* Empty = "the device name is empty";

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, EmptyOrUnknownDevice,
    testing::Values(UsageCase{{"write", "-d", "", "fw.bin"}, Empty},
                    UsageCase{{"read", "-d", "", "x.bin"}, Empty},
                    UsageCase{{"verify", "-d", "", "fw.bin"}, Empty}, UsageCase{{"blank", "-d", " "}, Empty},
                    UsageCase{{"erase", "-d", ""}, Empty}, UsageCase{{"id", "-d", ""}, Empty},
                    UsageCase{{"info", ""}, Empty},
                    UsageCase{
                        {"write", "-d", "27C265", "fw.bin"},
                        "no device is named \"27C265\"; the nearest names: 22 27C256, 27 27C256 (National)"},
                    UsageCase{{"blank", "-d", "xyzzy"}, "'quarn list PATTERN' finds devices by name"}));

// Every name the simulator takes for --sim-part is a -d name too, and the names people write
// with the maker's prefix or a boot-block suffix find the list's device.
TEST(QuarnNames, EverySimulatedPartAndMakersNameResolves) {
    Folder folder;
    const Result parts = Quarn({"--sim-list"}, folder.path());
    ASSERT_EQ(parts.exitCode, 0);
    std::vector<std::string> names = Lines(parts.out);
    ASSERT_GT(names.size(), 100u);
    for (const std::string& name : names) {
        const Result r = Quarn({"info", name}, folder.path());
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
    }
    struct Named {
        const char* typed;
        const char* shown;  // the first line of info
    };
    for (const Named& n :
         {Named{"AT28C256", "28C256 (device 90)"}, Named{"AT28C64", "28C64 (device 88)"},
          Named{"SST29EE010", "29EE010 (SST) (device 157)"},
          Named{"SST28SF040", "28SF040 (SST) (device 156)"},
          Named{"SST49LF002", "49LF002 (SST) (device 163)"}, Named{"AM27C256", "27C256 (device 22)"},
          Named{"M27C512", "27C512 (device 30)"}, Named{"28F200-B", "28F200 (Intel) (device 104)"},
          Named{"nmc27c256", "27C256 (National) (device 27)"},
          Named{"MX29F040", "29F040 (MXIC) (device 153)"}}) {
        const Result r = Quarn({"info", n.typed}, folder.path());
        EXPECT_EQ(r.exitCode, 0) << n.typed << ": " << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), n.shown) << n.typed;
    }
    // A prefix is no licence for another maker's part: Atmel made no 29F040 of the list's.
    EXPECT_EQ(Quarn({"info", "AT29F040"}, folder.path()).exitCode, 2);
}

// Summaries name a device by its caption, not by the list's spelling with optional letters.
TEST(QuarnNames, SummariesUseTheCaption) {
    Folder folder;
    const Result r = Quarn({"blank", "-d", "2864"}, folder.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("28C64"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("28(H)(C)64(X)"), std::string::npos) << r.err;
}

// `quarn VERB --help` and `quarn help VERB` show that command's options only; a mistyped
// command is named with the nearest one; --version is listed once in the manual.
TEST(QuarnHelp, OneCommandsHelpAndUnknownCommands) {
    Folder folder;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"write", "--help"}, std::vector<std::string>{"help", "write"}}) {
        const Result r = Quarn(args, folder.path());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.rfind("quarn write - ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("[--require-id]\n                [--pad] [--offset OFFSET]\n"),
                  std::string::npos)
            << r.out;  // the usage with its continued line
        for (const char* option : {"--no-verify", "--erase", "--pad", "--format", "-d, --device", "--json"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        for (const char* other : {"quarn read ", "--version", "EXIT STATUS", "--sim-part"})
            EXPECT_EQ(r.out.find(other), std::string::npos) << other;
    }
    Result r = Quarn({"help", "blank"}, folder.path());
    EXPECT_NE(r.out.find("--range"), std::string::npos);
    EXPECT_EQ(r.out.find("--erase"), std::string::npos);

    struct Typo {
        std::vector<std::string> args;
        const char* says;
    };
    for (const Typo& t :
         {Typo{{"wirte", "f", "27C256", "-d", "x"}, "unknown command 'wirte' (did you mean write?)"},
          Typo{{"help", "verfy"}, "unknown command 'verfy' (did you mean verify?)"},
          Typo{{"-q", "frobnicate"}, "unknown command 'frobnicate'; the commands are list, info"}}) {
        r = Quarn(t.args, folder.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(t.says), std::string::npos) << r.err;
    }

    r = Quarn({"--help"}, folder.path());
    size_t count = 0;
    for (size_t at = r.out.find("--version"); at != std::string::npos; at = r.out.find("--version", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << r.out;
}

// A shell pipeline, run in `folder`: quarn is "$Q".
Result Shell(const std::string& script, const std::filesystem::path& folder) {
    testing_support::Program shell(folder, {"/bin/sh", "-c", "Q='" + QuarnArgv({})[0] + "'; " + script});
    const auto status = shell.wait(120s);
    if (!status) throw std::runtime_error("the pipeline did not end in time");
    return {*status, shell.out(), shell.err()};
}

// `-` is standard input for write and verify (format told from the content, or --format) and
// standard output for read (binary unless --format says otherwise, messages on standard error
// only); a file named - is ./-.
TEST(QuarnPipes, DashIsStandardInputAndOutput) {
    Folder folder;
    const std::string image = ImageBytes(8192, 7);
    WriteFile(folder / "fw.bin", image);
    const std::string sim = " -d 27C64 --sim-image chip.img ";
    Result r = Shell("cat fw.bin | \"$Q\" write" + sim + "-", folder.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("8192 bytes of standard input into the 27C64"), std::string::npos) << r.err;

    r = Shell("\"$Q\" read" + sim + "-", folder.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, image);  // nothing but the chip's bytes
    EXPECT_NE(r.err.find("into standard output"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "-"));

    r = Shell("\"$Q\" read -q --format ihex" + sim + "- | \"$Q\" verify" + sim + "-", folder.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("holds standard input"), std::string::npos) << r.err;

    struct Case {
        std::string script;
        int exitCode;
        const char* says;
    };
    WriteFile(folder / "other.bin", ImageBytes(8192, 8));
    for (const Case& c :
         {Case{"\"$Q\" verify" + sim + "- < other.bin", 1, "verify failed at"},
          Case{"echo hello | \"$Q\" write" + sim + "-", 2, "standard input is text in no image"},
          Case{"\"$Q\" read --json" + sim + "-", 2, "both want standard output"},
          Case{"cp other.bin ./- && \"$Q\" verify" + sim + "./-", 1, "verify failed at"},
          Case{"printf ':0100000041BB\\n:00000001FF\\n' | \"$Q\" verify" + sim + "--ignore-checksums -", 1,
               "quarn: standard input: 1 record had a wrong checksum"}}) {
        r = Shell(c.script, folder.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << ": " << r.err;
        EXPECT_NE((r.err + r.out).find(c.says), std::string::npos)
            << c.script << ": " << r.err;  // --json: out
        // The stream is named as such, never as the copy quarn keeps of it.
        EXPECT_EQ((r.err + r.out).find("quarn-stream"), std::string::npos) << c.script << ": " << r.err;
    }
}

// --log FILE keeps the whole log of the run (what -v shows, progress as lines) whatever the
// terminal shows: with -q, with --json, the option before or after the command.
TEST(QuarnLog, KeepsTheWholeRunWhateverTheTerminalShows) {
    Folder folder;
    WriteFile(folder / "fw.bin", ImageBytes(8192, 11));
    const std::vector<std::string> sim{"-d", "27C64", "--sim-image", "chip.img"};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"write", "-q", "--log", "run.log", "fw.bin"},
          std::vector<std::string>{"--log=run.log", "write", "--json", "fw.bin"},
          std::vector<std::string>{"-q", "--log", "run.log", "verify", "fw.bin"}}) {
        std::vector<std::string> full = args;
        full.insert(full.end(), sim.begin(), sim.end());
        const Result r = Quarn(full, folder.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("Checking system speed"), std::string::npos) << r.err;  // no -v
        const std::string log = ReadFile(folder / "run.log");
        const std::string verb = args[args[0] == "write" ? 0 : args[0] == "-q" ? 3 : 1];
        EXPECT_EQ(log.rfind("quarn ", 0), 0u) << log;
        EXPECT_NE(log.find(" --log"), std::string::npos) << log;  // the command line, first
        for (const char* line : {"quarn: Simulated programmer: 27C64 in the socket",
                                 "\n  Checking system speed...\n", "Verifying Device to Buffer.... 100%\n"})
            EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
        EXPECT_NE(log.find(verb == "write" ? "\nquarn: wrote and verified 8192 bytes of fw.bin"
                                           : "\nquarn: the 27C64 holds fw.bin"),
                  std::string::npos)
            << log;
    }
}

// A log that cannot be had stops quarn before the programmer is touched (no simulated chip is
// made), and a log never empties the run's own FILE or chip image.
TEST(QuarnLog, ALogThatCannotBeHadIsAUsageError) {
    Folder folder;
    const std::string image = ImageBytes(8192, 12);
    WriteFile(folder / "fw.bin", image);
    struct Case {
        const char* log;
        const char* says;
    };
    for (const Case& c : {Case{"no/such/folder/run.log", "cannot open the log file no/such/folder/run.log"},
                          Case{".", "cannot open the log file ."}, Case{"-", "--log takes a file name"},
                          Case{"fw.bin", "--log fw.bin is the command's FILE: it would be emptied"},
                          Case{"chip.img", "is the simulated chip's image (--sim-image)"}}) {
        if (std::string(c.log) == "chip.img") WriteFile(folder / "chip.img", image);
        const Result r = Quarn({"write", "-d", "28C64", "--sim-image", "chip.img", "--log", c.log, "fw.bin"},
                               folder.path());
        EXPECT_EQ(r.exitCode, 2) << c.log << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Simulated programmer"), std::string::npos) << r.err;
        EXPECT_EQ(std::filesystem::exists(folder / "chip.img"), std::string(c.log) == "chip.img") << c.log;
        std::filesystem::remove(folder / "chip.img");
    }
    EXPECT_EQ(ReadFile(folder / "fw.bin"), image);
}

// Each line reaches the log as it comes: a run killed outright leaves what it logged so far.
TEST(QuarnLog, AKilledRunLeavesItsLog) {
    Folder folder;
    WriteFile(folder / "fw.bin", ImageBytes(0x80000, 13));
    Program quarn(folder.path(), QuarnArgv({"write", "-q", "-d", "27C040", "--sim-image", "chip.img", "--log",
                                            "run.log", "fw.bin"}));
    const bool started = quarn.waitUntil(120s, [&] {
        return ReadFile(folder / "run.log").find("Programming Device from Buffer.... 10%") !=
               std::string::npos;
    });
    quarn.kill(SIGKILL);
    quarn.wait(60s);
    ASSERT_TRUE(started) << quarn.err();
    const std::string log = ReadFile(folder / "run.log");
    EXPECT_NE(log.find("  Setting program Pulse..."), std::string::npos) << log;
    EXPECT_EQ(log.find("quarn: wrote"), std::string::npos) << log;
}

}  // namespace
}  // namespace cli_test
