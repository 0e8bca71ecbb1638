// quarndesk's log list against the largest listing there is: a blank check of a fully
// programmed 27C322 (4 MiB) lists every one of its 4,194,304 bytes. The window runs offscreen
// with its log shown, and the same Blank Check on the erased part gives the time of the scan
// itself. Target: the listing adds at most the time of the scan.
//   DeskBlankCheckListing   Counters: scan_s (erased part, nothing listed), listed_s (programmed
//                           part, every byte listed and shown), added (listed_s / scan_s - 1, at
//                           most 1), rows (the log's rows: its cap and the note about the rest).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "catalogue/device_list.h"
#include "desk/desk.h"
#include "platform/priority.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

// The one application object of the run, offscreen unless told otherwise.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "desk_log_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication application(argc, argv);
    return application;
}

class SilentDialogs final : public qtkit::UserDialogs {
public:
    void inform(QWidget*, const QString&, std::optional<QPoint>) override {}
    bool confirm(QWidget*, const QString&, std::optional<QPoint>) override { return true; }
    QString openFile(QWidget*, const qtkit::FileDialogRequest&) override { return {}; }
    QString saveFile(QWidget*, const qtkit::FileDialogRequest&) override { return {}; }
};

constexpr int Part27C322 = 84;

// One Blank Check click on the 27C322 holding `fill` in every byte, until the log is shown.
double BlankCheckSeconds(desk::Desk& desk, sim::Simulator& simulator, uint8_t fill) {
    std::fill(simulator.contents().begin(), simulator.contents().end(), fill);
    QElapsedTimer clock;
    clock.start();
    desk.Blank_ChkClick();
    desk.form().Memo1->log().flush();
    QCoreApplication::processEvents();  // the rows in sight painted
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void DeskBlankCheckListing(benchmark::State& state) {
    Application();
    sim::Config config;
    config.part = "27C322";
    std::string error;
    auto simulator = sim::MakeSimulator(config, &error);
    if (!simulator) throw std::runtime_error(error);
    platform::NullPriority priority;
    SilentDialogs dialogs;
    desk::DeskConfig deskConfig;
    deskConfig.simulated = true;
    // A folder of its own: no settings file of another run is read.
    deskConfig.workDir =
        std::filesystem::temp_directory_path() / ("desk_log_bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(deskConfig.workDir);
    desk::Desk desk(simulator->port(), simulator->clock(), priority, dialogs, deskConfig);
    desk.form().show();
    desk.start();
    desk.DeviceClick();
    desk.Device_Box2Click(catalogue::FindListRow(Part27C322));

    double scan = 0, listed = 0;
    for (auto _ : state) {
        scan = BlankCheckSeconds(desk, *simulator, 0xFF);
        listed = BlankCheckSeconds(desk, *simulator, 0x00);
    }
    state.counters["scan_s"] = scan;
    state.counters["listed_s"] = listed;
    state.counters["added"] = listed / scan - 1;
    state.counters["rows"] = desk.form().Memo1->model()->rowCount();
    if (desk.form().StaticText3->text() != "Device is NOT Erased....")
        state.SkipWithError("the blank check did not find the programmed bytes");
    std::filesystem::remove_all(deskConfig.workDir);
}
BENCHMARK(DeskBlankCheckListing)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
