#pragma once
// Which identification bytes the chips of a device row answer, and which rows a chip's bytes
// fit: the check before a write or an erase, and `quarn id`. Over the catalogue's rows and
// identification tables only.
//
// The tables name one row per pair of bytes. Where 5 V and 3 V twins answer the same bytes
// (AT49F010, AT49LV010, AT49BV010) they name the 3 V row, so a row the tables name for no bytes
// takes the bytes of its twins: rows of the same family and size whose part numbers differ only
// in the letters between the series and the size, those at its own programming voltage where
// there are such (AT29BV010: the AT29LV010's). A row with bytes of its own takes only those,
// so choosing a part never accepts a chip of its series that answers other bytes (a 3 V chip
// where a 5 V part was chosen).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/device_row.h"

namespace cli {

struct IdBytes {
    uint8_t mfg = 0;
    uint8_t dev = 0;
    bool operator==(const IdBytes&) const = default;
};

// One entry of the identification tables.
struct KnownId {
    IdBytes bytes;
    std::string_view makerCaption;  // "Mfg. Atmel Flash"
    std::string_view partName;      // "29C010"
    int foundDevice = 0;            // the row the entry names; 0 for none
};

// The bytes the chips of `row` answer; empty when the tables know none (no ID check then).
std::vector<KnownId> IdBytesOf(const catalogue::DeviceRow& row);

// Why the programmer cannot read the identification of `row`'s chips, or none where it can.
// No identification set-up reaches these parts (their ID check is left out).
std::optional<std::string_view> IdUnreadableReason(const catalogue::DeviceRow& row);

// Bytes that no chip gives as its identification: a bus nothing drives (FF/FF, 00/00, or the
// byte the programmer drove last, on both reads) rather than a chip's answer.
bool NothingReadable(IdBytes bytes);

// Every device row whose chips answer `bytes`, in list order.
std::vector<const catalogue::DeviceRow*> RowsAnswering(IdBytes bytes);

// What the tables make of `bytes`: the maker's caption (empty for an unknown maker byte) and
// the part entry if there is one.
struct IdReading {
    std::string_view makerCaption;
    std::optional<KnownId> part;
};
IdReading Describe(IdBytes bytes);

// "1F/D5"
std::string IdText(IdBytes bytes);
// "1F/D5 (Mfg. Atmel Flash 29C010)", or "1F/D5 (Mfg. Atmel Flash, an unknown part)", or
// "FF/FF (no maker has the byte FF)".
std::string DescribedIdText(IdBytes bytes);

}  // namespace cli
