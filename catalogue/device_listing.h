#pragma once
// The device list as text lines, for users looking for their part's number. One line per
// device in list order, fields separated by tabs:
//   DeviceNumber, row text, caption, FamilyCode, DeviceEnd (0x + upper-case hex), VppCode, extras
// The extras are comma-separated words, in this order, empty when none: AddressStrobe, Blank00,
// Erase, ProgID=XX (IdTop in hex), Protect, Sector=N, Brisk, Tallow, QuarnelII, Flash_x16, Pin1.
// The format is stable: scripts read it.

#include <string>
#include <vector>

#include "catalogue/batch_table.h"
#include "catalogue/device_row.h"

namespace catalogue {

std::string ListingLine(const DeviceRow& row);
// quarnbatch's own fields only: its extras are AddressStrobe, Blank00 and Sector=N.
std::string ListingLine(const BatchDevice& device);

// quarndesk's 210 devices, or with `batch` quarnbatch's table (its differences applied, no
// numbers above 201).
std::vector<std::string> ListDevices(bool batch);

}  // namespace catalogue
