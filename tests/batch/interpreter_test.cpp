// The interpreter in-process on the simulated programmer: what a driving program cannot watch
// from outside (a tick that starts while a file runs, the captions).

#include "batch/interpreter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "batch/device_commands.h"
#include "sim/config.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// Stands in for the window the interpreter drives: it records the last captions, any error lines,
// whether polling was stopped or the window closed, and how often a device command ended; keep
// decides what that ending reports, so a test can make every chip change count as not kept.
class FakeHost : public Host {
public:
    // Only the most recent captions are held; each call replaces the whole set.
    void showCaptions(const Captions& captions) override { last = captions; }
    void setShown(bool shown) override { shown_ = shown; }
    void setNormal(bool normal) override { normal_ = normal; }
    bool shown() const override { return shown_; }
    bool normal() const override { return normal_; }
    void stopPolling() override { polling = false; }
    void closeWindow() override { closing = true; }
    void errorOutput(std::string_view line) override { errors.emplace_back(line); }
    // Every call is counted whatever keep says; with DEVICE, BLANK and PROGRAM in one file the
    // count is 2, so DEVICE does not end here.
    bool deviceCommandEnded() override {
        ++devicesEnded;
        return keep;
    }

    Captions last;
    bool keep = true;  // false: the chip cannot be saved (a full disk)
    int devicesEnded = 0;
    std::vector<std::string> errors;
    bool polling = true;
    bool closing = false;

private:
    bool shown_ = true;
    bool normal_ = true;
};

// Each test gets its own folder, the simulator built from a default Config, a Batch session on the
// simulator's port and clock, and an interpreter that is started up and then pointed at the
// folder.
class InterpreterOnSim : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name make the folder unique, so parallel runs and tests never
        // see each other's command or result files.
        dir_ = fs::temp_directory_path() / ("batch_interp_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an interrupted run is removed first, so every test starts with an empty
        // one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string error;
        simulator_ = sim::MakeSimulator(sim::Config{}, &error);
        // Stopping here keeps the later steps from using a null simulator; the simulator's error
        // text is printed.
        ASSERT_TRUE(simulator_) << error;
        session_ = std::make_unique<engine::Session>(simulator_->port(), simulator_->clock(), window_,
                                                     priority_, qlink::Variant::Batch);
        interpreter_ = std::make_unique<Interpreter>(*session_, host_);
        // The interpreter is started up first and only then given the folder it polls.
        interpreter_->startUp();
        interpreter_->activate(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // As a driver writes it: under another name, then renamed into place. Dated a second back,
    // so the first tick takes it (a file changed within the last poll waits for the next).
    void send(const std::string& text) {
        // The temporary stream is destroyed at the end of the statement, so the file is closed
        // with all its text before its time is changed and it is renamed.
        std::ofstream(dir_ / "ComLine_Rd.new", std::ios::binary) << text;
        fs::last_write_time(dir_ / "ComLine_Rd.new",
                            fs::file_time_type::clock::now() - std::chrono::seconds(1));
        // The rename makes the command file appear complete in one step, never half written.
        fs::rename(dir_ / "ComLine_Rd.new", dir_ / CommandFileName);
    }
    // Reads the result file back as label to number, e.g. "Save      - 0" gives {"Save", 0} and
    // "Device    - -1" gives {"Device", -1}; a line without " - " is skipped, and a value that is
    // not a number makes stoi throw.
    std::map<std::string, int> result() const {
        std::map<std::string, int> marks;
        std::ifstream in(dir_ / ResultFileName, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            const auto dash = line.find(" - ");
            if (dash == std::string::npos) continue;
            std::string label = line.substr(0, dash);
            while (!label.empty() && label.back() == ' ') label.pop_back();
            // Three characters past the dash skip " - " itself.
            marks[label] = std::stoi(line.substr(dash + 3));
        }
        return marks;
    }

    fs::path dir_;
    std::unique_ptr<sim::Simulator> simulator_;
    testing_support::RecorderWindow window_;
    platform::NullPriority priority_;
    FakeHost host_;
    std::unique_ptr<engine::Session> session_;
    std::unique_ptr<Interpreter> interpreter_;
};

TEST_F(InterpreterOnSim, AFileThatArrivesWhileAnotherRunsWaitsForTheNextTick) {
    std::vector<Interpreter::Tick> nested;
    bool sent = false;
    // Runs from inside the first file's run, so the second file lands and the nested polls happen
    // while the first file is still being carried out.
    window_.onMessages = [&] {
        // The flag makes the second file get written once, however often the hook runs.
        if (!sent) {
            sent = true;
            send("PASS        7\r\n");
        }
        nested.push_back(interpreter_->pollTick());
    };
    send("PASS        3\r\nTIMER       020\r\n");
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    // Asserted so that the Busy check below cannot pass on an empty list.
    ASSERT_FALSE(nested.empty());
    for (auto tick : nested) EXPECT_EQ(tick, Interpreter::Tick::Busy);
    EXPECT_EQ(session_->options.ProgramPass, 3);
    // The second file is left untouched for the next tick.
    EXPECT_TRUE(fs::exists(dir_ / CommandFileName));

    // Cleared so the second run neither sends another file nor polls from inside itself.
    window_.onMessages = nullptr;
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    EXPECT_EQ(session_->options.ProgramPass, 7);
    // TIMER came in the first file and still holds after the second, so settings carry over from
    // file to file.
    EXPECT_EQ(session_->link.PortDelay, 20);
}

TEST_F(InterpreterOnSim, CaptionsFollowTheSettingsAndTheWindowClamps) {
    // The start values are read as hex: 0x9000 lies past the 27C256's end of 0x7FFF and is shown
    // as 07FFF, and 0x123456 lies past 0xFFFFF and is shown as FFFFF.
    send("DEVICE      022\r\nDEV START   9000\r\nBUF START   123456\r\nBACKWARDS   0\r\nREAD HILO   1\r\n");
    ASSERT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    EXPECT_EQ(host_.last.Device, "27C256");
    EXPECT_EQ(host_.last.StartAdd, "Device Start=07FFF");
    EXPECT_EQ(host_.last.StartBuf, "Buffer Start=FFFFF");
    EXPECT_EQ(host_.last.EndAdd, "Device End=07FFF");
    EXPECT_EQ(host_.last.BkWds, "Backwards Test=Off");
    EXPECT_EQ(host_.last.ReadHL, "Read Hi/Lo");
    // No BLANK ran, so the blank caption stays at No.
    EXPECT_EQ(host_.last.DevBlank, "Blank No");
}

TEST_F(InterpreterOnSim, CommandsAStopLeftOutCountAsFailedAndTheCloseWritesNothingMore) {
    // The stop comes once the first SAVE has written its file: the second SAVE and the PROGRAM
    // after it never run, so neither kind may say 1.
    window_.onMessages = [&] {
        // Checked on every message pass, so the stop comes in the first pass after a.bin exists.
        if (fs::exists(dir_ / "a.bin")) interpreter_->requestStop();
    };
    send("DEVICE      022\r\nSAVE        1 a.bin\r\nPROGRAM\r\nSAVE        1 b.bin\r\nPASS        5\r\n");
    ASSERT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    EXPECT_TRUE(fs::exists(dir_ / "a.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "b.bin"));
    auto marks = result();
    // The first SAVE succeeded, yet the mark is 0: a later command of the same kind that never ran
    // outweighs an earlier success.
    EXPECT_EQ(marks.at("Save"), 0);
    EXPECT_EQ(marks.at("Program"), 0);
    EXPECT_EQ(marks.at("Pass"), 1);

    // Removed so the check after closing shows whether the close wrote a result of its own.
    fs::remove(dir_ / ResultFileName);
    window_.onMessages = nullptr;
    interpreter_->windowClosing();
    EXPECT_FALSE(fs::exists(dir_ / ResultFileName)) << "a close answers no command file";
}

TEST_F(InterpreterOnSim, AWaitingFileIsNotReadAfterAStop) {
    send("PASS        5\r\n");
    interpreter_->requestStop();
    // After the stop, a file already waiting is neither read nor answered.
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::NoCommandFile);
    interpreter_->windowClosing();
    EXPECT_TRUE(fs::exists(dir_ / CommandFileName));
    EXPECT_FALSE(fs::exists(dir_ / ResultFileName));
}

TEST_F(InterpreterOnSim, AChipThatCouldNotBeSavedFailsTheCommandThatChangedIt) {
    // Makes deviceCommandEnded report false, as when the changed chip cannot be saved.
    host_.keep = false;
    send("DEVICE      022\r\nBLANK\r\nPROGRAM\r\n");
    ASSERT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    const auto marks = result();
    EXPECT_EQ(marks.at("Program"), 0);
    // The streamed text after the check is the reason: BLANK only reads the chip.
    EXPECT_EQ(marks.at("Blank"), 1) << "a read changes nothing that could be lost";
    EXPECT_EQ(host_.devicesEnded, 2);
    EXPECT_TRUE(std::any_of(window_.boxes.begin(), window_.boxes.end(),
                            [](const testing_support::Box& box) { return box.text == NotKeptText; }));
}

// These writes are not back-dated as send's are: a file is taken only once it has not changed
// between two ticks.
TEST_F(InterpreterOnSim, AFileStillBeingWrittenInPlaceWaitsForTheNextTick) {
    // Created empty, then written: neither the empty file nor one that has just grown is taken.
    std::ofstream(dir_ / CommandFileName, std::ios::binary).flush();
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::NoCommandFile);
    EXPECT_TRUE(fs::exists(dir_ / CommandFileName));
    std::ofstream(dir_ / CommandFileName, std::ios::binary | std::ios::app) << "PASS        4\r\n";
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::NoCommandFile);
    std::ofstream(dir_ / CommandFileName, std::ios::binary | std::ios::app) << "TIMER       030\r\n";
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::NoCommandFile);
    // Standing still since the last tick: taken whole.
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    EXPECT_EQ(session_->options.ProgramPass, 4);
    EXPECT_EQ(session_->link.PortDelay, 30);
    // A carried file is removed, so it is never run twice.
    EXPECT_FALSE(fs::exists(dir_ / CommandFileName));
}

TEST_F(InterpreterOnSim, NoCommandFileDoesNothing) {
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::NoCommandFile);
    // Without a command file there is nothing to answer, so no result file appears.
    EXPECT_FALSE(fs::exists(dir_ / ResultFileName));
}

}  // namespace
}  // namespace batch
