#pragma once
// quarnbatch's window: a column of status boxes, the settings boxes, the address box, the status
// line and the log memo. Nothing in it reacts to a click; it only shows state. It is the
// platform::Window of the core and the Host of the interpreter.
//
// It never waits for a person: information boxes and questions from the core go to the log
// memo and to standard error, so the program goes on serving command files when nobody is at
// the screen, on a desktop or under -platform offscreen. Every log line is also written to
// standard output, oldest first, for the driving program's records. Text from a command file
// reaches neither the memo nor the terminal raw: control characters are shown escaped. The memo
// is the kit's log list: it shows long lines cut and keeps the newest lines up to its caps (a
// program that serves command files for days must not grow without bound).
//
// A close (the user, a stop signal) never cuts into a command: while the interpreter is busy it
// asks for a stop, and the window closes once the running tick has returned.

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/host.h"
#include "batch/interpreter.h"
#include "platform/window.h"
#include "qtkit/log_view.h"

namespace batch {

class MainWindow : public QWidget, public platform::Window, public Host {
public:
    MainWindow();

    // The interpreter is made after the window (the session needs the window first).
    void attach(Interpreter* interpreter) { interpreter_ = interpreter; }
    // On the simulator the title says so, whatever title the programmer's revision gives.
    void setSimulated(bool simulated);
    // A line logged now that stays the log's first line whenever the log is cleared (the
    // simulator's notice): the search's lines follow it in the order they happened.
    void keepFirstLine(std::string_view line);
    // Called after every poll of the command file, whether it found one or not, and once the
    // start-up is done: the program is idle.
    std::function<void()> tickEnded;
    // Called when a device command ends; false when what it changed could not be kept.
    std::function<bool()> onDeviceCommandEnded;
    // Asked before every poll: what became of the served folder, if it is no longer there. The
    // program then says so and ends with status 1.
    std::function<std::optional<std::string>()> folderLost;
    // Activation at start-up: the programmer search and the default device, then polling.
    void startPolling(const std::filesystem::path& startDirectory,
                      std::vector<std::filesystem::path> allowed);
    // A stop from outside (SIGTERM, SIGINT, SIGHUP), taken as the window's close.
    void requestStop();

    // platform::Window
    void processMessages() override;
    void waitMs(unsigned ms) override;
    void clearLog() override;
    void addLog(std::string_view line, platform::LogEnd where) override;
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override;
    bool confirm(std::string_view text, std::optional<platform::BoxPlace> at) override;
    void setCaption(platform::Control control, std::string_view text) override;
    void setTitle(std::string_view title) override;

    // Host
    void showCaptions(const Captions& captions) override;
    void setShown(bool shown) override;
    void setNormal(bool normal) override;
    bool shown() const override;
    bool normal() const override;
    void stopPolling() override;
    void closeWindow() override;
    void errorOutput(std::string_view line) override;
    bool deviceCommandEnded() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();
    void finishWhenIdle();

    Interpreter* interpreter_ = nullptr;
    QTimer pollTimer_;
    // Activation and poll ticks under way (a tick can start inside another one's events).
    int busyDepth_ = 0;
    bool closing_ = false;   // the window closes once the interpreter is idle
    bool stopping_ = false;  // ... and the command in hand is to stop
    bool finished_ = false;
    int exitStatus_ = 0;

    QLabel* statusLine_;
    QLabel* addressBox_;
    QLabel* devProgram_;
    QLabel* devErased_;
    QLabel* devBlank_;
    QLabel* devVerified_;
    QLabel* devMoved_;
    QLabel* bufLoaded_;
    QLabel* bufSaved_;
    QLabel* device_;
    QLabel* vpp_;
    QLabel* pass_;
    QLabel* oldPulse_;
    QLabel* timer_;
    QLabel* readHL_;
    QLabel* bkWds_;
    QLabel* startBuf_;
    QLabel* startAdd_;
    QLabel* endAdd_;
    qtkit::LogView* memo_;
    bool simulated_ = false;
    std::string firstLine_;
};

}  // namespace batch
