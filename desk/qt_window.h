#pragma once
// The core's Window over quarndesk's form: messages go through Qt's event loop, captions and
// visibility to the named widgets, boxes through UserDialogs at their screen places, and the
// timed wait to a timer that the window's close ends.

#include <QPointer>
#include <functional>

#include "desk/dialogs.h"
#include "desk/form.h"
#include "platform/window.h"

class QEventLoop;

namespace desk {

// What the end of a command needs to know to set the buttons and the status colour.
struct FrameState {
    bool programmerFound = false;
    bool hexWindow = false;  // the file type uses the hex window (Intel, Motorola)
    bool failed = false;     // the failure marker was set
};

class QtWindow final : public platform::Window {
public:
    QtWindow(Form& form, UserDialogs& dialogs);

    void processMessages() override;
    void waitMs(unsigned ms) override;
    void clearLog() override;
    void addLog(std::string_view line, platform::LogEnd where) override;
    void message(std::string_view text, std::optional<platform::ScreenPos> at) override;
    bool confirm(std::string_view text, std::optional<platform::ScreenPos> at) override;
    void setCaption(platform::Control control, std::string_view text) override;
    void setVisible(platform::Control control, bool visible) override;
    void setEnabled(platform::Control control, bool enabled) override;
    void setHeight(platform::Control control, int pixels) override;
    void selectRow(platform::Control control, int row) override;
    void setWindowEnabled(bool enabled) override;
    void setTitle(std::string_view title) override;
    void commandStarted() override;
    void commandEnded() override;

    // With the simulator the clock's own waits stand in for the timer: waits do not really wait.
    void setRealWaits(bool real) { realWaits_ = real; }
    // The window is closing: a wait in progress ends and no new wait starts.
    void endWaits();
    bool closing() const { return closing_; }

    std::function<FrameState()> frameState;
    // Runs after every message pass (the desk re-asserts a pending stop there).
    std::function<void()> afterMessages;

private:
    QWidget* widgetOf(platform::Control control) const;

    Form& form_;
    UserDialogs& dialogs_;
    bool realWaits_ = true;
    bool closing_ = false;
    QPointer<QEventLoop> waitLoop_;
};

QString FromView(std::string_view text);

}  // namespace desk
