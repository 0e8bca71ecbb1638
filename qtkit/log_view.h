#pragma once
// The log memo (Memo1) of every window: the log model's rows as a one-column table in a
// fixed-pitch font, newest on top for findings. A table view places its rows by a fixed row
// height, so a batch of rows added to a million costs it next to nothing and the rows in sight
// are painted while a scan still lists: the log lists as quickly as a scan finds. Rows can be
// selected and copied (Ctrl+C).

#include <QTableView>
#include <string_view>

#include "platform/window.h"
#include "qtkit/log_model.h"

namespace qtkit {

class LogView : public QTableView {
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
    void resizeEvent(QResizeEvent* event) override;

private:
    void copySelection();
    void fitRows();    // the row height to the font
    void fitColumn();  // the column as wide as the view or the widest line

    LogModel model_;
};

}  // namespace qtkit
