// quarndesk: the main window of the Quarnel programmer suite.

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyleFactory>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/backend.h"
#include "catalogue/device_listing.h"
#include "desk/desk.h"
#include "platform/options.h"

namespace {

// Where the help text may lie besides the current directory: next to the program, and where an
// installation puts shared files.
std::vector<std::filesystem::path> HelpPlaces() {
    const std::filesystem::path exe = QCoreApplication::applicationDirPath().toStdString();
    return {exe / desk::HelpFileName, exe / ".." / "share" / "quarnel" / desk::HelpFileName,
            exe / ".." / "desk" / desk::HelpFileName};
}

}  // namespace

// --help, --list-devices and --sim-list print and exit, so they work without a display too.
int PrintOnly(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = platform::ParseOptions(args);
    if (parsed.error) return -1;  // perhaps options of Qt's: let the window toolkit see them
    const auto& options = parsed.options;
    if (options.help) {
        std::fputs(platform::OptionsHelp("quarndesk").c_str(), stdout);
        return 0;
    }
    if (options.listDevices) {
        for (const auto& line : catalogue::ListDevices(false)) std::printf("%s\n", line.c_str());
        return 0;
    }
    if (options.simList) {
        for (const auto& name : app::SimulatedPartNames()) std::printf("%s\n", name.c_str());
        return 0;
    }
    return -1;
}

int main(int argc, char** argv) {
    if (const int status = PrintOnly(argc, argv); status >= 0) return status;
    // Qt takes its own arguments (-platform, -style, ...) first; the rest are ours.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quarndesk"));
    if (QStyleFactory::keys().contains(QStringLiteral("Fusion")))
        QApplication::setStyle(QStringLiteral("Fusion"));

    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) args.push_back(all[i].toStdString());
    const auto parsed = platform::ParseOptions(args);
    if (parsed.error) {
        std::fprintf(stderr, "quarndesk: %s\n%s", parsed.error->c_str(),
                     platform::OptionsHelp("quarndesk").c_str());
        return 2;
    }
    const auto& options = parsed.options;
    if (options.help) {
        std::fputs(platform::OptionsHelp("quarndesk").c_str(), stdout);
        return 0;
    }
    if (options.listDevices) {
        for (const auto& line : catalogue::ListDevices(false)) std::printf("%s\n", line.c_str());
        return 0;
    }
    if (options.simList) {
        for (const auto& name : app::SimulatedPartNames()) std::printf("%s\n", name.c_str());
        return 0;
    }

    std::string error;
    auto backend = app::Backend::Open(options, error);
    if (!backend) {
        // Started from a desktop menu there is no terminal to read stderr: say it in a box too.
        std::fprintf(stderr, "quarndesk: %s\n", error.c_str());
        QMessageBox::critical(nullptr, QStringLiteral("quarndesk"), QString::fromStdString(error));
        return 2;
    }

    desk::QtDialogs dialogs;
    desk::DeskConfig config;
    config.workDir = std::filesystem::current_path();
    config.simulated = backend->simulated();
    config.helpPlaces = HelpPlaces();
    config.commandEnded = [&backend](platform::Window& window) { backend->commandEnded(window); };
    desk::Desk desk(backend->port(), backend->clock(), backend->priority(), dialogs, config);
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
