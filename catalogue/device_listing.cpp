/*
 * Turns device rows into tab-separated listing lines. Each ListingLine overload gathers its extras
 * words through AddWord and passes the fields to Line. ListDevices walks DeviceList in order and
 * picks the overload by the batch flag.
 */
#include "catalogue/device_listing.h"

#include <cstdio>

#include "catalogue/device_list.h"
#include "platform/hex_text.h"

namespace catalogue {

namespace {

// The value is cast to uint32_t first, so a negative end reaches Hex as its 32-bit pattern rather
// than as a signed value.
std::string HexEnd(int32_t value) { return "0x" + platform::Hex(static_cast<uint32_t>(value), 1); }

// A comma goes only between words, so the first word has none, and an empty string means there are
// no extras.
void AddWord(std::string& extras, const std::string& word) {
    if (!extras.empty()) extras += ',';
    extras += word;
}

std::string Line(int number, std::string_view rowText, std::string_view caption, int familyCode,
                 int32_t deviceEnd, int vppCode, const std::string& extras) {
    std::string line = std::to_string(number);
    // Six fields follow the leading number, each preceded by a tab, so a device with no extras
    // still ends in a tab.
    for (const std::string& field : {std::string(rowText), std::string(caption), std::to_string(familyCode),
                                     HexEnd(deviceEnd), std::to_string(vppCode), extras}) {
        line += '\t';
        line += field;
    }
    return line;
}

std::string CommonExtras(bool addressStrobe, uint8_t blankValue) {
    std::string extras;
    if (addressStrobe) AddWord(extras, "AddressStrobe");
    if (blankValue == 0x00) AddWord(extras, "Blank00");
    return extras;
}

}  // namespace

std::string ListingLine(const DeviceRow& row) {
    std::string extras = CommonExtras(row.AddressStrobe, row.BlankValue);
    if (row.EraseBut) AddWord(extras, "Erase");
    if (row.ProgId) {
        AddWord(extras, "ProgID=" + platform::Hex(row.IdTop, 2));
    }
    if (row.Protect) AddWord(extras, "Protect");
    if (row.SectorSize != 0) AddWord(extras, "Sector=" + std::to_string(row.SectorSize));
    switch (row.note) {
        case Note::None:
            break;
        case Note::BriskPicture:
            AddWord(extras, "Brisk");
            break;
        case Note::TallowPicture:
            AddWord(extras, "Tallow");
            break;
        case Note::QuarnelIIMessage:
            AddWord(extras, "QuarnelII");
            break;
        case Note::Flash16Group:
            AddWord(extras, "Flash_x16");
            break;
        // The pin-1 parts show the byte-order group too.
        case Note::Pin1Message:
            // Both words go in one call, so Pin1 always follows Flash_x16 after a comma.
            AddWord(extras, "Flash_x16,Pin1");
            break;
    }
    // FamilyCode goes through engine::Code so the line carries its number rather than the
    // enumerator.
    return Line(row.DeviceNumber, row.RowText, row.Caption, engine::Code(row.FamilyCode), row.DeviceEnd,
                row.VppCode, extras);
}

std::string ListingLine(const BatchDevice& device) {
    std::string extras = CommonExtras(device.AddressStrobe, device.BlankValue);
    if (device.SectorSize != 0) AddWord(extras, "Sector=" + std::to_string(device.SectorSize));
    return Line(device.DeviceNumber, device.RowText, device.Caption, engine::Code(device.FamilyCode),
                device.DeviceEnd, device.VppCode, extras);
}

std::vector<std::string> ListDevices(bool batch) {
    std::vector<std::string> lines;
    for (const DeviceRow& row : DeviceList) {
        // Header and blank rows carry DeviceNumber 0 and are skipped. In batch mode, any row
        // FindBatchDevice refuses, such as one numbered above 201, is left out too.
        if (!row.isDevice()) continue;
        if (!batch) {
            lines.push_back(ListingLine(row));
        } else if (const auto device = FindBatchDevice(row.DeviceNumber)) {
            lines.push_back(ListingLine(*device));
        }
    }
    return lines;
}

}  // namespace catalogue
