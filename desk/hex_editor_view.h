#pragma once
// The page editor's view (Edit_1): draws the editor model's 16 lines in a fixed-pitch font,
// puts the caret on the current cell and hands keys and clicks to the model. Typing never
// edits the text directly; every change goes through the model into the buffer.

#include <QPlainTextEdit>

#include "image/editor.h"

namespace desk {

class HexEditorView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit HexEditorView(QWidget* parent = nullptr);

    void setEditor(image::Editor* editor) { editor_ = editor; }
    // ShowPage: every line again, then the caret.
    void showPage();
    // PlaceCaret.
    void placeCaret();

signals:
    void cellChanged();  // the status text above the page must follow
    void left();         // the page lost the keyboard focus to another control

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    image::Editor* editor_ = nullptr;
};

}  // namespace desk
