/*
 * Builds the registry once, on first use: EPROM, EEPROM, flash, then 1-Wire lists. A lookup
 * matches a name or an alias case-insensitively, and the first model in that order wins.
 */
#include "sim/parts.h"

#include <cctype>

namespace sim {

namespace {
bool SameName(std::string_view a, std::string_view b) {
    // Checking the sizes first keeps the loop in bounds for both strings.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

const std::vector<PartModel>& PartModels() {
    // A function-local static is built once, and C++ makes that first call thread-safe.
    static const std::vector<PartModel> models = [] {
        std::vector<PartModel> all = EpromModels();
        for (PartModel& m : EepromModels()) all.push_back(std::move(m));
        for (PartModel& m : FlashModels()) all.push_back(std::move(m));
        for (PartModel& m : OneWireModels()) all.push_back(std::move(m));
        return all;
    }();
    return models;
}

const PartModel* FindPartModel(std::string_view name) {
    for (const PartModel& m : PartModels()) {
        if (SameName(m.name, name)) return &m;
        for (const std::string& alias : m.aliases)
            if (SameName(alias, name)) return &m;
    }
    return nullptr;
}

}  // namespace sim
