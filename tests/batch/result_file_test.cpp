// The result file: its twenty lines, and that it replaces the previous one whole.

#include "batch/result_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/command_file.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// Sets twelve of the fields; every other one keeps its default, which SampleText expects as 0
// (Program, Erase, Verify, Move, Save, Dev Start, Read HiLo, Window).
ResultValues Sample() {
    ResultValues v;
    v.ProgrammerFound = 3;
    v.DevBlank = 1;
    v.BufLoaded = 1;
    v.Device = 4;
    v.CheckSum = 32768;
    v.BufferStart = 16;
    v.DeviceEnd = 32767;
    v.Pass = 2;
    v.Pulse = 160;
    v.Timer = 10;
    v.BackWards = 3;
    v.Show = 1;
    return v;
}

// The labels come in a fixed order and are padded so " - " always starts at the same column; each
// value is written in decimal, e.g. CheckSum 32768 and not hex, and BufLoaded is written as Load.
constexpr const char* SampleText =
    "Prg Found - 3\r\n"
    "Program   - 0\r\n"
    "Erase     - 0\r\n"
    "Blank     - 1\r\n"
    "Verify    - 0\r\n"
    "Move      - 0\r\n"
    "Load      - 1\r\n"
    "Save      - 0\r\n"
    "Device    - 4\r\n"
    "CheckSum  - 32768\r\n"
    "Buf Start - 16\r\n"
    "Dev Start - 0\r\n"
    "Dev End   - 32767\r\n"
    "Pass      - 2\r\n"
    "Pulse     - 160\r\n"
    "Timer     - 10\r\n"
    "Read HiLo - 0\r\n"
    "BackWards - 3\r\n"
    "Show      - 1\r\n"
    "Window    - 0\r\n";

TEST(ResultFile, TwentyLabelledDecimalLinesEndedByCrLf) { EXPECT_EQ(ResultText(Sample()), SampleText); }

TEST(ResultFile, NegativeValuesKeepTheirSign) {
    ResultValues v;
    v.Device = -1;
    const std::string text = ResultText(v);
    // The search includes the line breaks around the Device line, so a match must be that whole
    // line with the minus sign kept.
    EXPECT_NE(text.find("\r\nDevice    - -1\r\n"), std::string::npos);
}

class ResultFileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("batch_result_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(ResultFileOnDisk, ReplacesThePreviousFileAndLeavesNothingElseBehind) {
    // The stale file is longer than the new text, so the exact comparison below also catches any
    // tail left from it.
    std::ofstream(dir_ / ResultFileName)
        << "stale and much longer than the new result file would ever be ...";
    const auto written = WriteResultFile(dir_, Sample());
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(read(dir_ / ResultFileName), SampleText);
    int files = 0;
    // A single entry shows that no temporary or backup file remains next to the result.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(ResultFileOnDisk, AFolderThatCannotBeWrittenGivesAnErrorAndNoFile) {
    // The folder does not exist, so the write must fail with an error text rather than create
    // anything.
    const auto written = WriteResultFile(dir_ / "missing", Sample());
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.error.empty());
    EXPECT_FALSE(fs::exists(dir_ / "missing" / ResultFileName));
}

}  // namespace
}  // namespace batch
