/*
 * Shows the log model's rows in one column of fixed-height rows, so the view never measures a row
 * however many the model holds. The constructor connects the model's widened and modelReset
 * signals to fitColumn. A font change refits the row height and then the column, and a resize
 * refits only the column. The copy shortcut is handled here and not passed on: it copies the
 * selected rows, top to bottom.
 */
#include "qtkit/log_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace qtkit {

LogView::LogView(QWidget* parent) : QTableView(parent), model_(this) {
    setModel(&model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Every row as high as the next: no row is measured, however many there are.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    connect(&model_, &LogModel::widened, this, &LogView::fitColumn);
    connect(&model_, &QAbstractItemModel::modelReset, this, &LogView::fitColumn);
    fitRows();
}

QString LogView::toPlainText() { return model_.rows().join(QLatin1Char('\n')); }

void LogView::fitRows() {
    // The row is two pixels taller than the font. The header's minimum section size is lowered
    // first so that the header's own minimum cannot hold rows taller than the font needs.
    const int height = QFontMetrics(font()).height() + 2;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    // The column width is derived from the same font's character width, so it has to follow a font
    // change as well.
    fitColumn();
}

void LogView::fitColumn() {
    const QFontMetrics metrics(font());
    // Takes the wider of the 'M' advance and the average width, so the estimate does not fall
    // short for wide glyphs.
    const int charWidth = std::max(metrics.horizontalAdvance(QLatin1Char('M')), metrics.averageCharWidth());
    // Capped at MaxLineBytes + 4, so a widest line of 5,000 bytes still counts as 1,004
    // characters.
    const auto widest = static_cast<int>(std::min<size_t>(model_.widestLine(), LogModel::MaxLineBytes + 4));
    // Never narrower than the viewport, so a selected row spans the visible width, and one spare
    // character is added. Example: charWidth 8 and widest 100 give 808 pixels, unless the viewport
    // is wider.
    setColumnWidth(0, std::max(viewport()->width(), (widest + 1) * charWidth));
}

void LogView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRows();
}

void LogView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitColumn();
}

void LogView::keyPressEvent(QKeyEvent* event) {
    // Taken before the table's own key handling, so the copy is always whole rows joined by line
    // feeds.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    QTableView::keyPressEvent(event);
}

void LogView::copySelection() {
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows is not necessarily in display order; sorting by row puts the copied lines top
    // to bottom.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex& row : rows) lines << row.data().toString();
    // An empty selection leaves the clipboard as it was.
    if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace qtkit
