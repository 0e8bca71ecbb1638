// quarnwire: programs and reads Dallas DS2502, DS2505 and DS2506 1-Wire add-only memories wired
// by hand to the programmer's socket.
//   quarnwire [--port sim|ppdev|direct] [--sim-part DS2502 --sim-image FILE --sim-fault …] [--trace FILE]

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/backend.h"
#include "platform/options.h"
#include "wire/window/wire_dialogs.h"
#include "wire/window/wire_window.h"

int main(int argc, char** argv) {
    // Answers that need no window work where no display is.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(platform::OptionsHelp("quarnwire").c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--list-devices") == 0) {
            for (const auto& type : wire::DeviceTypes)
                std::printf("%.*s\n", static_cast<int>(type.name.size()), type.name.data());
            return 0;
        }
        if (std::strcmp(argv[i], "--sim-list") == 0) {
            for (const auto& name : app::SimulatedPartNames()) std::puts(name.c_str());
            return 0;
        }
    }

    QApplication application(argc, argv);
    std::vector<std::string> args;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
    platform::ParsedOptions parsed = platform::ParseOptions(args);
    if (parsed.error) {
        std::fprintf(stderr, "quarnwire: %s\n", parsed.error->c_str());
        return 2;
    }
    // The simulated socket holds a DS2502 unless the options name another part.
    bool partGiven = false;
    for (const auto& [name, value] : parsed.options.sim) partGiven = partGiven || name == "sim-part";
    if (parsed.options.port == platform::PortKind::Sim && !partGiven)
        parsed.options.sim.insert(parsed.options.sim.begin(), {"sim-part", "DS2502"});

    std::string error;
    std::unique_ptr<app::Backend> backend = app::Backend::Open(parsed.options, error);
    if (!backend) {
        std::fprintf(stderr, "quarnwire: %s\n", error.c_str());
        return 2;
    }

    wire::QtWireDialogs dialogs;
    wire::WireWindow window(backend->port(), backend->clock(), backend->priority(), dialogs);
    window.commandFinished = [&backend, &window] { backend->commandEnded(window); };
    window.show();
    const int result = QApplication::exec();
    return backend->flush() ? result : 1;
}
