#include "sim/parts.h"

#include <cctype>

namespace sim {

namespace {
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

const std::vector<PartModel>& partModels() {
    static const std::vector<PartModel> models = [] {
        std::vector<PartModel> all = epromModels();
        for (PartModel& m : eepromModels()) all.push_back(std::move(m));
        for (PartModel& m : flashModels()) all.push_back(std::move(m));
        for (PartModel& m : oneWireModels()) all.push_back(std::move(m));
        return all;
    }();
    return models;
}

const PartModel* findPartModel(std::string_view name) {
    for (const PartModel& m : partModels()) {
        if (sameName(m.name, name)) return &m;
        for (const std::string& alias : m.aliases)
            if (sameName(alias, name)) return &m;
    }
    return nullptr;
}

}  // namespace sim
