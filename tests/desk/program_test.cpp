// quarndesk and quarnwire as a user starts them: the built programs, offscreen, from a scratch
// folder.

#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "desk_harness.h"

namespace desk_tests {
namespace {

const QString Quarndesk = QStringLiteral(QUARNDESK_BINARY);
const QString Quarnwire = QStringLiteral(QUARNWIRE_BINARY);

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() : dir(ScratchDir()) {
        process.setWorkingDirectory(QString::fromStdString(dir.string()));
        process.setProgram(Quarndesk);
    }
    ~ProgramTest() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }
    // Waits until stderr holds `text`; everything read so far stays in `errors`.
    bool waitForError(const QString& text, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!errors.contains(text) && clock.elapsed() < ms) {
            process.waitForReadyRead(100);
            errors += QString::fromUtf8(process.readAllStandardError());
        }
        return errors.contains(text);
    }

    std::filesystem::path dir;
    QProcess process;
    QString errors;
};

TEST_F(ProgramTest, StartUpErrorsUnderOffscreenEndTheProgramWithTheMessageOnStderr) {
    std::filesystem::create_directory(dir / "folder");
    const struct {
        QString program;
        QStringList args;
        QString says;
    } cases[] = {
        {Quarndesk, {"--sim-part", "NOSUCHPART"}, "NOSUCHPART"},
        {Quarndesk, {"--trace", path("missing/trace.txt")}, "trace"},
        {Quarndesk, {"--sim-image", path("folder")}, "folder"},
        {Quarnwire, {"--sim-part", "NOSUCHPART"}, "NOSUCHPART"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        process.setProgram(c.program);
        process.setArguments(QStringList{"-platform", "offscreen"} + c.args);
        process.start();
        ASSERT_TRUE(process.waitForFinished(20000));  // no box waits for a click
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(process.exitCode(), 0);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
    }
}

TEST_F(ProgramTest, HelpNamesTheSimulatorAsTheDefaultWithoutADisplay) {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    process.setProcessEnvironment(environment);
    process.setArguments({"--help"});
    process.start();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Without --port the program drives the simulated programmer"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("--port ppdev")) << out.toStdString();
}

// SIGTERM closes the window as its close box does: the settings and the simulated chip are
// written and the program ends normally. The simulator said what it is on stderr first.
TEST_F(ProgramTest, SigtermWritesTheSettingsAndTheChipAndEnds) {
    process.setArguments({"-platform", "offscreen", "--sim-image", path("chip.bin")});
    process.start();
    ASSERT_TRUE(process.waitForStarted(20000));
    ASSERT_TRUE(
        waitForError("quarndesk: Simulated programmer: 27C256 in the socket, no real chip is touched", 20000))
        << errors.toStdString();
    // The notice comes once the stop signals are taken; the window's start-up may still run.
    QThread::msleep(100);
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / desk::SettingsFileName));
    EXPECT_EQ(std::filesystem::file_size(dir / "chip.bin"), 0x8000u);
}

}  // namespace
}  // namespace desk_tests
