#pragma once
// quarnwire's page editor view (Edit_1): draws the shared editor model's 16 lines in a
// fixed-pitch font, puts the caret on the current cell and hands keys and clicks to the model,
// which writes straight into the buffer.

#include <QPlainTextEdit>

#include "image/editor.h"

namespace wire {

class EditorView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorView(QWidget* parent = nullptr);

    void setEditor(image::Editor* editor) { editor_ = editor; }
    void showPage();
    void placeCaret();

signals:
    void cellChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    image::Editor* editor_ = nullptr;
};

}  // namespace wire
