/*
 * A list model of log lines that are added at either end. New lines wait in two pending stores,
 * one per end, and are inserted in one batch when the timer fires or when too many wait. After
 * each batch, the oldest lines at the end away from the newest are dropped to keep within the line
 * and byte caps, and a single note row at that end counts them. above_ holds the top lines, newest
 * last and shown reversed; below_ holds the bottom lines in order.
 */
#include "qtkit/log_model.h"

#include <QBrush>
#include <algorithm>
#include <climits>
#include <string>

namespace qtkit {

namespace {

// A batch is shown this long after its first line at the latest; a listing's lines then reach
// the view some twenty times a second, each batch in one insertion.
constexpr int BatchMs = 40;
// Lines waiting for their batch are bounded too: past this share of a cap they are shown at once.
constexpr size_t PendingShare = 16;
// A tooltip shows the whole of a line that may not fit the view.
constexpr size_t TooltipBytes = 80;

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

// A line cut to MaxLineBytes on a character boundary, with an ellipsis.
std::string Cut(std::string_view line) {
    // Cut is reached only for lines longer than MaxLineBytes, so line[end] is in range; it steps
    // back over UTF-8 continuation bytes (10xxxxxx) so no character is split.
    size_t end = LogModel::MaxLineBytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    std::string cut(line.substr(0, end));
    cut += ' ';
    cut += Ellipsis;
    return cut;
}

QString Text(std::string_view line) {
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

}  // namespace

LogModel::LogModel(QObject* parent) : QAbstractListModel(parent) {
    // add starts the timer only when it is idle, so a batch's first line sets its deadline.
    batch_.setSingleShot(true);
    batch_.setInterval(BatchMs);
    connect(&batch_, &QTimer::timeout, this, &LogModel::flush);
}

QString LogModel::DroppedText(uint64_t dropped) {
    return QStringLiteral("... %1 older lines were dropped: the log keeps the newest ...").arg(dropped);
}

void LogModel::setCaps(size_t lines, size_t bytes) {
    // Rows are counted in int by the views.
    lineCap_ = std::clamp<size_t>(lines, 1, INT_MAX - 1);
    // This is the size of the longest Cut result (text, space, ellipsis), so one line always fits
    // the byte cap.
    byteCap_ = std::max<size_t>(bytes, MaxLineBytes + Ellipsis.size() + 1);
    // Waiting lines are inserted first, so the new caps apply to them too.
    flush();
    trim();
}

void LogModel::add(std::string_view line, platform::LogEnd where) {
    LogLines& pending = where == platform::LogEnd::Top ? pendingAbove_ : pendingBelow_;
    if (line.size() > MaxLineBytes)
        pending.pushBack(Cut(line));
    else
        pending.pushBack(line);
    newestEnd_ = where;
    const size_t waiting = pendingAbove_.size() + pendingBelow_.size();
    const size_t waitingBytes = pendingAbove_.bytes() + pendingBelow_.bytes();
    // With lineCap_ 100000 the batch flushes at 6250 waiting lines; with lineCap_ 10 the division
    // gives 0, raised to 1, so each line shows at once.
    if (waiting >= std::max<size_t>(lineCap_ / PendingShare, 1) || waitingBytes >= byteCap_ / PendingShare)
        flush();
    else if (!batch_.isActive())
        batch_.start();
}

void LogModel::clear() {
    batch_.stop();
    beginResetModel();
    above_.clear();
    below_.clear();
    pendingAbove_.clear();
    pendingBelow_.clear();
    dropped_ = 0;
    noteShown_ = false;
    widest_ = 0;
    // newestEnd_ is kept, so trimming still drops from the same end.
    endResetModel();
}

void LogModel::flush() {
    batch_.stop();
    if (pendingAbove_.empty() && pendingBelow_.empty()) return;
    // The top batch goes first, so the bottom batch's first row counts the top lines just added.
    insertPending(pendingAbove_, true);
    insertPending(pendingBelow_, false);
    trim();
}

void LogModel::insertPending(LogLines& pending, bool top) {
    const size_t count = pending.size();
    if (count == 0) return;
    // Rows before the first line, given by noteOffset(), shift the insertion point.
    const int first = noteOffset() + (top ? 0 : static_cast<int>(lineCount()));
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
    LogLines& kept = top ? above_ : below_;
    const size_t widest = widest_;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view line = pending.at(i);
        widest_ = std::max(widest_, line.size());
        // above_ is shown reversed, so pushing in arrival order puts the latest line on the very
        // top row.
        kept.pushBack(line);
    }
    pending.clear();
    endInsertRows();
    // widened is emitted only when a longer line arrived than any seen before.
    if (widest_ > widest) emit widened();
}

void LogModel::trim() {
    // The oldest lines are at the end away from the newest line.
    const bool atBottom = newestEnd_ == platform::LogEnd::Top;
    const size_t lines = lineCount();
    size_t bytes = above_.bytes() + below_.bytes();
    size_t count = 0;
    // Counts lines from the old end until both caps hold: with lineCap_ 3 and 5 lines, count is 2.
    // Every line fits the byte cap, so at least one line stays.
    while (count < lines && (lines - count > lineCap_ || bytes > byteCap_)) {
        bytes -= lineAt(atBottom ? lines - 1 - count : count).size();
        ++count;
    }
    if (count == 0) return;
    const int first = noteOffset() + (atBottom ? static_cast<int>(lines - count) : 0);
    beginRemoveRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
    for (size_t i = 0; i < count; ++i) atBottom ? dropAtBottom() : dropAtTop();
    endRemoveRows();
    dropped_ += count;
    // The note goes to the end where lines were dropped.
    placeNote(!atBottom);
}

// The top row is above_'s newest line; once above_ is empty, it is below_'s oldest.
void LogModel::dropAtTop() {
    if (!above_.empty())
        above_.popBack();
    else
        below_.popFront();
}

void LogModel::dropAtBottom() {
    if (!below_.empty())
        below_.popBack();
    else
        above_.popFront();
}

void LogModel::placeNote(bool atTop) {
    // A note already at this end only has its text refreshed with the new count; otherwise it is
    // removed and inserted again at the other end.
    if (noteShown_ && noteAtTop_ == atTop) {
        const QModelIndex note = index(atTop ? 0 : static_cast<int>(lineCount()));
        emit dataChanged(note, note);
        return;
    }
    if (noteShown_) {
        const int row = noteAtTop_ ? 0 : static_cast<int>(lineCount());
        beginRemoveRows(QModelIndex(), row, row);
        noteShown_ = false;
        endRemoveRows();
    }
    const int row = atTop ? 0 : static_cast<int>(lineCount());
    beginInsertRows(QModelIndex(), row, row);
    noteShown_ = true;
    noteAtTop_ = atTop;
    endInsertRows();
}

std::string_view LogModel::lineAt(size_t k) const {
    // If above_ holds A then B, k 0 is B, k 1 is A and k 2 is below_'s first line.
    if (k < above_.size()) return above_.at(above_.size() - 1 - k);
    return below_.at(k - above_.size());
}

QStringList LogModel::rows() {
    // Flushing first makes waiting lines part of the copy; the note row is included as its text.
    flush();
    QStringList all;
    const int count = rowCount();
    all.reserve(count);
    for (int row = 0; row < count; ++row) all << data(index(row)).toString();
    return all;
}

int LogModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(lineCount()) + (noteShown_ ? 1 : 0);
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto row = static_cast<size_t>(index.row());
    const bool note = noteShown_ && row == (noteAtTop_ ? 0 : lineCount());
    switch (role) {
        case Qt::DisplayRole:
            if (note) return DroppedText(dropped_);
            return Text(lineAt(row - static_cast<size_t>(noteOffset())));
        case Qt::ToolTipRole: {
            if (note) return {};
            const std::string_view line = lineAt(row - static_cast<size_t>(noteOffset()));
            // Lines shorter than TooltipBytes have no tooltip.
            if (line.size() < TooltipBytes) return {};
            return Text(line);
        }
        case Qt::ForegroundRole:
            if (note) return QBrush(Qt::darkGray);
            return {};
        default:
            return {};
    }
}

}  // namespace qtkit
