// quarnbatch's window on the simulated programmer, offscreen: its log starts with the simulator's
// line and then says what the start-up did in the order it happened, long lines scroll sideways,
// and every control lies on the screen and inside the window (ctest runs these once more on a
// 1280x720 and a 1920x1080 screen).

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <filesystem>
#include <memory>

#include "batch/interpreter.h"
#include "batch/main_window.h"
#include "engine/session.h"
#include "platform/priority.h"
#include "qtkit/log_view.h"
#include "qtkit/simulator_banner.h"
#include "sim/config.h"
#include "sim/simulator.h"
#include "support/window_checks.h"

namespace {

constexpr const char* Notice = "Simulated programmer: 27C256 in the socket, no real chip is touched";

// The window as quarnbatch's main puts it together, started on the simulated programmer in a
// scratch folder.
class BatchWindow : public ::testing::Test {
protected:
    BatchWindow()
        : dir(std::filesystem::temp_directory_path() / ("quarnbatch-window-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
        std::string error;
        simulator = sim::MakeSimulator(sim::Config{}, &error);
        session = std::make_unique<engine::Session>(simulator->port(), simulator->clock(), window, priority,
                                                    qlink::Variant::Batch);
        interpreter = std::make_unique<batch::Interpreter>(*session, window);
        window.attach(interpreter.get());
        window.setSimulated(true);
        interpreter->startUp();
        window.keepFirstLine(Notice);
        qtkit::AddSimulatorBanner(window);
        window.show();
        window.startPolling(dir, {});
        window.stopPolling();
        QApplication::processEvents();
    }
    ~BatchWindow() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    qtkit::LogView& log() { return *window.findChild<qtkit::LogView*>(QStringLiteral("Memo1")); }

    std::filesystem::path dir;
    std::unique_ptr<sim::Simulator> simulator;
    platform::NullPriority priority;
    batch::MainWindow window;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<batch::Interpreter> interpreter;
};

TEST_F(BatchWindow, TheLogStartsWithTheSimulatorThenTheStartUpInTheOrderItHappened) {
    const QStringList rows = log().toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows.front().toStdString(), Notice);
    EXPECT_EQ(rows[1].toStdString(), "Port-0278 - A5 - FF");
    EXPECT_EQ(rows[rows.size() - 2].toStdString(), "Checking system speed...");
    EXPECT_EQ(rows.back().toStdString(), "Setting program Pulse...");
    EXPECT_TRUE(window.windowTitle().endsWith(" - simulated")) << window.windowTitle().toStdString();
}

TEST_F(BatchWindow, EveryControlLiesOnTheScreenAndALongLineScrollsSideways) {
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_EQ(test_windows::ControlsOutside(window, screen), std::vector<std::string>{});
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    // A line much wider than the log can be read whole by scrolling sideways.
    window.addLog("Error... File was Not Loaded In Buffer... " + std::string(300, 'x') + ".bin",
                  platform::LogEnd::Top);
    log().log().flush();
    QApplication::processEvents();
    QScrollBar* sideways = log().horizontalScrollBar();
    EXPECT_GT(sideways->maximum(), 0);
    EXPECT_GE(log().columnWidth(0), log().fontMetrics().horizontalAdvance(QString(300, QLatin1Char('x'))));
}

}  // namespace
