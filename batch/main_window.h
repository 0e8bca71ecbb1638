#pragma once
// quarnbatch's window: a column of status boxes, the settings boxes, the address box, the status
// line and the log memo. Nothing in it reacts to a click; it only shows state. It is the
// platform::Window of the core and the Host of the interpreter.
//
// It never waits for a person: information boxes and questions from the core go to the log
// memo and to standard error, so the program goes on serving command files when nobody is at
// the screen, on a desktop or under -platform offscreen. Every log line is also written to
// standard output, oldest first, for the driving program's records.

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include "batch/host.h"
#include "batch/interpreter.h"
#include "platform/window.h"

namespace batch {

class MainWindow : public QWidget, public platform::Window, public Host {
public:
    MainWindow();

    // The interpreter is made after the window (the session needs the window first).
    void attach(Interpreter* interpreter) { interpreter_ = interpreter; }
    // Activation at start-up: the programmer search and the default device, then polling.
    void startPolling(const std::filesystem::path& startDirectory);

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();
    void quitWhenIdle();
    void closeDown();

    Interpreter* interpreter_ = nullptr;
    QTimer pollTimer_;
    int tickDepth_ = 0;
    bool closing_ = false;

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
    QPlainTextEdit* memo_;
};

}  // namespace batch
