#include "qtkit/window_adapter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "qtkit/log_view.h"

namespace qtkit {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPoint PlaceOf(platform::BoxPlace place) {
    using platform::BoxPlace;
    switch (place) {
        case BoxPlace::SocketCheck:
            return {375, 250};
        case BoxPlace::UnloadedBuffer:
            return {375, 300};
        case BoxPlace::FileReport:
        case BoxPlace::NotFound:
            return {375, 325};
        case BoxPlace::AdapterPicture:
            return {170, 260};  // beside the picture, not over it
        case BoxPlace::DeviceNotPresent:
        case BoxPlace::WireTimerNotSet:
            return {325, 325};
    }
    return {375, 325};
}

WindowBasics::WindowBasics(QWidget& owner, UserDialogs& dialogs, LogView& log)
    : owner_(owner), dialogs_(dialogs), log_(log) {
    lastPass_.start();
}

void WindowBasics::processMessages() {
    // A flood: FloodPasses passes in a row, each after new log lines.
    if (!linesSincePass_)
        floodPasses_ = 0;
    else if (floodPasses_ < FloodPasses)
        ++floodPasses_;
    // In a flood the clock is read at every 16th request only: reading it costs as much as
    // taking the line.
    const bool flood = floodPasses_ == FloodPasses;
    if (!flood || ((++floodRequests_ & 15) == 0 && lastPass_.hasExpired(FloodPassMs))) {
        linesSincePass_ = false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lastPass_.restart();
    }
    if (afterMessages) afterMessages();
}

void WindowBasics::waitMs(unsigned ms) {
    if (closing_) return;
    if (!realWaits_ || ms == 0) {
        processMessages();
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(ms));
    waitLoop_ = &loop;
    loop.exec();
    waitLoop_ = nullptr;
    if (afterMessages) afterMessages();
}

void WindowBasics::endWaits() {
    closing_ = true;
    if (waitLoop_) waitLoop_->quit();
}

void WindowBasics::clearLog() {
    log_.clear();
    linesSincePass_ = false;
    floodPasses_ = 0;
}

void WindowBasics::addLog(std::string_view line, platform::LogEnd where) {
    log_.addLine(line, where);
    linesSincePass_ = true;
}

std::optional<QPoint> WindowBasics::placeOf(std::optional<platform::BoxPlace> at) const {
    // The places are the window's own: measured from its top left corner on the screen, so that
    // a box stays beside what it talks about wherever the window is.
    if (!at) return std::nullopt;
    return owner_.frameGeometry().topLeft() + PlaceOf(*at);
}

void WindowBasics::message(std::string_view text, std::optional<platform::BoxPlace> at) {
    dialogs_.inform(&owner_, FromView(text), placeOf(at));
}

void WindowBasics::warning(std::string_view text, std::optional<platform::BoxPlace> at) {
    dialogs_.warn(&owner_, FromView(text), placeOf(at));
}

bool WindowBasics::confirm(std::string_view text, std::optional<platform::BoxPlace> at) {
    return dialogs_.confirm(&owner_, FromView(text), placeOf(at));
}

}  // namespace qtkit
