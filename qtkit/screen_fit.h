#pragma once
// Where a window may go and how large it may be: the screens may have changed since the settings
// were saved (a second monitor unplugged, a smaller resolution), and a window placed off every
// screen, or with its title bar above one, cannot be reached at all.

#include <QList>
#include <QMargins>
#include <QRect>

class QWidget;

namespace qtkit {

// `wanted` (the window with its frame) moved - and shrunk where it is larger, but never below
// `minimum` - so that it lies whole on the available area of the screen it overlaps most, or
// of the first screen when it overlaps none. A window larger than that area even at `minimum`
// keeps its top left corner on the screen. No screens: `wanted` as it is.
QRect FitOnScreen(QRect wanted, const QList<QRect>& screens, QSize minimum);

// The room `window`'s frame takes around its inside: what the window system reports, or, on a
// desktop whose window manager has not said yet (before the window is first mapped), room for
// a usual title bar and borders, so that a window fitted then keeps its title bar on screen.
QMargins FrameMargins(const QWidget& window);

// The largest inside a window may have with its frame whole on the available area of the
// screen it is on (the primary screen before it is shown); empty without screens.
QSize RoomOnScreen(const QWidget& window);

// Gives `window` the saved place (its frame's top left corner, as QWidget::pos) and size (the
// inside, as QWidget::size), fitted on the screens' available areas; never smaller than
// `minimum` (the inside).
void PlaceOnScreen(QWidget& window, QRect saved, QSize minimum);

// The window where it is and as large as it is, fitted as PlaceOnScreen fits a saved place.
void KeepOnScreen(QWidget& window, QSize minimum);

}  // namespace qtkit
