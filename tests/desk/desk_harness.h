#pragma once
// quarndesk over the simulated programmer with a 27C256 in the socket, a scratch start
// directory for the settings file, and boxes and file dialogs answered by the test.

#include <gtest/gtest.h>

#include <QString>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/device_list.h"
#include "desk/desk.h"
#include "platform/priority.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace desk_tests {

class ScriptedDialogs final : public qtkit::UserDialogs {
public:
    void inform(QWidget*, const QString& text, std::optional<QPoint> at) override {
        informs.push_back(text.toStdString());
        informPlaces.push_back(at);
        if (onInform) onInform();
    }
    void warn(QWidget* parent, const QString& text, std::optional<QPoint> at) override {
        warnings.push_back(text.toStdString());
        inform(parent, text, at);
    }
    bool confirm(QWidget*, const QString& text, std::optional<QPoint>) override {
        confirms.push_back(text.toStdString());
        if (answers.empty()) return true;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    QString openFile(QWidget*, const qtkit::FileDialogRequest& request) override {
        openRequests.push_back(request);
        return openName;
    }
    QString saveFile(QWidget*, const qtkit::FileDialogRequest& request) override {
        saveRequests.push_back(request);
        return saveName;
    }

    std::vector<std::string> informs;
    std::vector<std::optional<QPoint>> informPlaces;
    std::vector<std::string> warnings;  // the boxes of informs that carry the warning icon
    std::vector<std::string> confirms;
    std::deque<bool> answers;        // Yes when empty
    std::function<void()> onInform;  // runs while a box is open
    QString openName, saveName;
    std::vector<qtkit::FileDialogRequest> openRequests, saveRequests;
};

// A fresh scratch directory per test.
inline std::filesystem::path ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir =
        std::filesystem::temp_directory_path() / ("quarndesk-" + std::string(info->test_suite_name()) + "-" +
                                                  info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline int ListRowOf(int deviceNumber) { return catalogue::FindListRow(deviceNumber); }

class DeskTest : public ::testing::Test {
protected:
    DeskTest() : dir(ScratchDir()) {}
    ~DeskTest() override {
        desk.reset();
        simulator.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The simulated programmer (27C256 unless the test changed `config`) and the window.
    void build() {
        std::string error;
        simulator = sim::MakeSimulator(config, &error);
        ASSERT_TRUE(simulator) << error;
        deskConfig.workDir = dir;
        deskConfig.simulated = !asIfReal;
        desk = std::make_unique<desk::Desk>(simulator->port(), simulator->clock(),
                                            systemPriority ? *systemPriority : priority, dialogs, deskConfig);
    }
    void start() {
        build();
        desk->start();
    }
    void writeSettings(const std::string& text) {
        std::ofstream(dir / desk::SettingsFileName, std::ios::binary) << text;
    }
    std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void selectDevice(int number) {
        desk->DeviceClick();
        desk->Device_Box2Click(ListRowOf(number));
    }
    std::string status() const { return desk->form().StaticText3->text().toStdString(); }
    bool statusIs(const char* colour) const {
        return desk->form().StaticText3->styleSheet().contains(
            QStringLiteral("background-color: %1").arg(colour));
    }
    std::vector<std::string> memoLines() const {
        const QString text = desk->form().Memo1->toPlainText();
        std::vector<std::string> lines;
        if (text.isEmpty()) return lines;
        for (const auto& line : text.split('\n')) lines.push_back(line.toStdString());
        return lines;
    }
    std::span<uint8_t> chip() { return simulator->contents(); }
    bool listsADifference() const {
        const auto lines = memoLines();
        return !lines.empty() && lines.front().find("EXPECTED-") != std::string::npos;
    }
    // Clicks Quit once the next blank check has passed its first address page, or has listed its
    // first difference: on a chip that differs everywhere the window takes its passes only every
    // few milliseconds after the first ones, and an idle machine scans the whole simulated chip
    // in fewer.
    void quitDuringTheBlankCheck() {
        auto* timer = new QTimer(desk.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (desk->form().Quit_Func_But->isEnabled() &&
                status() == "Checking to see if Device is erased...." &&
                (desk->form().Progress->value() > 0 || listsADifference())) {
                desk->form().Quit_Func_But->click();
                timer->stop();
            }
        });
        timer->start(0);
    }

    std::filesystem::path dir;
    sim::Config config;
    desk::DeskConfig deskConfig;  // the start folder and the simulator are filled in by build()
    std::unique_ptr<sim::Simulator> simulator;
    platform::NullPriority priority;
    platform::Priority* systemPriority = nullptr;  // the scheduler the desk sees, when not the null one
    bool asIfReal = false;  // the desk takes the simulated port for a real one (no banner, real waits)
    ScriptedDialogs dialogs;
    std::unique_ptr<desk::Desk> desk;
};

inline const char* const Lime = "#00ff00";
inline const char* const Red = "#ff0000";

}  // namespace desk_tests
