#pragma once
// The filter field under the device list: typing narrows the list to the rows whose part name,
// maker or caption holds the text (case-blind), and highlights the row that fits best. Enter
// picks the highlighted row, the arrow keys move among the rows left. Typing while the list
// has the focus lands here too, so the list's own jump-to-prefix search never picks a row.

#include <QLineEdit>
#include <string>
#include <string_view>

#include "catalogue/device_row.h"

class QListWidget;

namespace desk {

// How well a typed text fits a device row, worst to best. Header and blank rows fit nothing.
enum class RowMatch { None, Contains, Prefix, Exact };

// The part name is the first word of the row (before the maker); the caption is the one the
// Device button shows ("NMC27256"). Exact and Prefix compare with those two, Contains also
// with the maker.
RowMatch MatchDeviceRow(const catalogue::DeviceRow& row, std::string_view typed);

// A device row's part name and maker as the user reads them ("27C256 (National)"): the row
// without its voltage, size and number.
std::string DeviceRowLabel(std::string_view rowText);

class DeviceFilter : public QLineEdit {
    Q_OBJECT
public:
    // `list` holds the rows of catalogue::DeviceList in their order.
    DeviceFilter(QWidget* parent, QListWidget* list);

    // The list has opened: the text is cleared, every row shows, and `preferredRow` (the row
    // identification highlighted, -1 for none) is highlighted and wins among equally good
    // matches while the user types.
    void open(int preferredRow);

signals:
    void chosen(int row);  // Enter on a highlighted row that the filter shows

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void narrow(const QString& text);
    void step(int direction);  // the highlight to the next (1) or previous (-1) row shown

    QListWidget* list_;
    int preferred_ = -1;
};

}  // namespace desk
