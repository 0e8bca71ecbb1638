#pragma once
// Where a window restored from saved settings may go: the screens may have changed since (a
// second monitor unplugged, a smaller resolution), and a window placed off every screen cannot
// be reached at all.

#include <QList>
#include <QRect>

class QWidget;

namespace qtkit {

// `wanted` (the window with its frame) moved - and shrunk where it is larger, but never below
// `minimum` - so that it lies whole on the available area of the screen it overlaps most, or
// of the first screen when it overlaps none. A window larger than that area even at `minimum`
// keeps its top left corner on the screen. No screens: `wanted` as it is.
QRect FitOnScreen(QRect wanted, const QList<QRect>& screens, QSize minimum);

// Gives `window` the saved place (its frame's top left corner, as QWidget::pos) and size (the
// inside, as QWidget::size), fitted on the screens' available areas; never smaller than
// `minimum` (the inside).
void PlaceOnScreen(QWidget& window, QRect saved, QSize minimum);

}  // namespace qtkit
