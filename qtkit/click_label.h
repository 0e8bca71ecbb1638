#pragma once
// A label that can be clicked: the status line (a click searches for the programmer again) and
// the editor's status text (a click opens the jump box).

#include <QLabel>

namespace qtkit {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();  // the left mouse button went down on the label

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace qtkit
