// quarndesk-screenshots: the README's pictures, taken from the real window on the simulated
// programmer, offscreen. Not installed; scripts/screenshots runs it.
//
//   quarndesk-screenshots OUTPUT_FOLDER SAMPLE_FILE
//
// writes quarndesk.png (the hex editor over SAMPLE_FILE loaded into the buffer of a 27C256) and
// quarndesk-blank-check.png (a blank check of a fully programmed 27C322 under way: the listing
// and the progress bar with the time left).

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "catalogue/device_list.h"
#include "desk/desk.h"
#include "platform/priority.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace {

class Answers final : public qtkit::UserDialogs {
public:
    void inform(QWidget*, const QString&, std::optional<QPoint>) override {}
    bool confirm(QWidget*, const QString&, std::optional<QPoint>) override { return true; }
    QString openFile(QWidget*, const qtkit::FileDialogRequest&) override { return openName; }
    QString saveFile(QWidget*, const qtkit::FileDialogRequest&) override { return {}; }
    QString openName;
};

// quarndesk on a simulated part, in a start folder of its own (no settings of a user's run).
struct Session {
    explicit Session(const char* part) {
        sim::Config config;
        config.part = part;
        std::string error;
        simulator = sim::MakeSimulator(config, &error);
        if (!simulator) {
            std::fprintf(stderr, "quarndesk-screenshots: %s\n", error.c_str());
            std::exit(1);
        }
        // A fixed name: the picture shows where the loaded file lies.
        folder = std::filesystem::temp_directory_path() / "quarndesk-screenshots";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        desk::DeskConfig deskConfig;
        deskConfig.simulated = true;
        deskConfig.workDir = folder;
        desk = std::make_unique<desk::Desk>(simulator->port(), simulator->clock(), priority, answers,
                                            deskConfig);
        desk->form().show();
        desk->start();
    }
    ~Session() {
        desk.reset();
        std::filesystem::remove_all(folder);
    }
    void select(int deviceNumber) {
        desk->DeviceClick();
        desk->Device_Box2Click(catalogue::FindListRow(deviceNumber));
    }

    std::unique_ptr<sim::Simulator> simulator;
    platform::NullPriority priority;
    Answers answers;
    std::filesystem::path folder;
    std::unique_ptr<desk::Desk> desk;
};

bool Save(QWidget& window, const QString& file) {
    if (window.grab().save(file)) return true;
    std::fprintf(stderr, "quarndesk-screenshots: cannot write %s\n", qPrintable(file));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: quarndesk-screenshots OUTPUT_FOLDER SAMPLE_FILE\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool saved = true;
    {
        // The editor over a loaded file, a few cells in.
        Session s("27C256");
        s.select(22);
        const auto sample = s.folder / "notes.bin";
        std::error_code copyError;
        if (!std::filesystem::copy_file(argv[2], sample, copyError)) {
            std::fprintf(stderr, "quarndesk-screenshots: %s: %s\n", argv[2], copyError.message().c_str());
            return 1;
        }
        s.answers.openName = QString::fromStdString(sample.string());
        s.desk->Load_ButClick();
        s.desk->EditClick();
        for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_4})
            QTest::keyClick(s.desk->form().Edit_1, static_cast<Qt::Key>(key));
        saved &= Save(s.desk->form(), out.filePath(QStringLiteral("quarndesk.png")));
    }
    {
        // A blank check of a programmed 4 MiB part, caught when some 40 % are done; the window
        // a little larger than its design, which the log takes.
        Session s("27C322");
        s.select(84);
        std::fill(s.simulator->contents().begin(), s.simulator->contents().end(), 0x00);
        s.desk->form().resize(s.desk->form().designSize() + QSize(160, 60));
        bool caught = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (caught || s.desk->form().Progress->value() < 400) return;
            caught = true;
            saved &= Save(s.desk->form(), out.filePath(QStringLiteral("quarndesk-blank-check.png")));
        });
        watch.start(0);
        s.desk->Blank_ChkClick();
        if (!caught) {
            std::fprintf(stderr, "quarndesk-screenshots: the blank check ended before it could be caught\n");
            saved = false;
        }
    }
    return saved ? 0 : 1;
}
