/*
 * Qt view over image::Editor, which holds the page and the caret. Keys and clicks go to the model
 * first. The view then redraws from the model through showPage or placeCaret and emits
 * cellChanged. With no editor set, keys fall through to QPlainTextEdit and clicks are ignored.
 */
#include "wire/window/editor_view.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace wire {

namespace {

// Every other key maps to Other, so the model still gets keyDown for it; printable keys also reach
// keyPress.
image::EditorKey keyOf(int key) {
    switch (key) {
        case Qt::Key_PageUp:
            return image::EditorKey::PageUp;
        case Qt::Key_PageDown:
            return image::EditorKey::PageDown;
        case Qt::Key_Home:
            return image::EditorKey::Home;
        case Qt::Key_End:
            return image::EditorKey::End;
        case Qt::Key_Left:
            return image::EditorKey::Left;
        case Qt::Key_Right:
            return image::EditorKey::Right;
        case Qt::Key_Up:
            return image::EditorKey::Up;
        case Qt::Key_Down:
            return image::EditorKey::Down;
        default:
            return image::EditorKey::Other;
    }
}

}  // namespace

EditorView::EditorView(QWidget* parent) : QPlainTextEdit(parent) {
    // Read-only, so the widget never edits its own text; every change comes from the model through
    // showPage.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setCursorWidth(2);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
}

void EditorView::showPage() {
    if (!editor_) return;
    QStringList lines;
    for (const auto& line : editor_->pageLines())
        lines << QString::fromLatin1(line.data(), static_cast<int>(line.size()));
    // setPlainText moves the cursor to the start, so the caret is placed again afterwards.
    setPlainText(lines.join('\n'));
    placeCaret();
}

void EditorView::placeCaret() {
    if (!editor_) return;
    const auto caret = editor_->caret();
    const QTextBlock block = document()->findBlockByNumber(caret.line);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    // block.length() counts the line end, so with 33 characters a column of 40 clamps to 33, the
    // end of the line.
    cursor.setPosition(block.position() + std::min(caret.column, block.length() - 1));
    setTextCursor(cursor);
}

void EditorView::keyPressEvent(QKeyEvent* event) {
    // Tab and Backtab reach the base class so that setTabChangesFocus can move the focus.
    if (!editor_ || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    editor_->keyDown(keyOf(event->key()));
    const QString text = event->text();
    // Only printable ASCII (0x20 to 0x7E) reaches keyPress, after keyDown has had the key.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() <= 0x7E)
        editor_->keyPress(static_cast<char>(text.at(0).unicode()));
    showPage();
    emit cellChanged();
}

void EditorView::mousePressEvent(QMouseEvent* event) {
    if (!editor_) return;
    setFocus();
    const QTextCursor cursor = cursorForPosition(event->position().toPoint());
    editor_->click(cursor.blockNumber(), cursor.positionInBlock());
    placeCaret();
    emit cellChanged();
}

void EditorView::mouseMoveEvent(QMouseEvent*) {}  // no selections: the caret is the editor's

}  // namespace wire
