// The command-file protocol as a model: a driver sends command files and stops and restarts
// quarnbatch at random moments (a fixed seed), and after every step checks what a driving
// program relies on: each result file answers the command file before it, no command file is
// carried out twice or lost, and a mark is 1 exactly when every command of its kind in the file
// ran and succeeded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/command_file.h"
#include "batch/device_commands.h"
#include "batch_driver.h"

namespace batch_test {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr int Steps = 40;  // each restart costs seconds under the sanitizers
#else
constexpr int Steps = 200;
#endif

// A command with a mark, and the log line that says it succeeded (none: LOAD and SAVE, which
// log only their failures).
struct Kind {
    const char* mark;
    const char* success;
};

// The command lines the driver draws from, and the kind each one counts for.
struct Line {
    std::string text;
    int kind;  // index into Kinds
};

constexpr std::array<Kind, 6> Kinds{{{"Program", "Device is Programmed...."},
                                     {"Blank", "Device is Blank...."},
                                     {"Verify", "Device Verified to Buffer...."},
                                     {"Move", "Device Has Been Moved to Buffer...."},
                                     {"Load", ""},
                                     {"Save", ""}}};

std::string Hex6(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", value);
    return text;
}

class Model {
public:
    explicit Model(const fs::path& folder) : folder_(folder), chip_(folder.parent_path() / "chip.bin") {}

    void start() {
        run_ = std::make_unique<BatchRun>(std::vector<std::string>{"--sim-image", chip_.string()},
                                          std::map<std::string, std::string>{}, folder_);
    }

    // A new command file: BUF START carries its number, so the result file tells which file
    // it answers and the log which lines ran.
    void send(std::mt19937& random) {
        ++sent_;
        lines_ = {{"BUF START   " + Hex6(sent_), -1}, {"DEVICE      022", -1}};
        const int count = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i) {
            switch (random() % 6) {
                case 0:
                    lines_.push_back({"PROGRAM", 0});
                    break;
                case 1:
                    lines_.push_back({"BLANK", 1});
                    break;
                case 2:
                    lines_.push_back({"VERIFY", 2});
                    break;
                case 3:
                    lines_.push_back({"MOVE", 3});
                    break;
                case 4:
                    lines_.push_back({"LOAD        1 IMAGE.BIN", 4});
                    break;
                default:
                    lines_.push_back(
                        {"SAVE        1 OUT" + std::to_string(sent_) + "_" + std::to_string(i) + ".BIN", 5});
                    break;
            }
        }
        std::string text;
        for (const auto& line : lines_) text += line.text + "\r\n";
        run_->send(text);
        pending_ = true;
    }

    bool pending() const { return pending_; }
    BatchRun& run() { return *run_; }

    // The file ran to its end: its result file is there.
    void finishWithResult() {
        const auto result = run_->waitForResult(60s);
        ASSERT_TRUE(result) << "file " << sent_ << " got no result; log:\n" << run_->rawLog();
        checkResult(ResultMap(*result), run_->log());
        fs::remove(folder_ / batch::ResultFileName);
    }

    // A stop (SIGTERM), at whatever point the program had reached; then a new program.
    void stopAndRestart() {
        ASSERT_TRUE(run_->waitCatchesStop());
        run_->terminate();
        const auto status = run_->waitForExit(60s);
        ASSERT_EQ(status, 0) << run_->errors();
        const std::vector<std::string> log = run_->log();
        countRuns(log);
        const bool waiting = fs::exists(folder_ / batch::CommandFileName);
        const bool answered = fs::exists(folder_ / batch::ResultFileName);
        if (pending_ && !waiting) {
            // Taken: carried out (perhaps only in part) and answered before the program ended.
            ASSERT_TRUE(answered) << "file " << sent_ << " was taken and never answered";
            checkResult(ResultMap(Lines(folder_ / batch::ResultFileName)), log);
            fs::remove(folder_ / batch::ResultFileName);
        } else {
            // Never read (or nothing was sent): no answer; a waiting file stays for the next one.
            EXPECT_FALSE(answered) << "a stop with no command file in hand wrote a result file";
            EXPECT_EQ(waiting, pending_);
        }
        start();
        if (pending_) finishWithResult();
    }

    void end() {
        countRuns(run_->log());
        run_.reset();
        for (const auto& [first, times] : runs_)
            EXPECT_EQ(times, 1) << first << ": its file ran " << times << " times";
        EXPECT_FALSE(pending_);
        EXPECT_EQ(answeredFiles_, sent_) << "a command file was lost";
    }

private:
    static std::vector<std::string> Lines(const fs::path& file) {
        std::vector<std::string> lines;
        std::string text = ReadFile(file), line;
        for (char c : text) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

    // How often each file's first line appears in a program's log (each log counted once, when
    // its program has ended): once per carrying out.
    void countRuns(const std::vector<std::string>& log) {
        for (const auto& line : log)
            if (line.rfind("BUF START   ", 0) == 0) ++runs_[line];
    }

    void checkResult(const std::map<std::string, int>& result, const std::vector<std::string>& log) {
        pending_ = false;
        ++answeredFiles_;
        // Where this file's lines begin in the log of the program that carried it out.
        const auto first = std::find(log.begin(), log.end(), lines_.front().text);
        if (first != log.end()) bufferStart_ = sent_;
        EXPECT_EQ(result.at("Buf Start"), bufferStart_) << "the result file answers another command file";

        // Each command line that ran, and whether it succeeded: its lines in the log up to the
        // next line of the file say so.
        std::array<int, Kinds.size()> inFile{}, succeeded{};
        auto at = first;
        for (size_t i = 0; i < lines_.size() && at != log.end(); ++i) {
            at = std::find(at, log.end(), lines_[i].text);
            if (at == log.end()) break;  // a stop left this line and the rest out
            auto end = i + 1 < lines_.size() ? std::find(at + 1, log.end(), lines_[i + 1].text) : log.end();
            if (lines_[i].kind >= 0) {
                const Kind& kind = Kinds[static_cast<size_t>(lines_[i].kind)];
                bool ok = std::none_of(at + 1, end, [](const std::string& l) {
                    return l.rfind("Error", 0) == 0 || l == batch::StoppedText ||
                           l.rfind("Program failed", 0) == 0;
                });
                if (*kind.success != '\0') ok = ok && std::find(at + 1, end, kind.success) != end;
                if (lines_[i].kind == 5) ok = ok && fs::exists(folder_ / lines_[i].text.substr(14));
                succeeded[static_cast<size_t>(lines_[i].kind)] += ok ? 1 : 0;
            }
            at = end;
        }
        for (const auto& line : lines_)
            if (line.kind >= 0) ++inFile[static_cast<size_t>(line.kind)];
        for (size_t k = 0; k < Kinds.size(); ++k) {
            const int expected = inFile[k] > 0 && succeeded[k] == inFile[k] ? 1 : 0;
            EXPECT_EQ(result.at(Kinds[k].mark), expected)
                << Kinds[k].mark << " of file " << sent_ << ": " << succeeded[k] << " of " << inFile[k]
                << " ran and succeeded";
        }
        EXPECT_EQ(result.at("Erase"), 0);
    }

    fs::path folder_;
    fs::path chip_;
    std::unique_ptr<BatchRun> run_;
    std::vector<Line> lines_;
    int sent_ = 0;
    bool pending_ = false;
    int bufferStart_ = 0;
    int answeredFiles_ = 0;
    std::map<std::string, int> runs_;
};

TEST(CommandFileProtocol, StopsAndRestartsAtRandomNeverLoseRepeatOrMisreportAFile) {
    const fs::path base = fs::temp_directory_path() / ("quarnbatch_protocol_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "served");
    std::string image(0x8000, '\0');
    std::mt19937 random(20261213);
    for (char& c : image) c = static_cast<char>(random() & 0xF0);
    WriteFile(base / "served" / "IMAGE.BIN", image);
    {
        Model model(base / "served");
        model.start();
        for (int step = 0; step < Steps && !testing::Test::HasFatalFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const unsigned action = random() % 10;
            if (action == 0) {
                // A stop while idle, after a while or at once (during the start-up, once the
                // program's own code runs).
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
                model.stopAndRestart();
                continue;
            }
            model.send(random);
            if (action < 4) {
                // A stop at any point: before the file is seen, while it runs, after its result.
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 700));
                model.stopAndRestart();
            } else {
                model.finishWithResult();
            }
        }
        model.end();
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace batch_test
