#pragma once
// The registry of part models: names as the device list writes them (plus the captions and
// other spellings as aliases), how each mounts in the socket, and a factory. Each family of
// models contributes its own list; the simulator looks names up here, case-insensitively.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/part.h"

namespace sim {

enum class Mount {
    Socket,   // bare chip, bottom-aligned in the ZIF
    Brisk,    // 40-pin x16 EPROM adapter
    Tallow,   // 42-pin x16 EPROM adapter
    Fennel,   // 44-pin x16 flash adapter
    OneWire,  // hand-wired 1-Wire hook-up: data s24, ground s16, 10 kΩ s24-s18
};

struct PartOptions {
    uint32_t programUs = 0;        // 0: the model's own cumulative pulse time
    uint64_t serial = 0;           // 1-Wire parts: the 48-bit serial number, 0 = the model's own
    uint8_t family = 0;            // 1-Wire parts: the ROM's family code, 0 = the model's own
    bool datasheetTiming = false;  // pulse times as the datasheets give them, not the model's defaults
};

struct PartModel {
    std::string name;
    std::vector<std::string> aliases;
    Mount mount = Mount::Socket;
    std::function<std::unique_ptr<Part>(const PartOptions&)> make;
};

// Every model, in device-list order.
const std::vector<PartModel>& PartModels();
const PartModel* FindPartModel(std::string_view name);

// The family lists the registry is built from.
std::vector<PartModel> EpromModels();
std::vector<PartModel> OneWireModels();  // sim/onewire_hookup.cpp
std::vector<PartModel>
EepromModels();  // sim/eeprom_parts.cpp: EEPROMs, battery-backed RAMs, sector-write flash
std::vector<PartModel> FlashModels();  // sim/flash_parts.cpp: the command-driven flash parts

}  // namespace sim
