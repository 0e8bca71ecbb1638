/*
 * Turns a left-button press on the label into the clicked() signal.
 */
#include "qtkit/click_label.h"

#include <QMouseEvent>

namespace qtkit {

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) emit clicked();
}

}  // namespace qtkit
