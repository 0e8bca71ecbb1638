// quarnwire: programs and reads Dallas DS2502, DS2505 and DS2506 1-Wire add-only memories wired
// by hand to the programmer's socket.
//   quarnwire [--port sim|ppdev|direct] [--sim-part DS2502 --sim-image FILE --sim-fault …] [--trace FILE]

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/backend.h"
#include "app/print_only.h"
#include "app/simulator_notice.h"
#include "platform/options.h"
#include "qtkit/dialogs.h"
#include "qtkit/simulator_banner.h"
#include "qtkit/start_errors.h"
#include "qtkit/stop_signals.h"
#include "wire/window/wire_controller.h"

namespace {

const QString Program = QStringLiteral("quarnwire");

std::vector<std::string> DeviceTypeNames() {
    std::vector<std::string> names;
    for (const auto& type : wire::DeviceTypes) names.emplace_back(type.name);
    return names;
}

}  // namespace

// A stop signal during the start-up must not kill the program unawares.
QUARNEL_TAKE_STOP_SIGNALS_FIRST;

int main(int argc, char** argv) {
    if (const auto status = app::AnswerPrintOnly({"quarnwire", DeviceTypeNames}, argc, argv)) return *status;
    // As given, before Qt takes its own arguments out: a start again on the simulator keeps them.
    const std::vector<std::string> original(argv, argv + argc);

    QApplication application(argc, argv);
    QApplication::setApplicationName(Program);
    std::vector<std::string> args;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
    platform::ParsedOptions parsed = platform::ParseOptions(args);
    if (parsed.error)
        return qtkit::ReportStartError(Program, QString::fromStdString(*parsed.error + " (see --help)"));
    // The simulated socket holds a DS2502 unless the options name another part.
    bool partGiven = false;
    for (const auto& [name, value] : parsed.options.sim) partGiven = partGiven || name == "sim-part";
    if (parsed.options.port == platform::PortKind::Sim && !partGiven)
        parsed.options.sim.insert(parsed.options.sim.begin(), {"sim-part", "DS2502"});

    std::string error;
    std::unique_ptr<app::Backend> backend = app::Backend::Open(parsed.options, error);
    if (!backend) return qtkit::ReportStartError(Program, QString::fromStdString(error));

    wire::WireConfig config;
    config.simulated = backend->simulated();
    const auto notice = app::SimulatorNotice(*backend);
    if (notice) config.simulatorNotice = *notice;
    config.commandEnded = [&backend](platform::Window& window) { backend->commandEnded(window); };
    config.startSimulator = [&backend, &original] {
        (void)backend->flush();
        const std::string why = qtkit::StartAgain(original, {"--port", "sim"});
        qtkit::ReportStartError(Program,
                                QString::fromStdString("cannot start on the simulated programmer: " + why));
    };
    qtkit::QtDialogs dialogs(Program);
    wire::WireController controller(backend->port(), backend->clock(), backend->priority(), dialogs, config);
    // A stop signal closes the window as its close box does: the port released, the chip saved.
    qtkit::CloseOnStopSignals(&controller, [&controller] { controller.window().close(); });
    if (notice) qtkit::PrintNote(Program, QString::fromStdString(*notice));
    controller.window().show();
    const int result = QApplication::exec();
    return backend->flush() ? result : 1;
}
