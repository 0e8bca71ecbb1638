// quarnbatch in a hostile folder, driven from outside: files that would block a read, links
// that would lead a write elsewhere, names that leave the folder, a second program on the same
// folder, and command files with typos, too many lines, signs and control characters.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "batch/command_file.h"
#include "batch_driver.h"

namespace batch_test {
namespace {

namespace fs = std::filesystem;

// Returns an empty map when no result came; since operator[] on a missing label yields 0, a
// missing result reads as every command having failed.
std::map<std::string, int> Result(BatchRun& run, const std::string& commands) {
    run.send(commands);
    const auto lines = run.waitForResult();
    EXPECT_TRUE(lines) << "no result file; errors:\n" << run.errors();
    return lines ? ResultMap(*lines) : std::map<std::string, int>{};
}

TEST(HostileFolder, LoadOfAFifoOrADeviceReturnsWithAMessageAndServingGoesOn) {
    // Allowing /dev lets /dev/zero past the check on names outside the folder, so its refusal can
    // only come from its being a device.
    BatchRun run({"--allow-dir", "/dev"});
    // A FIFO opened for reading would block until a writer appears, so a load that returns at all
    // shows the program did not wait on it.
    ASSERT_EQ(::mkfifo((run.dir() / "pipe.bin").c_str(), 0644), 0);
    for (const char* type : {"1", "2"}) {
        const std::string t = type;
        // PASS is 3 in the first round and 4 in the second, so each result can only be the answer
        // to its own round's file.
        auto r = Result(run, "LOAD        " + t + " pipe.bin\r\nLOAD        " + t +
                                 " /dev/zero\r\nPASS        " + (t == "1" ? "3" : "4") + "\r\n");
        EXPECT_EQ(r["Load"], 0);
        EXPECT_EQ(r["Pass"], t == "1" ? 3 : 4);
    }
    EXPECT_NE(run.errors().find("pipe.bin: is a FIFO"), std::string::npos) << run.errors();
    EXPECT_NE(run.errors().find("/dev/zero: is a device"), std::string::npos) << run.errors();
    // A later command still getting its answer shows the refusals did not stop serving.
    EXPECT_EQ(Result(run, "TIMER       020\r\n")["Timer"], 20);
}

TEST(HostileFolder, ACommandFileThatIsNoFileIsRefusedOnceAndNeverBlocks) {
    BatchRun run({});
    // The command file's name is taken by a FIFO: the program must report it and keep polling
    // without opening it for a read that would hang.
    ASSERT_EQ(::mkfifo((run.dir() / batch::CommandFileName).c_str(), 0644), 0);
    ASSERT_TRUE(run.waitForError("is a FIFO, not a command file"));
    std::this_thread::sleep_for(500ms);  // five more polls
    const std::string errors = run.errors();
    // find and rfind meet at the same position only when the text occurs once, so the later polls
    // did not repeat the message.
    EXPECT_EQ(errors.find("not a command file"), errors.rfind("not a command file")) << errors;
    fs::remove(run.dir() / batch::CommandFileName);
    // Once the FIFO is gone a real command file is served as usual.
    EXPECT_EQ(Result(run, "PASS        6\r\n")["Pass"], 6);
}

TEST(HostileFolder, AResultFileLinkIsReplacedAndItsTargetLeftAlone) {
    BatchRun run({});
    const fs::path victim = run.base() / "victim.txt";
    WriteFile(victim, "keep me");
    // The result file's name is a link to a file outside the folder; the send below leaves it in
    // place by not removing the old result.
    fs::create_symlink(victim, run.dir() / batch::ResultFileName);
    run.send("PASS        3\r\n", false);
    // symlink_status does not follow the link, so this waits until the name itself is a regular
    // file, meaning the link was replaced, not written through.
    ASSERT_TRUE(WaitUntil(
        60s, [&] { return fs::is_regular_file(fs::symlink_status(run.dir() / batch::ResultFileName)); }));
    EXPECT_EQ(ReadFile(victim), "keep me");
    // The result is already there, so one second is enough.
    EXPECT_EQ(ResultMap(*run.waitForResult(1s))["Pass"], 3);
}

TEST(HostileFolder, NamesOutsideTheFolderAreRefusedUnlessAllowed) {
    // Only base/images is allowed, and rom.bin is written there as 16 bytes of 0x5A before the
    // program starts.
    BatchRun run({"--allow-dir", "@BASE@/images"}, {{"images/rom.bin", std::string(16, '\x5A')}});
    auto r = Result(run, "SAVE        1 ../x.bin\r\n");
    EXPECT_EQ(r["Save"], 0);
    EXPECT_FALSE(fs::exists(run.base() / "x.bin"));
    EXPECT_NE(run.errors().find("../x.bin: lies outside the served folder"), std::string::npos)
        << run.errors();

    // The same ".." spelling is accepted once it resolves into the allowed folder, for a load and
    // a save alike.
    r = Result(run, "LOAD        1 ../images/rom.bin\r\nSAVE        1 ../images/out.bin\r\n");
    EXPECT_EQ(r["Load"], 1);
    EXPECT_EQ(r["Save"], 1);
    EXPECT_TRUE(fs::exists(run.base() / "images" / "out.bin"));
}

TEST(HostileFolder, ASecondProgramOnTheSameFolderNamesTheFirstAndLeaves) {
    BatchRun first({});
    ASSERT_EQ(Result(first, "PASS        2\r\n")["Pass"], 2);  // serving
    // The second run serves the first run's folder but keeps its own base folder for its output
    // files.
    BatchRun second({}, {}, first.dir());
    // The second program exits with 1 and names the first one's pid; the first keeps serving, as
    // its next answer shows.
    EXPECT_EQ(second.waitForExit(), 1);
    EXPECT_NE(second.errors().find("already served by quarnbatch process " + std::to_string(first.pid())),
              std::string::npos)
        << second.errors();
    EXPECT_EQ(Result(first, "PASS        4\r\n")["Pass"], 4);  // the first serves on
}

TEST(HostileFolder, TheLockCannotBeTakenFromInsideAndAReplacedFolderEndsTheHolder) {
    BatchRun first({});
    // Nothing a command file can write or a user can delete in the folder frees it.
    ASSERT_EQ(Result(first, "SAVE        1 .quarnbatch.lock\r\nPASS        2\r\n")["Pass"], 2);
    // Every entry but the result file is deleted, before a second program tries the folder.
    for (const auto& entry : fs::directory_iterator(first.dir()))
        if (entry.path().filename() != batch::ResultFileName) fs::remove(entry.path());
    {
        // The inner block ends the second run before the folder is replaced below.
        BatchRun second({}, {}, first.dir());
        EXPECT_EQ(second.waitForExit(), 1) << "a second program served a locked folder";
    }
    // The folder deleted and made again is another folder: the first says so and ends.
    fs::remove_all(first.dir());
    fs::create_directories(first.dir());
    EXPECT_EQ(first.waitForExit(), 1);
    EXPECT_NE(first.errors().find("the served folder " + first.dir().string() + " was"), std::string::npos)
        << first.errors();
    BatchRun third({}, {}, first.dir());
    EXPECT_EQ(Result(third, "PASS        3\r\n")["Pass"], 3);
}

// One command file and what it must leave behind: an exact line in the log and a piece of text in
// standard error.
struct NoteCase {
    const char* name;
    std::string commands;
    std::string logLine;  // a line of the log
    std::string error;    // what standard error says
};

// Named in test output by its case, not by its bytes.
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class CommandFileNotes : public testing::TestWithParam<NoteCase> {};

// Besides the expected note, neither output may carry a raw ESC byte (0x1B) from the command file;
// the cases expect it written out as the text \x1B.
TEST_P(CommandFileNotes, AreLoggedAndOnStandardError) {
    const NoteCase& c = GetParam();
    BatchRun run({});
    run.send(c.commands);
    ASSERT_TRUE(run.waitForError(c.error)) << run.errors();
    ASSERT_TRUE(run.waitForLog(c.logLine));
    EXPECT_EQ(run.rawLog().find('\x1B'), std::string::npos) << "a raw escape byte reached standard output";
    EXPECT_EQ(run.errors().find('\x1B'), std::string::npos) << "a raw escape byte reached standard error";
}

std::string ManyLines() {
    std::string text;
    // 35 lines, so the 29-line limit drops 6, the count the case's message gives.
    for (int i = 1; i <= 35; ++i) text += "PASS        1\r\n";
    return text;
}

// The ControlCharactersInTheLog case expects its line logged upper-cased, with ESC and BEL shown
// as the text \x1B and \x07; the last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Log, CommandFileNotes,
    testing::Values(
        NoteCase{"UnknownKeyword", "PASS        2\r\nVERFY\r\n", "Line 2 Ignored: No Command Begins It....",
                 "Line 2 Ignored: No Command Begins It...."},
        NoteCase{"LeadingBlank", "  PROGRAM\r\n", "Line 1 Ignored: No Command Begins It....",
                 "Line 1 Ignored: No Command Begins It...."},
        NoteCase{"MoreThan29Lines", ManyLines(), "Lines After the 29th Not Carried Out: 6 Lines Dropped....",
                 "Lines After the 29th Not Carried Out: 6 Lines Dropped...."},
        NoteCase{"SignedValue", "PULSE       -999\r\n",
                 "'-999' is not a valid integer value (no sign is taken here)",
                 "'-999' is not a valid integer value (no sign is taken here)"},
        NoteCase{"LongLine", "PASS        1" + std::string(5000, ' ') + "\r\n",
                 "Line 1 Longer Than 4096 Characters, Cut There....",
                 "Line 1 Longer Than 4096 Characters, Cut There...."},
        NoteCase{"ControlCharactersInTheLog", "\x1B]0;owned\x07\r\n", "\\x1B]0;OWNED\\x07",
                 "Line 1 Ignored: No Command Begins It...."},
        NoteCase{"ControlCharactersInAnError", "LOAD        1 a\x1B[2Jb.bin\r\n",
                 "Error... File was Not Loaded In Buffer... a\\x1B[2Jb.bin: No such file or directory",
                 "Error... File was Not Loaded In Buffer... a\\x1B[2Jb.bin: No such file or directory"}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace batch_test
