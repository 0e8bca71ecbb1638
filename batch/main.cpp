// quarnbatch: carries out the command files another program writes into its start directory
// and answers each with a result file. Run it from the folder the driving program uses:
//   quarnbatch [-platform offscreen] [--port sim|ppdev|direct] [--sim-…] [--trace FILE]
//              [--allow-dir DIR]... [--ignore-checksums]
//   quarnbatch --list-devices      the DEVICE numbers it knows

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/backend.h"
#include "app/print_only.h"
#include "app/simulator_notice.h"
#include "batch/file_commands.h"
#include "batch/folder_lock.h"
#include "batch/interpreter.h"
#include "batch/main_window.h"
#include "batch/served_folder.h"
#include "catalogue/device_listing.h"
#include "engine/session.h"
#include "platform/options.h"
#include "qtkit/simulator_banner.h"
#include "qtkit/stop_signals.h"

// A stop signal during the start-up must not kill the program unawares.
QUARNEL_TAKE_STOP_SIGNALS_FIRST;

int main(int argc, char** argv) {
    const std::string ownHelp = std::string(batch::AllowDirHelp) + batch::IgnoreChecksumsHelp;
    if (const auto status = app::AnswerPrintOnly(
            {"quarnbatch", [] { return catalogue::ListDevices(true); }, ownHelp}, argc, argv))
        return *status;

    // A service's journal gets no word about window size limits the offscreen platform ignores.
    qtkit::QuietOffscreenSizeHints();
    QApplication application(argc, argv);
    // The program ends by CLOSE or by closing its window, never because it was hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    std::vector<std::string> args;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
    std::string error;
    // quarnbatch's own option first; the shared parser takes the rest.
    std::vector<std::filesystem::path> allowed = batch::TakeAllowedFolders(args, error);
    const bool ignoreChecksums = batch::TakeIgnoreChecksums(args);
    if (!error.empty()) {
        std::fprintf(stderr, "quarnbatch: %s\n", error.c_str());
        return 2;
    }
    const platform::ParsedOptions parsed = platform::ParseOptions(args);
    if (parsed.error) {
        std::fprintf(stderr, "quarnbatch: %s\n", parsed.error->c_str());
        return 2;
    }

    std::error_code cwdError;
    const std::filesystem::path startDirectory = std::filesystem::current_path(cwdError);
    if (cwdError) {
        std::fprintf(stderr, "quarnbatch: cannot read the start directory: %s\n", cwdError.message().c_str());
        return 1;
    }
    // Held until the process ends, however it ends.
    const std::optional<batch::FolderLock> lock = batch::FolderLock::Take(startDirectory, error);
    if (!lock) {
        std::fprintf(stderr, "quarnbatch: %s\n", error.c_str());
        return 1;
    }

    std::unique_ptr<app::Backend> backend = app::Backend::Open(parsed.options, error);
    if (!backend) {
        std::fprintf(stderr, "quarnbatch: %s\n", error.c_str());
        return 2;
    }
    const auto notice = app::SimulatorNotice(*backend);
    if (notice) std::fprintf(stderr, "quarnbatch: %s\n", notice->c_str());

    batch::MainWindow window;
    engine::Session session(backend->port(), backend->clock(), window, backend->priority(),
                            qlink::Variant::Batch);
    batch::Interpreter interpreter(session, window);
    interpreter.setIgnoreChecksums(ignoreChecksums);
    window.attach(&interpreter);
    window.tickEnded = [&backend, &window] { backend->commandEnded(window); };
    window.folderLost = [&lock] { return lock->lost(); };
    window.onDeviceCommandEnded = [&backend, &window] { return backend->commandEnded(window); };
    qtkit::CloseOnStopSignals(&window, [&window] { window.requestStop(); });
    window.setSimulated(notice.has_value());
    interpreter.startUp();
    // The log's first line says that no real chip is touched.
    if (notice) {
        window.keepFirstLine(*notice);
        qtkit::AddSimulatorBanner(window);
    }
    window.show();

    QTimer::singleShot(0, &window, [&window, startDirectory, allowed = std::move(allowed)]() mutable {
        window.startPolling(startDirectory, std::move(allowed));
    });
    const int result = QApplication::exec();
    return backend->flush() ? result : 1;
}
