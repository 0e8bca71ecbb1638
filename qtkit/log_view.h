#pragma once
// The log memo (Memo1) of every window: a list of the log model's rows in a fixed-pitch font,
// newest on top for findings, that lists millions of lines as quickly as a scan finds them and
// keeps the newest up to the model's caps. Rows can be selected and copied (Ctrl+C).

#include <QListView>
#include <string_view>

#include "platform/window.h"
#include "qtkit/log_model.h"

namespace qtkit {

class LogView : public QListView {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    LogModel& log() { return model_; }
    void addLine(std::string_view line, platform::LogEnd where) { model_.add(line, where); }
    void clear() { model_.clear(); }
    // Every row from the top joined by line feeds, the lines still waiting included.
    QString toPlainText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void copySelection();
    void measureFont();

    LogModel model_;
};

}  // namespace qtkit
