#pragma once
// The page editor's view (Edit_1) in both windows: draws the editor model's lines in a
// fixed-pitch font, as many as fill its height (never fewer than 16: a taller window shows a
// longer page), puts the caret on the current cell and hands keys and clicks to the model.
// Typing never edits the text directly; every change goes through the model into the buffer.
// The digit (or character) the next key replaces is marked by its colours, its twin in the
// other column lightly, so the caret never hides it. The wheel turns pages as Page Up and Page
// Down do; Ctrl+Z takes back the bytes typed since the editor opened, Ctrl+Y (or Ctrl+Shift+Z)
// types them again; Esc asks the window to close the editor.
// Which control may take the focus without closing the editor is the window's business: the
// view only says that it lost the focus.

#include <QPlainTextEdit>
#include <optional>

#include "image/editor.h"

namespace qtkit {

// What differs between the windows: the fixed-geometry window of quarndesk needs a small font
// to fit a 74-character line; the laid-out window of quarnwire takes the desktop's.
struct HexEditorLook {
    qreal pointSize = 0;  // 0: the desktop's fixed-pitch font size
};

class HexEditorView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit HexEditorView(QWidget* parent = nullptr, HexEditorLook look = {});

    void setEditor(image::Editor* editor);
    // ShowPage: every line again, then the caret.
    void showPage();
    // PlaceCaret.
    void placeCaret();

    // The lines the page shows: as many as fit the view's height.
    int rows() const { return rows_; }
    // The lines of `font` that fit `height` pixels, at least 16.
    static int FittingRows(const QFont& font, int height);

signals:
    void cellChanged();  // the status text above the page must follow
    void left();         // the page lost the keyboard focus to another control
    void escaped();      // Esc: the user wants the editor closed

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void markCell(const QTextBlock& line, int column);
    void page(image::EditorKey key);

    image::Editor* editor_ = nullptr;
    void fitRows();

    int rows_ = image::EditorRows;
    int wheelTurn_ = 0;  // eighths of a degree the wheel turned short of a whole notch
};

// The character a key types into the page, or none: printable characters of one byte only
// (a control key such as Enter or Escape types nothing into the character column).
std::optional<char> TypedByte(const QString& text);

}  // namespace qtkit
