#pragma once
// Small input widgets of the window: the hex entry boxes (only hex digits and Backspace are
// typed, letters go upper case, Enter hands the text over) and a label that can be clicked.

#include <QLabel>
#include <QLineEdit>

namespace desk {

class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryBox(QWidget* parent = nullptr);

signals:
    void entered();  // Enter or Return was pressed
    void left();     // the box lost the keyboard focus to another control

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace desk
