#include "algorithms/erase_device.h"

#include "engine/voltage.h"

namespace algorithms {

namespace {

struct EraseRow {
    int firstFamily;
    int lastFamily;
    EraseAlgorithm algorithm;
};

// The one place where a family meets its erase algorithm.
constexpr EraseRow EraseTable[] = {
    {16, 18, EraseAlgorithm::HighVoltage},   {40, 40, EraseAlgorithm::JedecChip5555},
    {41, 41, EraseAlgorithm::Sst28sfChip},   {42, 44, EraseAlgorithm::JedecChip555},
    {45, 45, EraseAlgorithm::JedecChip5555}, {50, 50, EraseAlgorithm::FlashQuick},
    {51, 51, EraseAlgorithm::BootBlock},     {52, 52, EraseAlgorithm::MxChip},
    {70, 70, EraseAlgorithm::LpcChip},       {71, 71, EraseAlgorithm::FwhBlock},
    {80, 80, EraseAlgorithm::IntelX16Block}, {81, 81, EraseAlgorithm::AmdX16Chip},
};

}  // namespace

std::optional<EraseAlgorithm> EraseAlgorithmFor(int familyCode) {
    for (const auto& row : EraseTable)
        if (familyCode >= row.firstFamily && familyCode <= row.lastFamily) return row.algorithm;
    return std::nullopt;
}

bool EraseAlgorithmAvailable(EraseAlgorithm algorithm) {
    switch (algorithm) {
        case EraseAlgorithm::HighVoltage:
        case EraseAlgorithm::JedecChip5555:
        case EraseAlgorithm::Sst28sfChip:
        case EraseAlgorithm::JedecChip555:
        case EraseAlgorithm::FlashQuick:
        case EraseAlgorithm::BootBlock:
        case EraseAlgorithm::MxChip:
        case EraseAlgorithm::LpcChip:
        case EraseAlgorithm::FwhBlock:
        case EraseAlgorithm::IntelX16Block:
        case EraseAlgorithm::AmdX16Chip:
            return false;
    }
    return false;
}

void EraseDevice(engine::Session& session) {
    engine::ApplyVpp(session);
    const auto algorithm = EraseAlgorithmFor(session.device.FamilyCode);
    if (!algorithm) return;
    switch (*algorithm) {
        case EraseAlgorithm::HighVoltage:
        case EraseAlgorithm::JedecChip5555:
        case EraseAlgorithm::Sst28sfChip:
        case EraseAlgorithm::JedecChip555:
        case EraseAlgorithm::FlashQuick:
        case EraseAlgorithm::BootBlock:
        case EraseAlgorithm::MxChip:
        case EraseAlgorithm::LpcChip:
        case EraseAlgorithm::FwhBlock:
        case EraseAlgorithm::IntelX16Block:
        case EraseAlgorithm::AmdX16Chip:
            // Not built yet: fail rather than report an erase that never happened.
            session.window().addLog("This device family cannot be erased by this version yet.", platform::LogEnd::Top);
            session.link.FailureMarker = 1;
            return;
    }
}

}  // namespace algorithms
