/*
 * Grades device rows against typed text and drives the filter field over the device list.
 * MatchDeviceRow ranks one row as Exact, Prefix, Contains or None against its part name, its label
 * and its caption; narrow runs it over every row, hides the misses and highlights the best fit.
 * The field watches the list's own events: the list showing opens the filter, the list hiding
 * clears and hides it, and printable keys typed in the list are sent here. Rows are matched by
 * index against catalogue::DeviceList, so the list must hold those rows in the same order.
 */
#include "desk/device_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>
#include <cctype>

#include "catalogue/device_list.h"

namespace desk {

namespace {

// Every row keeps its part name and maker in its first 19 columns; the voltage starts at 20.
constexpr std::size_t LabelColumns = 19;

// Each byte goes through unsigned char, since std::tolower on a negative char is undefined.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Only spaces are stripped, not tabs; an empty or all-blank text gives an empty view, e.g. "
// 27C256 " gives "27C256".
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An empty prefix always matches; a prefix longer than the text never does, because substr stops
// at the text's end.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::string DeviceRowLabel(std::string_view rowText) {
    std::string label;
    // Runs of blanks become one; the trimmed text starts with no blank.
    for (const char c : Trimmed(rowText.substr(0, LabelColumns)))
        if (c != ' ' || label.back() != ' ') label += c;
    // E.g. "AB   CD" within the first 19 columns gives "AB CD".
    return label;
}

// Both sides are lowered and the typed text trimmed. The checks run best first, so a row is graded
// by its best fit: "27c" against the name "27c256" is a Prefix. Contains also searches the whole
// label, maker included, while Exact and Prefix look only at the name and the caption. A label
// without a space makes the whole label the name.
RowMatch MatchDeviceRow(const catalogue::DeviceRow& row, std::string_view typed) {
    if (!row.isDevice()) return RowMatch::None;
    const std::string text = Lower(Trimmed(typed));
    const std::string label = Lower(DeviceRowLabel(row.RowText));
    const std::string name = label.substr(0, label.find(' '));
    const std::string caption = Lower(row.Caption);
    if (text == name || text == caption) return RowMatch::Exact;
    if (StartsWith(name, text) || StartsWith(caption, text)) return RowMatch::Prefix;
    if (Holds(label, text) || Holds(caption, text)) return RowMatch::Contains;
    return RowMatch::None;
}

// Starts hidden; every edit of the text re-runs narrow, and the event filter on the list lets its
// show, hide and key events reach eventFilter.
DeviceFilter::DeviceFilter(QWidget* parent, QListWidget* list) : QLineEdit(parent), list_(list) {
    setPlaceholderText(QStringLiteral("Type a part name or maker, Enter picks..."));
    setToolTip(QStringLiteral("Narrows the list; Enter picks the highlighted part..."));
    hide();
    connect(this, &QLineEdit::textChanged, this, &DeviceFilter::narrow);
    list_->installEventFilter(this);
}

// preferred_ is set first because clear() re-runs narrow, which reads it; the explicit narrow
// covers a text that was already empty, where clear() emits no textChanged.
void DeviceFilter::open(int preferredRow) {
    preferred_ = preferredRow;
    clear();
    narrow(QString());
    show();
    raise();
    setFocus();
}

// The row count is the smaller of the list and DeviceList, so indexing DeviceList stays in range.
// An empty text shows every row and highlights preferred_, or leaves the highlight alone when it
// is -1.
void DeviceFilter::narrow(const QString& text) {
    const std::string typed = text.trimmed().toStdString();
    const int rows = std::min(list_->count(), static_cast<int>(catalogue::DeviceList.size()));
    int best = typed.empty() ? preferred_ : -1;
    RowMatch bestMatch = RowMatch::None;
    for (int row = 0; row < rows; ++row) {
        if (typed.empty()) {
            list_->setRowHidden(row, false);
            continue;
        }
        const RowMatch match = MatchDeviceRow(catalogue::DeviceList[static_cast<size_t>(row)], typed);
        list_->setRowHidden(row, match == RowMatch::None);
        // A better fit wins; among equal fits the identified row, else the first in the list.
        if (match > bestMatch || (match != RowMatch::None && match == bestMatch && row == preferred_)) {
            best = row;
            bestMatch = match;
        }
    }
    // Nothing fits: the highlight stays where it was, hidden, and Enter picks nothing.
    if (best < 0) return;
    list_->setCurrentRow(best);
    if (auto* item = list_->item(best)) list_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

// Skips hidden rows and stops at either end without wrapping; with no current row, Down starts at
// row 0 and Up does nothing.
void DeviceFilter::step(int direction) {
    for (int row = list_->currentRow() + direction; row >= 0 && row < list_->count(); row += direction) {
        if (list_->isRowHidden(row)) continue;
        list_->setCurrentRow(row);
        list_->scrollToItem(list_->item(row));
        return;
    }
}

// Enter emits only for a visible row, so a highlight left hidden after a failed search picks
// nothing. Page keys go to the list itself; Escape clears the text, which through narrow shows
// every row again.
void DeviceFilter::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const int row = list_->currentRow();
            if (row >= 0 && !list_->isRowHidden(row)) emit chosen(row);
            return;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
            step(event->key() == Qt::Key_Down ? 1 : -1);
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(list_, event);
            return;
        case Qt::Key_Escape:
            clear();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

// Keys that are not printable, such as the arrows and Enter, fall through to the list as usual.
bool DeviceFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_) {
        switch (event->type()) {
            case QEvent::ShowToParent:
                open(-1);
                break;
            case QEvent::HideToParent:
                // The list is whole again for the next time it opens, whoever opens it.
                preferred_ = -1;
                clear();
                hide();
                break;
            case QEvent::KeyPress: {
                // Typed text goes to the filter, not to the list's jump-to-prefix search.
                auto* key = static_cast<QKeyEvent*>(event);
                // The same event is fed to the field after it takes the focus, so the first typed
                // character is not lost; returning true keeps it from the list.
                if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                    setFocus();
                    keyPressEvent(key);
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

}  // namespace desk
