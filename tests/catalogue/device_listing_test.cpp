/*
 * Checks catalogue::ListDevices, which renders the catalogue as tab-separated lines, one per
 * device. Passing false gives the desk table and true the batch table. A line holds the number,
 * row text, caption, family code, hex end address, Vpp code and a comma-separated list of extras.
 * The batch table drops some extras, differs in some Vpp codes and leaves out ten devices. The
 * last test runs the built quarn-devices tool and checks that it prints exactly these lines, each
 * ending in a newline.
 */
#include "catalogue/device_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace catalogue_tests {
namespace {

// Keys each line by the text before its first tab, which is the device number. A line without a
// tab becomes its own key, since find gives npos and substr then takes the whole string. When a
// number repeats, the last line wins.
std::map<std::string, std::string> ByNumber(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> byNumber;
    for (const auto& line : lines) byNumber[line.substr(0, line.find('\t'))] = line;
    return byNumber;
}

const std::map<std::string, std::string> DeskLines = {
    {"1", "1\t2716   (+5 Only)   (25V)        2K X 8  1\t2716\t1\t0x7FF\t1\t"},
    {"20", "20\tCY27C128 (Cypress) (12.5V)     16K X 8  20\tCY27C128\t13\t0x3FFF\t6\tAddressStrobe,Blank00"},
    {"62", "62\t27C210             (12.5V)     64K X 16 62\t27C210\t20\t0x1FFFF\t6\tAddressStrobe,Brisk"},
    {"84", "84\t27C322  (ST)       (12.5V)      2M X 16 84\t27C322\t24\t0x3FFFFF\t8\tTallow"},
    {"89", "89\t28(H)(C)64B        (5V)         8K X 8  89\t28C64B\t37\t0x1FFF\t5\tProgID=3F,Protect"},
    {"94",
     "94\t27SF010  SST       (12.5V)    128K X 8  "
     "94\t27SF010\t18\t0x1FFFF\t4\tAddressStrobe,Erase,QuarnelII"},
    {"106", "106\t28F800     Intel              512K X 16 106\t28F800\t80\t0xFFFFF\t4\tErase,Flash_x16"},
    {"188",
     "188\tM29F800     ST     (5V)       512K X 16 188\tST29F800\t81\t0xFFFFF\t5\tErase,Flash_x16,Pin1"},
    {"130", "130\tAT29BV010 Atmel    (3V)       128K X 8  130\tAT29BV010\t61\t0x1FFFF\t10\tSector=128"},
    {"205", "205\t39VF040 SST        (3V)       512K X 8  205\tSST39VF040\t40\t0x7FFFF\t10\tErase"},
};

// Expected batch lines. 62 loses its Brisk note and 89 its ProgID and Protect. 96 shows Vpp code
// 4, where the catalogue row holds 11. Sector sizes stay.
const std::map<std::string, std::string> BatchLines = {
    {"20", "20\tCY27C128 (Cypress) (12.5V)     16K X 8  20\tCY27C128\t13\t0x3FFF\t6\tAddressStrobe,Blank00"},
    {"62", "62\t27C210             (12.5V)     64K X 16 62\t27C210\t20\t0x1FFFF\t6\tAddressStrobe"},
    {"89", "89\t28(H)(C)64B        (5V)         8K X 8  89\t28C64B\t37\t0x1FFF\t5\t"},
    {"96", "96\t27E257  Winbond    (12.5V)     32K X 8  96\t27E257\t16\t0x7FFF\t4\t"},
    {"130", "130\tAT29BV010 Atmel    (3V)       128K X 8  130\tAT29BV010\t61\t0x1FFFF\t10\tSector=128"},
    {"183", "183\t29C040  Winbond    (5V)       512K X 8  183\tW29C040\t61\t0x7FFFF\t5\tSector=256"},
};

TEST(DeviceListing, DeskLinesCarryEveryFieldAndExtra) {
    const auto lines = catalogue::ListDevices(false);
    // One line per device row. Headers and separators produce no line.
    EXPECT_EQ(lines.size(), 210u);
    const auto byNumber = ByNumber(lines);
    for (const auto& [number, line] : DeskLines) {
        ASSERT_TRUE(byNumber.count(number)) << number;
        EXPECT_EQ(byNumber.at(number), line);
    }
}

TEST(DeviceListing, BatchLinesShowItsOwnTable) {
    const auto lines = catalogue::ListDevices(true);
    // The batch table has 200 lines, ten fewer than the desk table. Among the missing numbers are
    // 202, 205 and 211. 181 has no row in either table.
    EXPECT_EQ(lines.size(), 200u);
    const auto byNumber = ByNumber(lines);
    for (const auto& [number, line] : BatchLines) {
        ASSERT_TRUE(byNumber.count(number)) << number;
        EXPECT_EQ(byNumber.at(number), line);
    }
    for (const char* absent : {"181", "202", "205", "211"}) EXPECT_FALSE(byNumber.count(absent)) << absent;
}

TEST(DeviceListing, FollowsTheListOrder) {
    const auto lines = catalogue::ListDevices(false);
    std::vector<std::string> numbers;
    for (const auto& line : lines) numbers.push_back(line.substr(0, line.find('\t')));
    // The MXIC, Mosel, ST and SST groups, where higher numbers stand between lower ones.
    const std::vector<std::string> stretch = {"154", "155", "210", "156", "157", "158", "159"};
    // Finds 154 and checks that the next seven numbers come in list order rather than numeric
    // order, with 210 between 155 and 156. ASSERT_GE keeps at + stretch.size() inside the vector.
    const auto at = std::find(numbers.begin(), numbers.end(), "154");
    ASSERT_NE(at, numbers.end());
    ASSERT_GE(numbers.end() - at, static_cast<long>(stretch.size()));
    EXPECT_EQ(std::vector<std::string>(at, at + stretch.size()), stretch);
    EXPECT_EQ(numbers.front(), "1");
    EXPECT_EQ(numbers.back(), "209");
}

// The shipped tool prints exactly the core's lines.
TEST(DeviceListing, ToolPrintsTheListing) {
    // The tool is looked up under QUARNEL_BINARY_DIR. If the variable is unset or the binary is
    // missing, the test is skipped rather than failed.
    const char* binaryDir = std::getenv("QUARNEL_BINARY_DIR");
    const std::filesystem::path tool =
        std::filesystem::path(binaryDir ? binaryDir : "") / "tools" / "quarn-devices";
    if (binaryDir == nullptr || !std::filesystem::exists(tool)) GTEST_SKIP() << "quarn-devices not built";
    for (bool batch : {false, true}) {
        const std::string command = tool.string() + (batch ? " --batch" : "");
        // popen runs the command through the shell and gives back a read pipe. pclose returns the
        // command's exit status, which must be 0.
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 4096> chunk;
        // Reads in 4096-byte chunks until fread returns 0 at the end of the stream.
        while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
            output.append(chunk.data(), n);
        EXPECT_EQ(pclose(pipe), 0);
        std::string expected;
        // Every line is expected to end in a newline, the last one included.
        for (const auto& line : catalogue::ListDevices(batch)) expected += line + "\n";
        EXPECT_EQ(output, expected) << command;
    }
}

}  // namespace
}  // namespace catalogue_tests
