// quarndesk's log list against the largest listing there is: a blank check of a fully
// programmed 27C322 (4 MiB) lists every one of its 4,194,304 bytes. The window runs offscreen
// with its log shown, and the same Blank Check on the erased part gives the time of the scan
// itself. Target: the listing adds at most the time of the scan.
//   DeskBlankCheckListing   Counters (processor seconds, the better of two runs): scan_s (erased
//                           part, nothing listed), listed_s (programmed part, every byte listed
//                           and shown), added (listed_s / scan_s - 1, at most 1), rows (the log's
//                           rows: its cap and the note about the lines dropped).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_support.h"
#include "catalogue/device_list.h"
#include "desk/desk.h"
#include "platform/priority.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

class SilentDialogs final : public qtkit::UserDialogs {
public:
    void inform(QWidget*, const QString&, std::optional<QPoint>) override {}
    bool confirm(QWidget*, const QString&, std::optional<QPoint>) override { return true; }
    QString openFile(QWidget*, const qtkit::FileDialogRequest&) override { return {}; }
    QString saveFile(QWidget*, const qtkit::FileDialogRequest&) override { return {}; }
};

constexpr int Part27C322 = 84;

// The processor time of the process so far: a busy machine stretches the wall time of both
// runs unevenly, not the work each does.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One Blank Check click on the 27C322 holding `fill` in every byte, until the log is shown.
double BlankCheckSeconds(desk::Desk& desk, sim::Simulator& simulator, uint8_t fill) {
    std::fill(simulator.contents().begin(), simulator.contents().end(), fill);
    const double start = CpuSeconds();
    desk.Blank_ChkClick();
    desk.form().Memo1->log().flush();
    QCoreApplication::processEvents();  // the rows in sight painted
    return CpuSeconds() - start;
}

void DeskBlankCheckListing(benchmark::State& state) {
    int argc = 1;
    char name[] = "desk_log_bench";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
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

    // The better of two runs each.
    double scan = 1e9, listed = 1e9;
    for (auto _ : state) {
        for (int run = 0; run < 2; ++run) {
            scan = std::min(scan, BlankCheckSeconds(desk, *simulator, 0xFF));
            listed = std::min(listed, BlankCheckSeconds(desk, *simulator, 0x00));
        }
    }
    state.counters["scan_s"] = scan;
    state.counters["listed_s"] = listed;
    state.counters["added"] = listed / scan - 1;
    state.counters["rows"] = desk.form().Memo1->model()->rowCount();
    const char* const target = "quarndesk blank check listing 4 MiB: time added, times the scan's";
    bench::AtMost(target, listed / scan - 1, 1.0, "x");
    if (desk.form().StaticText3->text() != "Device is NOT Erased....") {
        state.SkipWithError("the blank check did not find the programmed bytes");
        bench::JobFailed({target});
    }
    std::filesystem::remove_all(deskConfig.workDir);
}
BENCHMARK(DeskBlankCheckListing)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::RunAndReport(argc, argv); }
