#pragma once
// The core's Window as every Qt window implements it alike: message passes through Qt's event
// loop, the timed wait that the window's close ends, the log memo (a LogView: newest on top or
// at the bottom), and the boxes through UserDialogs at the places this window gives the named
// boxes.
// A window's adapter derives from WindowAdapter<its interface> and adds its own controls.

#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/window.h"
#include "qtkit/dialogs.h"

class QEventLoop;
class QWidget;

namespace qtkit {

class LogView;

inline constexpr int FloodPassMs = 10;
inline constexpr int FloodPasses = 64;

// The core's texts are ASCII; file names in them are UTF-8, as the file system gives them.
QString FromView(std::string_view text);

// Where each named box is placed within its window (its top-left corner from the window's).
QPoint PlaceOf(platform::BoxPlace place);

class WindowBasics {
public:
    WindowBasics(QWidget& owner, UserDialogs& dialogs, LogView& log);

    // A pass through the window's events. While log lines pour in (a scan lists a finding and
    // asks for a pass each time, FloodPasses times in a row) a pass runs at most every
    // FloodPassMs: a million passes would cost more than the scan, and the window stays as
    // lively at a hundred a second. Any other pass runs when asked for.
    void processMessages();
    void waitMs(unsigned ms);
    void clearLog();
    void addLog(std::string_view line, platform::LogEnd where);
    void message(std::string_view text, std::optional<platform::BoxPlace> at);
    void warning(std::string_view text, std::optional<platform::BoxPlace> at);
    bool confirm(std::string_view text, std::optional<platform::BoxPlace> at);
    // A box's place on the screen: `at` within the window.
    std::optional<QPoint> placeOf(std::optional<platform::BoxPlace> at) const;

    // With the simulator the clock's own waits stand in for the timer: waits do not really wait.
    void setRealWaits(bool real) { realWaits_ = real; }
    // The window is closing: a wait in progress ends and no new wait starts.
    void endWaits();
    bool closing() const { return closing_; }

    // Runs after every message pass and wait (the controller re-asserts a pending stop there).
    std::function<void()> afterMessages;

private:
    QWidget& owner_;
    UserDialogs& dialogs_;
    LogView& log_;
    QElapsedTimer lastPass_;
    bool linesSincePass_ = false;
    int floodPasses_ = 0;
    unsigned floodRequests_ = 0;
    bool realWaits_ = true;
    bool closing_ = false;
    QPointer<QEventLoop> waitLoop_;
};

template <class Interface>
class WindowAdapter : public Interface {
public:
    WindowAdapter(QWidget& owner, UserDialogs& dialogs, LogView& log) : basics_(owner, dialogs, log) {}

    void processMessages() override { basics_.processMessages(); }
    void waitMs(unsigned ms) override { basics_.waitMs(ms); }
    void clearLog() override { basics_.clearLog(); }
    void addLog(std::string_view line, platform::LogEnd where) override { basics_.addLog(line, where); }
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override {
        basics_.message(text, at);
    }
    void warning(std::string_view text, std::optional<platform::BoxPlace> at) override {
        basics_.warning(text, at);
    }
    bool confirm(std::string_view text, std::optional<platform::BoxPlace> at) override {
        return basics_.confirm(text, at);
    }

    WindowBasics& basics() { return basics_; }

private:
    WindowBasics basics_;
};

}  // namespace qtkit
