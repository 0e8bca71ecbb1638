// quarnbatch driven from outside, as a production line's program drives it: command files in,
// result files out, the simulated chip's contents checked through its image file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/command_file.h"
#include "batch_driver.h"

namespace batch_test {
namespace {

namespace fs = std::filesystem;

// 0x8000 is 32768 bytes, so addresses run from 0 to 32767, the Dev End the tests expect after
// DEVICE 022.
constexpr size_t ChipSize = 0x8000;  // 27C256

// Byte i is (7i + i/256) mod 256, so each 256-byte page starts at a different value; for i =
// 0x101, 0x707 + 1 = 0x708 gives 0x08.
std::string Pattern() {
    std::string bytes(ChipSize, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + (i >> 8)) & 0xFF);
    return bytes;
}

// Sum of all bytes kept to its low 16 bits: 32768 bytes of 0xFF sum to 0x7F8000, which reads as
// 0x8000.
int Checksum(const std::string& bytes) {
    unsigned sum = 0;
    for (unsigned char b : bytes) sum += b;
    return static_cast<int>(sum & 0xFFFF);
}

// Whole-line match only; a line that merely contains the text does not count.
bool Logged(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// One quarnbatch on a simulated 27C256 whose contents live in chip.bin.
class BatchProgram : public testing::Test {
protected:
    // An empty chipContents writes no chip.bin, so the simulator starts from its own image, which
    // the tests expect to read as all 0xFF. The old run is reset first, so its program is closed
    // and its folder removed before the next one starts.
    void start(const std::string& chipContents = {}) {
        std::map<std::string, std::string> files;
        if (!chipContents.empty()) files["chip.bin"] = chipContents;
        run_.reset();
        run_ = std::make_unique<BatchRun>(
            std::vector<std::string>{"--sim-part", "27C256", "--sim-image", "@BASE@/chip.bin"}, files);
        chip_ = run_->base() / "chip.bin";
    }
    std::map<std::string, int> result(const std::string& commands) {
        run_->send(commands);
        auto lines = run_->waitForResult();
        EXPECT_TRUE(lines) << "no result file; log:\n" << run_->errors();
        if (!lines) return {};
        // A result file has 20 lines; another count means a label was lost or added.
        EXPECT_EQ(lines->size(), 20u);
        return ResultMap(*lines);
    }
    // CLOSE ends the program with status 0, and the image is read only after that, so it holds
    // what the program wrote out on leaving.
    std::string chipAfterClose() {
        run_->send("CLOSE\r\n");
        EXPECT_EQ(run_->waitForExit(), 0);
        return ReadFile(chip_);
    }

    std::unique_ptr<BatchRun> run_;
    fs::path chip_;
};

TEST_F(BatchProgram, FullJobProgramsVerifiesAndSavesTheChip) {
    start();
    const std::string image = Pattern();
    WriteFile(run_->dir() / "Rom Image.bin", image);
    // One command file picks the part, loads the image and then programs, verifies and saves in
    // order; the file name with a space is taken whole.
    auto r = result(
        "DEVICE      022\r\n"
        "LOAD        1 Rom Image.bin\r\n"
        "PROGRAM\r\n"
        "VERIFY\r\n"
        "SAVE        1 Saved.bin\r\n");
    EXPECT_NE(r["Prg Found"], 0);
    EXPECT_EQ(r["Device"], 4);
    EXPECT_EQ(r["Load"], 1);
    EXPECT_EQ(r["Program"], 1);
    EXPECT_EQ(r["Verify"], 1);
    EXPECT_EQ(r["Save"], 1);
    EXPECT_EQ(r["Blank"], 0);
    // Dev End is the chip's last address, and the checksum is that of the loaded image.
    EXPECT_EQ(r["Dev End"], 32767);
    EXPECT_EQ(r["CheckSum"], Checksum(image));
    // SAVE writes the buffer back out unchanged.
    EXPECT_EQ(ReadFile(run_->dir() / "Saved.bin"), image);

    const auto log = run_->log();
    for (const char* line : {"Programming Device from Buffer....", "Device is Programmed....",
                             "Verifying Device to Buffer....", "Device Verified to Buffer...."})
        EXPECT_TRUE(Logged(log, line)) << line;
    EXPECT_EQ(chipAfterClose(), image);
}

TEST_F(BatchProgram, BlankOnABlankChipAndOnAProgrammedOne) {
    start();
    // On a fresh chip only Blank succeeds; every other mark stays 0, and the log line right after
    // the blank check says the chip is blank.
    auto r = result("DEVICE      022\r\nBLANK\r\n");
    EXPECT_EQ(r["Blank"], 1);
    for (const char* mark : {"Program", "Erase", "Verify", "Move", "Load", "Save"})
        EXPECT_EQ(r[mark], 0) << mark;
    const auto log = run_->log();
    const auto blank = std::find(log.begin(), log.end(), "Blank Checking Device....");
    ASSERT_NE(blank, log.end());
    ASSERT_NE(blank + 1, log.end());
    EXPECT_EQ(*(blank + 1), "Device is Blank....");

    // All 0xFF but 0x5A at 0x1234, so the blank check has exactly one byte to find.
    std::string programmed(ChipSize, '\xFF');
    programmed[0x1234] = 0x5A;
    // start replaces the program, so this half runs in a fresh folder with this image.
    start(programmed);
    // A UV-erased part has no erase command: ERASE says so and fails, it never calls the chip erased.
    r = result("DEVICE      022\r\nBLANK\r\nMOVE\r\nERASE\r\n");
    EXPECT_EQ(r["Blank"], 0);
    EXPECT_EQ(r["Move"], 1);
    EXPECT_EQ(r["Erase"], 0);
    EXPECT_TRUE(Logged(run_->log(), "This Device Has No Erase Command, Nothing Was Erased...."));
    EXPECT_TRUE(Logged(run_->log(), "Device is Not Blank...."));
    // The failing address is written as five hex digits, with the expected and the found byte.
    EXPECT_TRUE(Logged(run_->log(), "Blank check failed at 01234: expected FF, found 5A"));
    // After MOVE the reported checksum matches the chip image's own.
    EXPECT_EQ(r["CheckSum"], Checksum(programmed));
}

// The 3 V AT29 sector-write parts are written sector by sector, as quarndesk writes them.
TEST(BatchSectorParts, The3VoltAt29PartsProgramAndVerify) {
    // 0x20000 is 131072 bytes, filled like Pattern but with 13i + i/512.
    std::string image(0x20000, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 13 + (i >> 9)) & 0xFF);
    BatchRun run({"--sim-part", "AT29BV010", "--sim-image", "@BASE@/chip.bin"});
    WriteFile(run.dir() / "image.bin", image);
    run.send("DEVICE      130\r\nLOAD        1 image.bin\r\nPROGRAM\r\nVERIFY\r\n");
    const auto lines = run.waitForResult();
    ASSERT_TRUE(lines) << run.errors();
    auto r = ResultMap(*lines);
    EXPECT_EQ(r["Program"], 1);
    EXPECT_EQ(r["Verify"], 1);
    run.send("CLOSE\r\n");
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_EQ(ReadFile(run.base() / "chip.bin"), image);
}

TEST_F(BatchProgram, ThirtyFiveLinesRunTheFirstTwentyNineOnly) {
    start();
    std::string commands;
    for (int line = 1; line <= 29; ++line) commands += "TIMER       0" + std::to_string(10 + line) + "\r\n";
    for (int line = 30; line <= 35; ++line) commands += "PASS        7\r\n";
    auto r = result(commands);
    EXPECT_EQ(r["Timer"], 39);
    EXPECT_EQ(r["Pass"], 1);
    // The whole file is taken off the folder even though only 29 lines ran.
    EXPECT_FALSE(fs::exists(run_->dir() / batch::CommandFileName));
}

TEST_F(BatchProgram, ConversionErrorStopsTheFileWithoutAResultAndServingGoesOn) {
    start();
    // The second line has no value, which stops the file there: it is taken, an error is written,
    // and no result file appears.
    run_->send("PASS        3\r\nPASS\r\nTIMER       020\r\n");
    ASSERT_TRUE(run_->waitTaken());
    ASSERT_TRUE(run_->waitForError("'' is not a valid integer value"));
    // Checked after the error has appeared, so a result would have had time to be written.
    EXPECT_FALSE(run_->hasResult());

    auto r = result("TIMER       030\r\n");
    // Settings carry over from one command file to the next.
    EXPECT_EQ(r["Pass"], 3);  // the line before the bad one ran
    EXPECT_EQ(r["Timer"], 30);
    EXPECT_TRUE(Logged(run_->log(), "'' is not a valid integer value"));
}

TEST_F(BatchProgram, CloseFirstStillRunsTheLaterLinesOnTheReopenedPortAndEnds) {
    start();
    WriteFile(run_->dir() / "image.bin", Pattern());
    // With CLOSE first the program still carries out the rest of the file on a reopened port and
    // then exits with 0; the result is already written by then.
    run_->send(
        "CLOSE\r\nPASS        5\r\nDEVICE      022\r\nLOAD        1 image.bin\r\nPROGRAM\r\nVERIFY\r\n");
    ASSERT_EQ(run_->waitForExit(), 0);
    const auto r = ResultMap(*run_->waitForResult(1s));
    EXPECT_EQ(r.at("Pass"), 5);
    EXPECT_EQ(r.at("Dev End"), 32767);
    EXPECT_EQ(r.at("Program"), 1);
    EXPECT_EQ(r.at("Verify"), 1);
    // The later lines were not refused as if the port were gone.
    EXPECT_FALSE(Logged(run_->log(), "The Port Has Been Released, Command Not Carried Out...."));
    EXPECT_EQ(ReadFile(chip_), Pattern());
}

TEST_F(BatchProgram, FailedLoadsAndSavesLeaveTheirMarkAtZeroAndSayWhy) {
    start();
    WriteFile(run_->dir() / "keep.bin", "old contents");
    WriteFile(run_->dir() / "good.hex", ":0400000001020304F2\r\n:00000001FF\r\n");
    WriteFile(run_->dir() / "bad.hex", ":0400000001020304F2\r\n:04001000XX020304F2\r\n:00000001FF\r\n");
    WriteFile(run_->dir() / "empty.hex", "no record here\r\n");
    struct Case {
        const char* line;
        const char* mark;
    };
    // A name longer than a line can hold for it: cut, it would name another file.
    const std::string longName = std::string(160, 'n') + ".bin";
    const std::string longSave = "SAVE        1 " + longName, longLoad = "LOAD        1 " + longName;
    // A file with the cut name exists, so a program that cut the name would load it or save over
    // it; both are checked below.
    WriteFile(run_->dir() / longName.substr(0, 160), "the file the cut name would be");
    // clang-format off
    const Case cases[] = {
        {longSave.c_str(),                "Save"},
        {longLoad.c_str(),                "Load"},
        {"SAVE        1 missing/out.bin", "Save"},  // a folder that does not exist
        {"SAVE        1 .",               "Save"},  // a directory
        {"SAVE        5 keep.bin",        "Save"},  // a type that names no format
        {"SAVE        0 keep.bin",        "Save"},
        {"LOAD        2 bad.hex",         "Load"},  // stopped at a bad record
        {"LOAD        2 empty.hex",       "Load"},  // no record at all
        {"LOAD        5 good.hex",        "Load"},  // a type that loads nothing
        {"LOAD        0 good.hex",        "Load"},
        // A failure takes back an earlier success of the same kind in the file.
        {"SAVE        1 first.bin\r\nSAVE        1 missing/second.bin", "Save"},
        {"LOAD        2 good.hex\r\nLOAD        2 bad.hex",              "Load"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Only the part of standard error written during this case is searched for "Error".
        const size_t errorsBefore = run_->errors().size();
        // The DEVICE line is the same for every case, so only the case's own line decides the
        // mark.
        auto r = result(std::string("DEVICE      022\r\n") + c.line + "\r\n");
        EXPECT_EQ(r[c.mark], 0) << c.line;
        const std::string errors = run_->errors().substr(errorsBefore);
        EXPECT_NE(errors.find("Error"), std::string::npos) << c.line << ": nothing on standard error";
    }
    // Failed saves left keep.bin and the cut-name file as they were, created no file under the
    // full name and no missing folder.
    EXPECT_EQ(ReadFile(run_->dir() / "keep.bin"), "old contents");
    EXPECT_EQ(ReadFile(run_->dir() / longName.substr(0, 160)), "the file the cut name would be");
    EXPECT_FALSE(fs::exists(run_->dir() / longName));
    EXPECT_FALSE(fs::exists(run_->dir() / "missing"));
    // The good file loads, as a check that the cases above failed for their own reason.
    EXPECT_EQ(result("LOAD        2 good.hex\r\n")["Load"], 1);
}

// What a load notices without stopping is a log line, and the load goes on as it always has;
// --ignore-checksums at the start takes files written with dummy checksums.
TEST(BatchLoadNotes, WarningsAreLoggedAndChecksumsCanBeIgnored) {
    // Intel HEX: ":0400000001020304F2" holds the bytes 01 02 03 04 at 0000. In overlap.hex the
    // second record puts four bytes at 0002, so 0002 and 0003 are loaded twice with new values;
    // unknown.hex holds a record of type 06, and dummy.hex has checksum 00 where the first record
    // has F2.
    const std::map<std::string, std::string> files = {
        {"overlap.hex", ":0400000001020304F2\r\n:0400020005060708E0\r\n:00000001FF\r\n"},
        {"unknown.hex", ":0400000001020304F2\r\n:00000006FA\r\n:00000001FF\r\n"},
        {"dummy.hex", ":040000000102030400\r\n:00000001FF\r\n"},
    };
    // Each mode gets its own program, since --ignore-checksums is only given at start.
    for (const bool ignore : {false, true}) {
        std::vector<std::string> args{"--sim-part", "27C256"};
        if (ignore) args.push_back("--ignore-checksums");
        BatchRun run(args);
        for (const auto& [name, text] : files) WriteFile(run.dir() / name, text);
        struct Case {
            const char* file;
            int mark;
            const char* logged;
        };
        // Without the option the wrong checksum fails the load; with it the load succeeds and the
        // note counts the record.
        const Case cases[] = {
            {"overlap.hex", 1, "2 bytes were loaded twice with different values; the later value was kept"},
            {"unknown.hex", 1, "line 2, an Intel record of type 06"},
            {"dummy.hex", ignore ? 1 : 0,
             ignore ? "1 record had a wrong checksum and was loaded all the same" : "the checksum 00"},
        };
        for (const Case& c : cases) {
            run.send(std::string("LOAD        2 ") + c.file + "\r\n");
            const auto lines = run.waitForResult();
            ASSERT_TRUE(lines) << run.errors();
            EXPECT_EQ(ResultMap(*lines)["Load"], c.mark) << c.file;
            EXPECT_NE(run.rawLog().find(c.logged), std::string::npos) << c.file << ":\n" << run.rawLog();
        }
    }
}

TEST_F(BatchProgram, ProgramAndEraseWaitForADeviceLine) {
    start();
    WriteFile(run_->dir() / "image.bin", Pattern());
    // With no DEVICE line the load works, but PROGRAM and ERASE are each refused once, and the
    // chip stays all 0xFF.
    auto r = result("LOAD        1 image.bin\r\nPROGRAM\r\nERASE\r\n");
    EXPECT_EQ(r["Load"], 1);
    EXPECT_EQ(r["Program"], 0);
    EXPECT_EQ(r["Erase"], 0);
    const std::string refused = "No DEVICE Line Has Chosen the Device, Command Not Carried Out....";
    const auto log = run_->log();
    EXPECT_EQ(std::count(log.begin(), log.end(), refused), 2);
    EXPECT_FALSE(Logged(log, "Programming Device from Buffer...."));
    EXPECT_NE(run_->errors().find(refused), std::string::npos);
    EXPECT_EQ(chipAfterClose(), std::string(ChipSize, '\xFF'));
}

TEST_F(BatchProgram, TerminationClosesLikeTheWindowAndKeepsTheChip) {
    start();
    WriteFile(run_->dir() / "image.bin", Pattern());
    auto r = result("DEVICE      022\r\nLOAD        1 image.bin\r\nPROGRAM\r\n");
    ASSERT_EQ(r["Program"], 1);
    // The driver's first step for its next file; the stop comes before that file is there.
    std::filesystem::remove(run_->dir() / batch::ResultFileName);
    // A SIGTERM between command files: the program exits with 0, writes no result, and the
    // programmed image is on disk.
    run_->terminate();
    EXPECT_EQ(run_->waitForExit(), 0);
    EXPECT_FALSE(run_->hasResult()) << "a result file answers a command file, and none was sent";
    EXPECT_EQ(ReadFile(chip_), Pattern());
}

TEST_F(BatchProgram, UnopenableLoadIsLoggedAndServingGoesOn) {
    start();
    // An empty name after the type fails to load as well, one error line per LOAD, and the PASS
    // after them still runs.
    auto r = result("LOAD        1 missing.bin\r\nLOAD        2 \r\nPASS        4\r\n");
    EXPECT_EQ(r["Load"], 0);
    EXPECT_EQ(r["Pass"], 4);
    const auto log = run_->log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.rfind("Error... File was Not Loaded In Buffer...", 0) == 0;
                            }),
              2);
    // The failed loads left the device commands working.
    r = result("DEVICE      022\r\nBLANK\r\n");
    EXPECT_EQ(r["Blank"], 1);
}

TEST_F(BatchProgram, WithoutAProgrammerDeviceCommandsAreRefusedAndServingGoesOn) {
    // The powered-off programmer cannot be found; run_ is made directly, so chip_ stays unset and
    // chipAfterClose is not used here.
    run_ = std::make_unique<BatchRun>(std::vector<std::string>{"--sim-fault", "power-off"});
    auto r = result("DEVICE      022\r\nBLANK\r\nPROGRAM\r\n");
    EXPECT_EQ(r["Prg Found"], 0);
    EXPECT_EQ(r["Blank"], 0);
    EXPECT_EQ(r["Program"], 0);
    const auto log = run_->log();
    EXPECT_TRUE(Logged(log, "The Quarnel Can Not Be Found..."));
    // One line says the programmer is missing, and BLANK and PROGRAM each add their own refusal.
    EXPECT_EQ(std::count(log.begin(), log.end(), "The Quarnel Can Not Be Found, Command Not Carried Out...."),
              2);
    r = result("PASS        2\r\n");
    EXPECT_EQ(r["Pass"], 2);
}

TEST_F(BatchProgram, ADeviceNumberWithoutARowNeverReportsAWriteOrErase) {
    start();
    WriteFile(run_->dir() / "image.bin", Pattern());
    // 205 picks no device; Device reports 205 while the window set by DEVICE 022 stays.
    auto r = result("DEVICE      022\r\nLOAD        1 image.bin\r\nDEVICE      205\r\nPROGRAM\r\nERASE\r\n");
    EXPECT_EQ(r["Device"], 205);
    EXPECT_EQ(r["Dev End"], 32767);  // the previous device's window stays
    EXPECT_EQ(r["Program"], 0);
    EXPECT_EQ(r["Erase"], 0);
    const auto log = run_->log();
    // Each refused command logs the number, and the usual failure lines follow it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "No Device Has the Number 205, Command Not Carried Out...."),
              2);
    EXPECT_TRUE(Logged(log, "Device DID NOT Program...."));
    EXPECT_TRUE(Logged(log, "Flash Fail Erase Cycle...."));
    EXPECT_EQ(chipAfterClose(), std::string(ChipSize, '\xFF'));
}

TEST_F(BatchProgram, AWindowPastTheBufferIsRefusedWithoutTouchingTheChip) {
    start();
    // Buffer start 0xFFFFF plus a window up to 0x3FFFFF ends at 0x4FFFFE, past the 4 MiB
    // (0x400000) buffer, so MOVE, VERIFY and PROGRAM are each refused; the values themselves are
    // still reported back.
    auto r = result(
        "DEVICE      022\r\nFILL BUF    00\r\nBUF START   0FFFFF\r\nDEV END     3FFFFF\r\n"
        "MOVE\r\nVERIFY\r\nPROGRAM\r\n");
    EXPECT_EQ(r["Buf Start"], 0xFFFFF);
    EXPECT_EQ(r["Dev End"], 0x3FFFFF);
    EXPECT_EQ(r["Move"], 0);
    EXPECT_EQ(r["Verify"], 0);
    EXPECT_EQ(r["Program"], 0);
    const auto log = run_->log();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "Address Window Past the 4 MiB Buffer (Buffer Start=FFFFF, Device Start=00000, "
                         "Device End=3FFFFF), Command Not Carried Out...."),
              3);

    // A blank check uses no buffer bytes, but a Device End past any part stops it too.
    r = result("BUF START   000000\r\nDEV END     FFFFFF\r\nBLANK\r\n");
    // Device End FFFFFF stops BLANK too; 007FFF, the chip's last address, is accepted.
    EXPECT_EQ(r["Blank"], 0);
    EXPECT_TRUE(Logged(run_->log(),
                       "Address Window Past the 4 MiB Buffer (Buffer Start=00000, Device Start=00000, "
                       "Device End=FFFFFF), Command Not Carried Out...."));
    r = result("DEV END     007FFF\r\nBLANK\r\n");
    EXPECT_EQ(r["Blank"], 1);
    EXPECT_EQ(chipAfterClose(), std::string(ChipSize, '\xFF'));
}

// A cell that never takes its byte: the run ends there, and the log says where.
TEST_F(BatchProgram, AFailedProgramNamesTheLocationThatFailed) {
    run_ = std::make_unique<BatchRun>(std::vector<std::string>{"--sim-part", "27C256", "--sim-fault",
                                                               "dead=120", "--sim-image", "@BASE@/chip.bin"});
    chip_ = run_->base() / "chip.bin";
    // The dead cell never takes the filled 0x5A, and the line after the failure names its address
    // with the expected and found bytes.
    auto r = result("DEVICE      022\r\nFILL BUF    5A\r\nPROGRAM\r\n");
    EXPECT_EQ(r["Program"], 0);
    const auto log = run_->log();
    const auto failed = std::find(log.begin(), log.end(), "Device DID NOT Program....");
    ASSERT_NE(failed, log.end());
    ASSERT_NE(failed + 1, log.end());
    EXPECT_EQ(*(failed + 1), "Program failed at 00120: expected 5A, found FF");
}

TEST_F(BatchProgram, AChipInsertedBackwardsFailsTheSocketCheckAndIsLeftAlone) {
    run_ = std::make_unique<BatchRun>(std::vector<std::string>{
        "--sim-part", "27C256", "--sim-fault", "backwards", "--sim-image", "@BASE@/chip.bin"});
    chip_ = run_->base() / "chip.bin";
    WriteFile(run_->dir() / "image.bin", Pattern());
    auto r = result("DEVICE      022\r\nLOAD        1 image.bin\r\nPROGRAM\r\nBLANK\r\n");
    EXPECT_EQ(r["BackWards"], 3);
    EXPECT_EQ(r["Program"], 0);
    EXPECT_EQ(r["Blank"], 0);
    const auto log = run_->log();
    // The socket check refuses PROGRAM and BLANK, one log line each, and programming never starts.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Device is NOT in the socket Properly..."), 2);
    EXPECT_FALSE(Logged(log, "Programming Device from Buffer...."));

    // With the check switched off the command runs (and a backwards chip reads as garbage).
    r = result("BACKWARDS   0\r\nBLANK\r\n");
    // BACKWARDS 0 switches the check off, and the value reported back follows it.
    EXPECT_EQ(r["BackWards"], 0);
    EXPECT_TRUE(Logged(run_->log(), "Blank Checking Device...."));
}

// --list-devices prints and exits with 0; each line starts with a command-file number and a tab,
// with DEVICE 022 listed as 22, and 202 must not be listed.
TEST(BatchListing, ListDevicesPrintsTheCommandFileNumbersWithoutAWindow) {
    BatchRun run({"--list-devices"});
    ASSERT_EQ(run.waitForExit(), 0);
    const auto lines = run.log();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("22\t", 0) == 0 && line.find("27C256") != std::string::npos;
    }));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.rfind("202\t", 0) == 0; }));
}

// Both settings are reported back as set, for 0 and for 1.
TEST_F(BatchProgram, ShowAndWindowAreReportedBack) {
    start();
    auto r = result("SHOW        0\r\nWINDOW      0\r\n");
    EXPECT_EQ(r["Show"], 0);
    EXPECT_EQ(r["Window"], 0);
    r = result("SHOW        1\r\nWINDOW      1\r\n");
    EXPECT_EQ(r["Show"], 1);
    EXPECT_EQ(r["Window"], 1);
}

}  // namespace
}  // namespace batch_test
