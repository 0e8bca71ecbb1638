/*
 * Filters key presses before QLineEdit sees them: Enter or Return becomes the entered signal, and
 * a typed character gets through only as an accepted, upper-cased entry key. Losing the focus to
 * another control of the program emits left, and a label set on the box follows its visibility.
 */
#include "qtkit/entry_box.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "image/entry.h"

namespace qtkit {

bool FocusMovedWithin(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

EntryBox::EntryBox(QWidget* parent) : QLineEdit(parent) {}

void EntryBox::setLabel(QLabel* label) {
    label_ = label;
    if (label_ == nullptr) return;
    label_->setBuddy(this);
    label_->setVisible(!isHidden());
}

void EntryBox::setVisible(bool visible) {
    QLineEdit::setVisible(visible);
    if (label_) {
        label_->setVisible(visible);
        if (visible) label_->raise();
    }
}

void EntryBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit entered();
        return;
    }
    const QString text = event->text();
    // Keys that type something must be hex digits (or Backspace); moving keys work as usual.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        const QChar ch = text.at(0);
        // Non-ASCII characters are rejected before the narrowing cast, which would otherwise map
        // U+0141 onto 0x41 and let it pass as 'A'.
        if (ch.unicode() > 0x7F || !image::IsEntryKey(static_cast<char>(ch.unicode()))) return;
        // The same key and modifiers with the text upper-cased, so 'a' arrives as 'A'.
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper());
        QLineEdit::keyPressEvent(&upper);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (FocusMovedWithin(*event)) emit left();
}

}  // namespace qtkit
