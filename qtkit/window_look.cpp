/*
 * Applies the suite's look to Qt widgets: navy windows with an 8-point font, white labels, the
 * system fixed-pitch font for memos, and raised panels whose colour comes from a style sheet that
 * names the panel by its object name.
 */
#include "qtkit/window_look.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace qtkit {

QColor WindowColour() { return QColor(0, 0, 128); }

QFont FixedFont(qreal pointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The TypeWriter hint keeps Qt's font matching on a fixed-pitch face should the system font's
    // family not resolve.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(pointSize);
    return font;
}

void PaintWindow(QWidget& window) {
    window.setAutoFillBackground(true);
    QPalette navy = window.palette();
    navy.setColor(QPalette::Window, WindowColour());
    window.setPalette(navy);
    QFont font = window.font();
    font.setPointSizeF(WindowPointSize);
    window.setFont(font);
}

void PaintPanel(QFrame& panel, const char* colour) {
    panel.setFrameShape(QFrame::Panel);
    panel.setFrameShadow(QFrame::Raised);
    // By object name, so that the labels and frames on the panel keep their own background.
    panel.setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; }")
                            .arg(panel.objectName(), QString::fromLatin1(colour)));
}

void PaintWindowText(QLabel& label) { label.setStyleSheet(QStringLiteral("color: white;")); }

}  // namespace qtkit
