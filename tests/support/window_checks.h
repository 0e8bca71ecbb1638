#pragma once
// Checks over a whole window as a user sees it: every text readable on what it is drawn on,
// every control inside the window and on the screen. Header only: the programs without Qt
// share the support library.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

namespace test_windows {

// The contrast ratio of two colours by their relative luminance: 1 (the same) to 21.
inline double ContrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How a text stands out from its background as drawn in `picture`: the commonest colour is the
// background, the text's own colour the one of its pixels most unlike it.
inline double DrawnContrast(const QImage& picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y) & 0xFFFFFF];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = std::max(best, ContrastRatio(QColor(background), QColor(it.key())));
    return best;
}

// The visible labels with text whose text is hard to read (below 3:1, the least for the
// window's bold and small captions alike to stay legible).
// The window is drawn whole, so that a label shows on what really lies behind it (a panel's
// colour, the navy window); its frame is left out.
inline std::vector<std::string> UnreadableLabels(QWidget& window) {
    std::vector<std::string> unreadable;
    const QImage whole = window.grab().toImage();
    const qreal ratioOfPixels = whole.devicePixelRatio();
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull()) continue;
        const QRect inner = label->contentsRect().translated(label->mapTo(&window, QPoint(0, 0)));
        const QRect pixels(inner.topLeft() * ratioOfPixels, inner.size() * ratioOfPixels);
        if (const double ratio = DrawnContrast(whole.copy(pixels)); ratio < 3)
            unreadable.push_back(label->objectName().toStdString() + " '" + label->text().toStdString() +
                                 "' contrast " + std::to_string(ratio));
    }
    return unreadable;
}

// The visible controls a user works with or reads that do not lie wholly inside the window
// and, with the window where it is, on `screen` (in global coordinates).
inline std::vector<std::string> ControlsOutside(QWidget& window, const QRect& screen) {
    std::vector<std::string> outside;
    const QRect inside = window.rect();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const bool counts = qobject_cast<QAbstractButton*>(control) != nullptr ||
                            qobject_cast<QLabel*>(control) != nullptr ||
                            qobject_cast<QLineEdit*>(control) != nullptr ||
                            qobject_cast<QAbstractScrollArea*>(control) != nullptr ||
                            qobject_cast<QProgressBar*>(control) != nullptr;
        if (!counts || !control->isVisible()) continue;
        const QRect at(control->mapTo(&window, QPoint(0, 0)), control->size());
        const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
        if (!inside.contains(at) || !screen.contains(global))
            outside.push_back(control->objectName().toStdString() + " at " + std::to_string(global.x()) +
                              "," + std::to_string(global.y()) + " " + std::to_string(global.width()) + "x" +
                              std::to_string(global.height()));
    }
    return outside;
}

}  // namespace test_windows
