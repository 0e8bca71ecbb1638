/*
 * Shows the editor model's page in a read-only text view and sends every key, click and wheel step
 * to the model. After each input, showPage rebuilds the whole text and placeCaret puts the cursor
 * and the colour marks on the model's cell, then cellChanged is emitted. The row count is worked
 * out from the font and the viewport height and passed to the model. An editor must be set before
 * input does anything; until then keys go to the plain text view and clicks and the wheel are
 * ignored.
 */
#include "qtkit/hex_editor_view.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>
#include <algorithm>

#include "qtkit/entry_box.h"

namespace qtkit {

namespace {

image::EditorKey KeyOf(int key) {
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

// Exactly one printable UTF-16 unit in the Latin-1 range: "é" (U+00E9) gives byte 0xE9, while "€"
// or composed multi-character text gives none.
std::optional<char> TypedByte(const QString& text) {
    if (text.size() != 1) return std::nullopt;
    const QChar ch = text.at(0);
    if (!ch.isPrint() || ch.unicode() > 0xFF) return std::nullopt;
    return static_cast<char>(ch.unicode());
}

HexEditorView::HexEditorView(QWidget* parent, HexEditorLook look) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Read-only, but with a visible caret that keys and clicks move.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // A thin caret in the gap before the digit; the cell's colours say which digit it is.
    setCursorWidth(1);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    if (look.pointSize > 0) font.setPointSizeF(look.pointSize);
    setFont(font);
}

void HexEditorView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRows();
}

void HexEditorView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitRows();
}

void HexEditorView::setEditor(image::Editor* editor) {
    editor_ = editor;
    // The editor is kept as a plain pointer; it learns the current row count at once, and nullptr
    // turns off all editing input.
    if (editor_ != nullptr) editor_->setRows(rows_);
}

int HexEditorView::FittingRows(const QFont& font, int height) {
    // Whole lines of the font's spacing, rounded down: 400 pixels at 15 per line gives 26 rows,
    // while 100 pixels gives 6 and is raised to image::EditorRows.
    return std::max(image::EditorRows, static_cast<int>(height / QFontMetricsF(font).lineSpacing()));
}

void HexEditorView::fitRows() {
    // The page's lines fill the view's height, in the font the window gave.
    const int margins = static_cast<int>(2 * document()->documentMargin()) + 2;
    const int rows = FittingRows(font(), viewport()->height() - margins);
    // A resize that keeps the same row count rebuilds nothing.
    if (rows == rows_) return;
    rows_ = rows;
    if (editor_ == nullptr) return;
    editor_->setRows(rows_);
    // A hidden view still tells the model the new rows; its text is rebuilt when it next shows a
    // page.
    if (isVisible()) {
        showPage();
        emit cellChanged();
    }
}

void HexEditorView::showPage() {
    if (editor_ == nullptr) return;
    QStringList lines;
    // Latin-1 gives one character per byte, so text positions equal the model's columns.
    for (const auto& line : editor_->pageLines())
        lines << QString::fromLatin1(line.data(), static_cast<int>(line.size()));
    setPlainText(lines.join('\n'));
    // setPlainText replaced the whole document, so the cursor and marks are set again.
    placeCaret();
}

void HexEditorView::placeCaret() {
    if (editor_ == nullptr) return;
    const auto caret = editor_->caret();
    const QTextBlock block = document()->findBlockByNumber(caret.line);
    // A caret line the document does not have leaves the cursor where it is.
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    // block.length() counts the line separator, so length - 1 is the end of the line's text.
    cursor.setPosition(block.position() + std::min(caret.column, block.length() - 1));
    setTextCursor(cursor);
    markCell(block, caret.column);
}

void HexEditorView::markCell(const QTextBlock& line, int column) {
    // The digit or character the next key replaces in the selection colours; the same byte in
    // the other column in a lighter shade.
    const int cell = editor_->column();
    // The twin of byte cell 5 is the hex pair at EditorHexColumn + 15 (two digits and a space per
    // byte) when on the ASCII side, or the character at EditorAsciiColumn + 5 when on the hex
    // side.
    const int twin =
        editor_->asciiSide() ? image::EditorHexColumn + 3 * cell : image::EditorAsciiColumn + cell;
    const int twinLength = editor_->asciiSide() ? 2 : 1;
    auto mark = [&](int at, int length, const QColor& back, const QColor& fore) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(line);
        selection.cursor.setPosition(line.position() + at);
        selection.cursor.setPosition(line.position() + std::min(at + length, line.length() - 1),
                                     QTextCursor::KeepAnchor);
        selection.format.setBackground(back);
        selection.format.setForeground(fore);
        return selection;
    };
    const QColor highlight = palette().color(QPalette::Highlight);
    // Setting both marks replaces the previous ones, so only the current cell is coloured.
    setExtraSelections({mark(column, 1, highlight, palette().color(QPalette::HighlightedText)),
                        mark(twin, twinLength, highlight.lighter(170), palette().color(QPalette::Text))});
}

void HexEditorView::page(image::EditorKey key) {
    editor_->keyDown(key);
    showPage();
    emit cellChanged();
}

void HexEditorView::keyPressEvent(QKeyEvent* event) {
    // Tab and Backtab always reach the base class so they move the focus, as setTabChangesFocus
    // asks.
    if (editor_ == nullptr || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Only a bare Esc asks for closing; Esc with a modifier falls through to the model.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit escaped();
        return;
    }
    const bool redo =
        event->matches(QKeySequence::Redo) ||
        (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) ||
        (event->key() == Qt::Key_Z && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier));
    if (redo || event->matches(QKeySequence::Undo)) {
        // The page is redrawn only when the model reports that something was undone or redone.
        if (redo ? editor_->redo() : editor_->undo()) {
            showPage();
            emit cellChanged();
        }
        return;
    }
    // Every other key reaches the model, navigation or Other, plus the byte it types; the base
    // class never sees it, so the text changes only by redrawing from the model.
    editor_->keyDown(KeyOf(event->key()));
    if (const auto byte = TypedByte(event->text())) editor_->keyPress(*byte);
    showPage();
    emit cellChanged();
}

void HexEditorView::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    placeCaret();
}

void HexEditorView::mousePressEvent(QMouseEvent* event) {
    if (editor_ == nullptr) return;
    // The base class is not called, so the focus is taken here, with the mouse reason.
    setFocus(Qt::MouseFocusReason);
    const QTextCursor at = cursorForPosition(event->position().toPoint());
    // The text position under the pointer, as line and column, is what the model resolves to a
    // cell.
    editor_->click(at.blockNumber(), at.positionInBlock());
    placeCaret();
    emit cellChanged();
}

// No selections: the page is a grid of cells, not text to copy.
void HexEditorView::mouseMoveEvent(QMouseEvent*) {}
// A double-click acts as a single click, so no word gets selected.
void HexEditorView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void HexEditorView::wheelEvent(QWheelEvent* event) {
    if (editor_ == nullptr) return;
    // A notch is 120 eighths of a degree; a touchpad sends smaller steps that add up to one.
    wheelTurn_ += event->angleDelta().y();
    event->accept();
    // Touchpad steps of 40 add up: the third reaches 120 and turns one page, and the remainder is
    // kept. A turn of 240 pages twice; turning away from the user pages up.
    while (wheelTurn_ >= 120) {
        wheelTurn_ -= 120;
        page(image::EditorKey::PageUp);
    }
    while (wheelTurn_ <= -120) {
        wheelTurn_ += 120;
        page(image::EditorKey::PageDown);
    }
}

void HexEditorView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (FocusMovedWithin(*event)) emit left();
}

}  // namespace qtkit
