// quarndesk: the main window of the Quarnel programmer suite.

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>
#include <filesystem>
#include <string>
#include <vector>

#include "app/backend.h"
#include "app/print_only.h"
#include "app/simulator_notice.h"
#include "catalogue/device_listing.h"
#include "desk/desk.h"
#include "platform/options.h"
#include "qtkit/dialogs.h"
#include "qtkit/simulator_banner.h"
#include "qtkit/start_errors.h"
#include "qtkit/stop_signals.h"

namespace {

const QString Program = QStringLiteral("quarndesk");

// Where the help text may lie besides the current directory: next to the program, and where an
// installation puts shared files.
std::vector<std::filesystem::path> HelpPlaces() {
    const std::filesystem::path exe = QCoreApplication::applicationDirPath().toStdString();
    return {exe / desk::HelpFileName, exe / ".." / "share" / "quarnel" / desk::HelpFileName,
            exe / ".." / "desk" / desk::HelpFileName};
}

}  // namespace

// A stop signal during the start-up must not kill the program unawares.
QUARNEL_TAKE_STOP_SIGNALS_FIRST;

int main(int argc, char** argv) {
    if (const auto status =
            app::AnswerPrintOnly({"quarndesk", [] { return catalogue::ListDevices(false); }}, argc, argv))
        return *status;
    // As given, before Qt takes its own arguments out: a start again on the simulator keeps them.
    const std::vector<std::string> original(argv, argv + argc);
    // Qt takes its own arguments (-platform, -style, ...) first; the rest are ours.
    QApplication application(argc, argv);
    QApplication::setApplicationName(Program);
    if (QStyleFactory::keys().contains(QStringLiteral("Fusion")))
        QApplication::setStyle(QStringLiteral("Fusion"));

    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) args.push_back(all[i].toStdString());
    const auto parsed = platform::ParseOptions(args);
    if (parsed.error)
        return qtkit::ReportStartError(Program, QString::fromStdString(*parsed.error + " (see --help)"));

    // The settings file lives in the start folder; one that was deleted under the shell is said
    // so, not met with a crash.
    std::error_code cwdError;
    const std::filesystem::path workDir = std::filesystem::current_path(cwdError);
    if (cwdError)
        return qtkit::ReportStartError(
            Program, QString::fromStdString("cannot read the start folder (where quarndesk.Cfg is kept): " +
                                            cwdError.message()));

    std::string error;
    auto backend = app::Backend::Open(parsed.options, error);
    if (!backend) return qtkit::ReportStartError(Program, QString::fromStdString(error));

    desk::DeskConfig config;
    config.workDir = workDir;
    config.simulated = backend->simulated();
    config.helpPlaces = HelpPlaces();
    config.commandEnded = [&backend](platform::Window& window) { backend->commandEnded(window); };
    // quarndesk again on the simulated programmer, with a 27C256 whose contents are kept in the
    // start folder, as scripts/run and the menu's simulator entry start it.
    config.startSimulator = [&backend, &original, workDir] {
        // What the trace holds so far is kept; the settings are those just read.
        (void)backend->flush();
        const std::string why = qtkit::StartAgain(
            original,
            {"--port", "sim", "--sim-part", "27C256", "--sim-image", (workDir / "27C256.bin").string()});
        qtkit::ReportStartError(Program,
                                QString::fromStdString("cannot start on the simulated programmer: " + why));
    };
    const auto notice = app::SimulatorNotice(*backend);
    if (notice) config.simulatorNotice = *notice;
    qtkit::QtDialogs dialogs(Program);
    desk::Desk desk(backend->port(), backend->clock(), backend->priority(), dialogs, config);
    // A stop signal closes the window as its close box does: settings written, port released.
    qtkit::CloseOnStopSignals(&desk, [&desk] { desk.form().close(); });
    if (notice) qtkit::PrintNote(Program, QString::fromStdString(*notice));
    // The first run opens in the middle of the screen; the settings file moves it later.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), desk.form().size());
        place.moveCenter(screen->availableGeometry().center());
        desk.form().move(place.topLeft());
    }
    desk.form().show();
    const int status = QApplication::exec();
    // The simulated chip keeps its contents for the next run; data not saved is an error.
    return backend->flush() ? status : 1;
}
