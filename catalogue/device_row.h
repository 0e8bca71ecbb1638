#pragma once
// One row of the device list: a header, a blank separator or a device with every value that
// selecting it sets. The list itself is the constant table in device_list.h.

#include <cstdint>
#include <string_view>

#include "engine/family.h"

namespace catalogue {

// What a device row shows once its values are set.
enum class Note : uint8_t {
    None,
    BriskPicture,      // x16 EPROM on the 40-pin Brisk adapter: picture beside an empty box
    TallowPicture,     // x16 EPROM on the 48-pin Tallow adapter: the same with its picture
    QuarnelIIMessage,  // electrically erasable EPROMs: "Only Supported on The Quarnel II"
    Flash16Group,      // x16 Intel flash: the byte-order group is shown
    Pin1Message,       // x16 AMD/ST flash: the byte-order group, then the pin-1 warning
};

struct DeviceRow {
    std::string_view RowText;  // the list row, exactly as shown (empty for a blank row)
    int DeviceNumber = 0;      // 1..211; 0 for header and blank rows
    std::string_view Caption;  // the Device button's caption once selected
    engine::Family FamilyCode = engine::Family::None;  // device class, key of every per-family table
    int32_t DeviceEnd = 0;                             // last device address (byte count minus one)
    int VppCode = 0;                                   // programming-voltage code
    bool AddressStrobe = false;
    uint8_t BlankValue = 0xFF;  // unprogrammed value: 0x00 for the Cypress parts
    bool EraseBut = false;      // the device has an erase command
    bool ProgId = false;        // the device has an identification area...
    uint8_t IdTop = 0;          // ...of IdTop + 1 bytes
    bool Protect = false;       // software data protection can be switched on
    int SectorSize = 0;         // bytes per sector write; 0 for parts that do not write by sector
    Note note = Note::None;

    constexpr bool isDevice() const { return DeviceNumber != 0; }
};

// Builders that let the table read like the list: Device(...) | AddressStrobe | EraseBut.
namespace rows {

constexpr DeviceRow Header(std::string_view text) {
    DeviceRow row;
    row.RowText = text;
    return row;
}

constexpr DeviceRow Blank() { return DeviceRow{}; }

constexpr DeviceRow Device(std::string_view text, int number, std::string_view caption,
                           engine::Family familyCode, int32_t deviceEnd, int vppCode) {
    DeviceRow row;
    row.RowText = text;
    row.DeviceNumber = number;
    row.Caption = caption;
    row.FamilyCode = familyCode;
    row.DeviceEnd = deviceEnd;
    row.VppCode = vppCode;
    return row;
}

enum class Flag { AddressStrobe, Blank00, EraseBut, Protect };
inline constexpr Flag AddressStrobe = Flag::AddressStrobe;
inline constexpr Flag Blank00 = Flag::Blank00;
inline constexpr Flag EraseBut = Flag::EraseBut;
inline constexpr Flag Protect = Flag::Protect;

struct ProgId {
    uint8_t idTop;
};
struct Sector {
    int bytes;
};

constexpr DeviceRow operator|(DeviceRow row, Flag flag) {
    switch (flag) {
        case Flag::AddressStrobe:
            row.AddressStrobe = true;
            break;
        case Flag::Blank00:
            row.BlankValue = 0x00;
            break;
        case Flag::EraseBut:
            row.EraseBut = true;
            break;
        case Flag::Protect:
            row.Protect = true;
            break;
    }
    return row;
}
constexpr DeviceRow operator|(DeviceRow row, ProgId area) {
    row.ProgId = true;
    row.IdTop = area.idTop;
    return row;
}
constexpr DeviceRow operator|(DeviceRow row, Sector sector) {
    row.SectorSize = sector.bytes;
    return row;
}
constexpr DeviceRow operator|(DeviceRow row, Note note) {
    row.note = note;
    return row;
}

}  // namespace rows

}  // namespace catalogue
