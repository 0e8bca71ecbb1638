// The interpreter in-process on the simulated programmer: what a driving program cannot watch
// from outside (a tick that starts while a file runs, the captions).

#include "batch/interpreter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "sim/config.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

class FakeHost : public Host {
public:
    void showCaptions(const Captions& captions) override { last = captions; }
    void setShown(bool shown) override { shown_ = shown; }
    void setNormal(bool normal) override { normal_ = normal; }
    bool shown() const override { return shown_; }
    bool normal() const override { return normal_; }
    void stopPolling() override { polling = false; }
    void closeWindow() override { closing = true; }
    void errorOutput(std::string_view line) override { errors.emplace_back(line); }

    Captions last;
    std::vector<std::string> errors;
    bool polling = true;
    bool closing = false;

private:
    bool shown_ = true;
    bool normal_ = true;
};

class InterpreterOnSim : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("batch_interp_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string error;
        simulator_ = sim::MakeSimulator(sim::Config{}, &error);
        ASSERT_TRUE(simulator_) << error;
        session_ = std::make_unique<engine::Session>(simulator_->port(), simulator_->clock(), window_,
                                                     priority_, qlink::Variant::Batch);
        interpreter_ = std::make_unique<Interpreter>(*session_, host_);
        interpreter_->startUp();
        interpreter_->activate(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void send(const std::string& text) {
        std::ofstream(dir_ / "ComLine_Rd.new", std::ios::binary) << text;
        fs::rename(dir_ / "ComLine_Rd.new", dir_ / CommandFileName);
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
    window_.onMessages = [&] {
        if (!sent) {
            sent = true;
            send("PASS        7\r\n");
        }
        nested.push_back(interpreter_->pollTick());
    };
    send("PASS        3\r\nTIMER       020\r\n");
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    ASSERT_FALSE(nested.empty());
    for (auto tick : nested) EXPECT_EQ(tick, Interpreter::Tick::Busy);
    EXPECT_EQ(session_->options.ProgramPass, 3);
    EXPECT_TRUE(fs::exists(dir_ / CommandFileName));

    window_.onMessages = nullptr;
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    EXPECT_EQ(session_->options.ProgramPass, 7);
    EXPECT_EQ(session_->link.PortDelay, 20);
}

TEST_F(InterpreterOnSim, CaptionsFollowTheSettingsAndTheWindowClamps) {
    send("DEVICE      022\r\nDEV START   9000\r\nBUF START   123456\r\nBACKWARDS   0\r\nREAD HILO   1\r\n");
    ASSERT_EQ(interpreter_->pollTick(), Interpreter::Tick::Carried);
    EXPECT_EQ(host_.last.Device, "27C256");
    EXPECT_EQ(host_.last.StartAdd, "Device Start=07FFF");
    EXPECT_EQ(host_.last.StartBuf, "Buffer Start=FFFFF");
    EXPECT_EQ(host_.last.EndAdd, "Device End=07FFF");
    EXPECT_EQ(host_.last.BkWds, "Backwards Test=Off");
    EXPECT_EQ(host_.last.ReadHL, "Read Hi/Lo");
    EXPECT_EQ(host_.last.DevBlank, "Blank No");
}

TEST_F(InterpreterOnSim, NoCommandFileDoesNothing) {
    EXPECT_EQ(interpreter_->pollTick(), Interpreter::Tick::NoCommandFile);
    EXPECT_FALSE(fs::exists(dir_ / ResultFileName));
}

}  // namespace
}  // namespace batch
