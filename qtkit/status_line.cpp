/*
 * Maps each status to its colour and paints a status label with it through a style sheet, with the
 * text black and bold on every colour.
 */
#include "qtkit/status_line.h"

#include <QLabel>

namespace qtkit {

QColor ColourOf(StatusColour colour) {
    switch (colour) {
        case StatusColour::Running:
            return QColor(255, 255, 0);
        case StatusColour::Succeeded:
            return QColor(0, 255, 0);
        case StatusColour::Failed:
            return QColor(255, 0, 0);
    }
    // Reached only by a value outside the three enumerators, which is then painted as failed.
    return QColor(255, 0, 0);
}

void PaintStatusLine(QLabel& statusLine, StatusColour colour) {
    statusLine.setStyleSheet(QStringLiteral("background-color: %1; color: black; font-weight: bold;")
                                 .arg(ColourOf(colour).name()));
}

}  // namespace qtkit
