/*
 * Maps device numbers to rows of DeviceList. FindDevice uses an index built at compile time, while
 * FindListRow scans the rows and reads the number from each row's text instead of from its
 * DeviceNumber field.
 */
#include "catalogue/device_list.h"

#include <charconv>

namespace catalogue {

namespace {

// DeviceNumber -> index in DeviceList, built once at compile time.
constexpr std::array<int, HighestDeviceNumber + 1> MakeRowIndex() {
    std::array<int, HighestDeviceNumber + 1> index{};
    for (int& entry : index) entry = -1;
    for (std::size_t row = 0; row < DeviceList.size(); ++row) {
        const int number = DeviceList[row].DeviceNumber;
        // Numbers outside 1..HighestDeviceNumber are skipped, and a duplicate number keeps its
        // first row; index 0 always stays -1.
        if (number > 0 && number <= HighestDeviceNumber && index[number] < 0)
            index[number] = static_cast<int>(row);
    }
    return index;
}

constexpr auto RowIndex = MakeRowIndex();

}  // namespace

const DeviceRow* FindDevice(int number) {
    if (number <= 0 || number > HighestDeviceNumber) return nullptr;
    const int row = RowIndex[number];
    return row < 0 ? nullptr : &DeviceList[row];
}

int RowNumber(std::string_view rowText) {
    constexpr std::size_t NumberColumn = 40;  // column 41, 0-based
    if (rowText.size() <= NumberColumn) return 0;
    const std::string_view digits = rowText.substr(NumberColumn, 3);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Every one of the up-to-three characters from column 40 must parse as one integer. A space or
    // a trailing letter gives 0, and so does a row too short to reach that column.
    if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
    return number;
}

int FindListRow(int number) {
    if (number <= 0) return -1;  // header and blank rows read as 0: never a match
    for (std::size_t row = 1; row < DeviceList.size(); ++row) {
        if (RowNumber(DeviceList[row].RowText) == number) return static_cast<int>(row);
    }
    return -1;
}

}  // namespace catalogue
