#include "qtkit/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qtkit {

namespace {

qint64 Area(const QRect& r) { return r.isEmpty() ? 0 : qint64{r.width()} * r.height(); }

}  // namespace

QRect FitOnScreen(QRect wanted, const QList<QRect>& screens, QSize minimum) {
    if (screens.isEmpty()) return wanted;
    QRect area = screens.front();
    qint64 best = 0;
    for (const QRect& screen : screens) {
        const qint64 overlap = Area(screen.intersected(wanted));
        if (overlap > best) {
            best = overlap;
            area = screen;
        }
    }
    wanted.setSize(wanted.size().boundedTo(area.size()).expandedTo(minimum));
    const int x =
        std::clamp(wanted.x(), area.left(), std::max(area.left(), area.right() + 1 - wanted.width()));
    const int y =
        std::clamp(wanted.y(), area.top(), std::max(area.top(), area.bottom() + 1 - wanted.height()));
    wanted.moveTopLeft(QPoint(x, y));
    return wanted;
}

void PlaceOnScreen(QWidget& window, QRect saved, QSize minimum) {
    // The frame the window manager puts around the inside (none before the window is shown).
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    const QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(),
                           frame.right() - inside.right(), frame.bottom() - inside.bottom());
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    const QRect outer(saved.topLeft(), saved.size().expandedTo(minimum) + extra);
    const QRect fitted = FitOnScreen(outer, screens, minimum + extra);
    window.resize(fitted.size() - extra);
    window.move(fitted.topLeft());
}

}  // namespace qtkit
