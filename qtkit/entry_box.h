#pragma once
// The hex entry boxes of the windows (address values, the fill byte, the editor's jump box):
// only hex digits and Backspace are typed, letters go upper case, Enter hands the text over.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace qtkit {

class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryBox(QWidget* parent = nullptr);

    // A label that names the box: shown and hidden with it, and its buddy (Alt + its letter).
    void setLabel(QLabel* label);
    void setVisible(bool visible) override;

signals:
    void entered();  // Enter or Return was pressed
    void left();     // the box lost the keyboard focus to another control

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<QLabel> label_;
};

// True when the focus left a control for another control of the program (not for another
// program's window or a popup menu).
bool FocusMovedWithin(const QFocusEvent& event);

}  // namespace qtkit
