#include "cli/device_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "catalogue/device_list.h"
#include "catalogue/identification_tables.h"
#include "platform/hex_text.h"

namespace cli {

namespace {

using catalogue::DeviceRow;

std::vector<KnownId> AllIds() {
    std::vector<KnownId> ids;
    for (const catalogue::Manufacturer& maker : catalogue::Manufacturers())
        for (const catalogue::DeviceId& part : catalogue::DeviceIds(maker.table))
            ids.push_back({{maker.MfgId, part.DevId}, maker.Caption, part.DevName, part.FoundDevice});
    return ids;
}

const std::vector<KnownId>& Ids() {
    static const std::vector<KnownId> ids = AllIds();
    return ids;
}

// The part number without the letters between the series and the size: "AT49LV010" and
// "AT49F010" both give "AT49|010". A caption of another shape stands for itself.
std::string TwinKey(std::string_view caption) {
    size_t i = 0;
    auto isAlpha = [&](size_t k) {
        return k < caption.size() && std::isalpha(static_cast<unsigned char>(caption[k]));
    };
    auto isDigit = [&](size_t k) {
        return k < caption.size() && std::isdigit(static_cast<unsigned char>(caption[k]));
    };
    while (isAlpha(i)) ++i;
    const size_t seriesStart = i;
    while (isDigit(i)) ++i;
    const size_t seriesEnd = i;
    while (isAlpha(i)) ++i;
    if (seriesEnd == seriesStart || i == seriesEnd || !isDigit(i)) return std::string(caption);
    return std::string(caption.substr(0, seriesEnd)) + "|" + std::string(caption.substr(i));
}

bool AreTwins(const DeviceRow& a, const DeviceRow& b) {
    return a.DeviceNumber != b.DeviceNumber && a.FamilyCode == b.FamilyCode && a.DeviceEnd == b.DeviceEnd &&
           TwinKey(a.Caption) == TwinKey(b.Caption);
}

// Bytes a row's chips answer that the identification tables give to another row (each pair of
// bytes names one row there).
struct ExtraId {
    int deviceNumber;
    KnownId id;
};
const ExtraId ExtraIds[] = {
    // AT29C256 datasheet: manufacturer 1F, device DC (shared with the AT29C257, the tables' row);
    // the 3 V AT29LV256 answers BC.
    {114, {{0x1F, 0xDC}, "Mfg. Atmel Flash", "29C256/257", 115}},
};

std::vector<KnownId> OwnIds(int deviceNumber) {
    std::vector<KnownId> own;
    for (const KnownId& id : Ids())
        if (id.foundDevice == deviceNumber) own.push_back(id);
    for (const ExtraId& extra : ExtraIds)
        if (extra.deviceNumber == deviceNumber) own.push_back(extra.id);
    return own;
}

// The families whose identification no set-up of the programmer reads, and why.
struct UnreadableFamily {
    engine::Family family;
    std::string_view reason;
};
const UnreadableFamily UnreadableFamilies[] = {
    {engine::Family::IntelBootBlock28F001, "the identification set-ups hold its PWD# pin (30) low"},
    {engine::Family::SectorFlashAt29C256, "the 28-pin identification set-up holds its /WE pin (1) low"},
    {engine::Family::SstLpcFlash, "in its programming mode it has no A9 pin to raise"},
    {engine::Family::IntelFirmwareHub, "in its programming mode it has no A9 pin to raise"},
};

std::string Hex2(uint8_t value) { return platform::Hex(value, 2); }

// The bytes of a row's twins; with `sameVoltage` only of those at its own programming voltage.
std::vector<KnownId> TwinIds(const DeviceRow& row, bool sameVoltage) {
    std::vector<KnownId> ids;
    for (const DeviceRow& other : catalogue::DeviceList) {
        if (!other.isDevice() || !AreTwins(row, other) || (sameVoltage && other.VppCode != row.VppCode))
            continue;
        for (const KnownId& id : OwnIds(other.DeviceNumber)) ids.push_back(id);
    }
    return ids;
}

}  // namespace

// A twin at the row's own voltage is the closer one (the AT29BV010 answers as the AT29LV010,
// not as the 5 V AT29C010); the others count only where there is none such.
std::vector<KnownId> IdBytesOf(const DeviceRow& row) {
    std::vector<KnownId> ids = OwnIds(row.DeviceNumber);
    if (ids.empty()) ids = TwinIds(row, true);
    if (ids.empty()) ids = TwinIds(row, false);
    return ids;
}

std::optional<std::string_view> IdUnreadableReason(const DeviceRow& row) {
    for (const UnreadableFamily& u : UnreadableFamilies)
        if (u.family == row.FamilyCode) return u.reason;
    return std::nullopt;
}

// The programmer's socket check leaves A5 on the bus last; a bus nothing drives keeps it.
bool NothingReadable(IdBytes bytes) {
    return bytes.mfg == bytes.dev && (bytes.mfg == 0xFF || bytes.mfg == 0x00 || bytes.mfg == 0xA5);
}

std::vector<const DeviceRow*> RowsAnswering(IdBytes bytes) {
    std::vector<const DeviceRow*> rows;
    for (const DeviceRow& row : catalogue::DeviceList) {
        if (!row.isDevice()) continue;
        const auto ids = IdBytesOf(row);
        if (std::any_of(ids.begin(), ids.end(), [&](const KnownId& id) { return id.bytes == bytes; }))
            rows.push_back(&row);
    }
    return rows;
}

IdReading Describe(IdBytes bytes) {
    IdReading reading;
    if (const auto* maker = catalogue::FindManufacturer(bytes.mfg)) reading.makerCaption = maker->Caption;
    for (const KnownId& id : Ids())
        if (id.bytes == bytes) reading.part = id;
    return reading;
}

std::string IdText(IdBytes bytes) { return Hex2(bytes.mfg) + "/" + Hex2(bytes.dev); }

std::string DescribedIdText(IdBytes bytes) {
    const IdReading reading = Describe(bytes);
    std::string text = IdText(bytes) + " (";
    if (reading.makerCaption.empty())
        text += "no maker has the byte " + Hex2(bytes.mfg);
    else if (reading.part)
        text += std::string(reading.makerCaption) + " " + std::string(reading.part->partName);
    else
        text += std::string(reading.makerCaption) + ", an unknown part";
    return text + ")";
}

}  // namespace cli
