#pragma once
// `quarn list [PATTERN]` and `quarn info DEVICE`: the device list and one device's facts, from
// the catalogue alone (no programmer is needed). The 1-Wire parts are listed after the list's
// devices; they have no device number.

#include <string_view>

#include "catalogue/device_row.h"
#include "cli/invocation.h"
#include "cli/json.h"

namespace cli {

// A device row for --json: number, name, caption, maker, organisation, voltage, bytes, family.
Json RowJson(const catalogue::DeviceRow& row);

Outcome ListDevices(std::string_view pattern);
Outcome DeviceInfo(std::string_view device);

}  // namespace cli
