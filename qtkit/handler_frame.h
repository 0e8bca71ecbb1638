#pragma once
// A window's click handlers run on its thread, one inside another's message passes (the Quit
// click lands inside the command it stops). HandlerFrame counts them, knows whether a device
// command is among them, and holds a close asked for meanwhile until the outermost handler has
// returned: no command may touch the port after the window's close has released it.

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qtkit {

class HandlerFrame {
public:
    explicit HandlerFrame(QWidget& window) : window_(&window) {}

    // Runs a click's handler; a close put off meanwhile happens once the outermost returns.
    template <class Handler>
    void run(Handler&& handler) {
        if (closed_) return;
        ++depth_;
        handler();
        --depth_;
        if (depth_ == 0 && closePutOff_) {
            closePutOff_ = false;
            if (window_) QTimer::singleShot(0, window_.data(), &QWidget::close);
        }
    }
    // Runs a device command (inside a handler or on its own).
    template <class Command>
    void runCommand(Command&& command) {
        ++commands_;
        command();
        --commands_;
    }

    bool busy() const { return depth_ > 0; }
    bool commandRunning() const { return commands_ > 0; }

    // The window was asked to close while a handler runs: it closes once the handler returned.
    void putOffClose() { closePutOff_ = true; }
    bool closePutOff() const { return closePutOff_; }
    // The window has closed: no handler runs any more.
    void setClosed() { closed_ = true; }
    bool closed() const { return closed_; }

private:
    QPointer<QWidget> window_;
    int depth_ = 0;
    int commands_ = 0;
    bool closePutOff_ = false;
    bool closed_ = false;
};

}  // namespace qtkit
