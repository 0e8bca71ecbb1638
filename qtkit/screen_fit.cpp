/*
 * Keeps windows reachable by fitting the rectangle of a window's frame onto the screens' available
 * areas. FitOnScreen does the geometry on plain rectangles. FrameMargins gives the frame's size,
 * or an assumed one while a desktop window manager has not reported it yet. PlaceOnScreen adds
 * those margins to the inside size, fits the outer rectangle, then resizes by the inside and moves
 * by the frame's corner. KeepOnScreen refits the current place the same way.
 */
#include "qtkit/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qtkit {

namespace {

// An empty rectangle, such as the intersection of two that do not meet, counts as no overlap.
qint64 Area(const QRect& r) { return r.isEmpty() ? 0 : qint64{r.width()} * r.height(); }

// A window manager's frame before it has said how large it is: a title bar of the larger
// desktops' size and thin borders.
constexpr int UsualTitleBar = 40;
constexpr int UsualBorder = 6;

}  // namespace

QRect FitOnScreen(QRect wanted, const QList<QRect>& screens, QSize minimum) {
    if (screens.isEmpty()) return wanted;
    QRect area = screens.front();
    // Starting at 0 means a screen replaces the first one only when it really overlaps.
    qint64 best = 0;
    for (const QRect& screen : screens) {
        const qint64 overlap = Area(screen.intersected(wanted));
        if (overlap > best) {
            best = overlap;
            area = screen;
        }
    }
    // Shrinks to the screen first and then grows back to minimum, so minimum wins on a screen
    // smaller than it.
    wanted.setSize(wanted.size().boundedTo(area.size()).expandedTo(minimum));
    const int x =
        std::clamp(wanted.x(), area.left(), std::max(area.left(), area.right() + 1 - wanted.width()));
    const int y =
        std::clamp(wanted.y(), area.top(), std::max(area.top(), area.bottom() + 1 - wanted.height()));
    wanted.moveTopLeft(QPoint(x, y));
    return wanted;
}

QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    const QMargins reported(inside.left() - frame.left(), inside.top() - frame.top(),
                            frame.right() - inside.right(), frame.bottom() - inside.bottom());
    // A frame already reported, or a window asked to have none, is taken as it is.
    if (!reported.isNull() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return reported;
    // Only a desktop's window manager draws frames (offscreen and bare framebuffers have none),
    // and it tells their size only once it has framed the window.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return reported;
    return QMargins(UsualBorder, UsualTitleBar, UsualBorder, UsualBorder);
}

QSize RoomOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QMargins margins = FrameMargins(window);
    // Subtracting the frame leaves the inside size. Example: an available 1920×1040 with the
    // assumed frame gives 1908×994.
    return screen->availableGeometry().size() -
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void PlaceOnScreen(QWidget& window, QRect saved, QSize minimum) {
    const QMargins margins = FrameMargins(window);
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    // The minimum is for the inside, so the frame is added to it here and in the minimum passed to
    // FitOnScreen.
    const QRect outer(saved.topLeft(), saved.size().expandedTo(minimum) + extra);
    const QRect fitted = FitOnScreen(outer, screens, minimum + extra);
    // resize takes the inside size and move takes the frame's top left corner, matching the two
    // halves of the saved place.
    window.resize(fitted.size() - extra);
    window.move(fitted.topLeft());
}

void KeepOnScreen(QWidget& window, QSize minimum) {
    PlaceOnScreen(window, QRect(window.pos(), window.size()), minimum);
}

}  // namespace qtkit
