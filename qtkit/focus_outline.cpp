/*
 * Draws a ring as a child widget of the window that follows the application's focus changes.
 * follow picks the focused control inside the window and moves the event filter onto it. place
 * sizes and masks the ring around that control, and paintEvent draws black with a white inset.
 */
#include "qtkit/focus_outline.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace qtkit {

FocusOutline::FocusOutline(QWidget& window) : QWidget(&window), window_(window) {
    setObjectName(QStringLiteral("FocusOutline"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusOutline::follow(QWidget* now) {
    if (target_ != nullptr) target_->removeEventFilter(this);
    // Only strict descendants of the window get the ring; focus elsewhere, or on the window
    // itself, hides it.
    target_ = now != nullptr && now != &window_ && window_.isAncestorOf(now) ? now : nullptr;
    if (target_ != nullptr) target_->installEventFilter(this);
    place();
}

void FocusOutline::place() {
    if (target_ == nullptr || !target_->isVisible()) {
        hide();
        return;
    }
    const int ring = 2 * Width;
    const QPoint at = target_->mapTo(&window_, QPoint(0, 0));
    // The ring is 2 * Width = 4 pixels on each side, so an 80x24 control gets an 88x32 outline.
    setGeometry(QRect(at, target_->size()).adjusted(-ring, -ring, ring, ring));
    // Only the ring is this widget: the control inside it stays visible and clickable.
    const QRegion outer(rect());
    setMask(outer.subtracted(QRegion(rect().adjusted(ring, ring, -ring, -ring))));
    show();
    raise();
    update();
}

bool FocusOutline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                place();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The white inset leaves the outer Width pixels black; the mask has already cut out everything
    // inside the ring.
    painter.fillRect(rect().adjusted(Width, Width, -Width, -Width), Qt::white);
}

}  // namespace qtkit
