#pragma once
// The log memo's lines as a list model, for a view that shows only the rows in sight: a blank
// check of a fully programmed 4 MiB part lists four million lines without slowing the scan
// down.
//
// Lines come in at either end (platform::LogEnd): newest on top for the findings of a scan,
// at the bottom for the lines of a search. They are taken at once and shown in batches, when
// the window next handles its events (every few tens of milliseconds), so a line costs a copy
// of its bytes and no work of the view.
//
// Memory is bounded: the log keeps the newest lines up to its caps (by default 1,048,576 lines
// and 64 MiB of text). When it is full, a line added at one end pushes the line at the other end
// out, and a last row at that end says how many older lines were dropped. A line longer than
// 1,000 bytes is kept cut, with an ellipsis: a list row is no place for a megabyte.

#include <QAbstractListModel>
#include <QTimer>
#include <string_view>

#include "platform/window.h"
#include "qtkit/log_lines.h"

namespace qtkit {

class LogModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr size_t DefaultLineCap = size_t{1} << 20;
    static constexpr size_t DefaultByteCap = size_t{64} << 20;
    static constexpr size_t MaxLineBytes = 1000;

    explicit LogModel(QObject* parent = nullptr);

    void add(std::string_view line, platform::LogEnd where);
    void clear();
    // Shows the lines added since the last batch now (the batch timer does it otherwise).
    void flush();
    void setCaps(size_t lines, size_t bytes);

    // Lines kept and shown (after a flush), without the row about dropped lines.
    size_t lineCount() const { return above_.size() + below_.size(); }
    // Lines pushed out by the caps since the last clear.
    uint64_t dropped() const { return dropped_; }
    // The text of the row about dropped lines.
    static QString DroppedText(uint64_t dropped);
    // Every row from the top, flushed first.
    QStringList rows();

    // Bytes of the longest line since the last clear (the view's column follows it).
    size_t widestLine() const { return widest_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void widened();  // a longer line than any before came in

private:
    std::string_view lineAt(size_t k) const;  // k-th line from the top
    int noteOffset() const { return noteShown_ && noteAtTop_ ? 1 : 0; }
    void insertPending(LogLines& pending, bool top);
    void trim();
    void dropAtTop();
    void dropAtBottom();
    void placeNote(bool atTop);

    // Lines added on top, oldest first (shown in reverse), and lines added at the bottom.
    LogLines above_, below_;
    LogLines pendingAbove_, pendingBelow_;
    platform::LogEnd newestEnd_ = platform::LogEnd::Top;
    QTimer batch_;
    size_t lineCap_ = DefaultLineCap;
    size_t byteCap_ = DefaultByteCap;
    uint64_t dropped_ = 0;
    bool noteShown_ = false;  // the row about dropped lines
    bool noteAtTop_ = false;
    size_t widest_ = 0;  // bytes of the longest line since the last clear
};

}  // namespace qtkit
