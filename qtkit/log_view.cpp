#include "qtkit/log_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <algorithm>

namespace qtkit {

LogView::LogView(QWidget* parent) : QListView(parent), model_(this) {
    setModel(&model_);
    // One row height for all: the view then lays out a million rows as cheaply as ten.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    measureFont();
}

QString LogView::toPlainText() { return model_.rows().join(QLatin1Char('\n')); }

void LogView::measureFont() {
    const QFontMetrics metrics(font());
    model_.setMetrics(std::max(metrics.horizontalAdvance(QLatin1Char('M')), metrics.averageCharWidth()),
                      metrics.height());
}

void LogView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFont();
        scheduleDelayedItemsLayout();
    }
}

void LogView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    QListView::keyPressEvent(event);
}

void LogView::copySelection() {
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex& row : rows) lines << row.data().toString();
    if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace qtkit
