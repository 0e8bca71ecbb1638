#include "algorithms/erase_device.h"

#include "algorithms/high_voltage_erase.h"
#include "algorithms/intel_flash_erase.h"
#include "algorithms/jedec_erase.h"
#include "algorithms/lpc_erase.h"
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

void RunEraseAlgorithm(engine::Session& session, EraseAlgorithm algorithm) {
    switch (algorithm) {
        case EraseAlgorithm::HighVoltage:
            HighVoltageErase(session);
            return;
        case EraseAlgorithm::JedecChip5555:
            JedecChipErase5555(session);
            return;
        case EraseAlgorithm::Sst28sfChip:
            Sst28sfChipErase(session);
            return;
        case EraseAlgorithm::JedecChip555:
            JedecChipErase555(session);
            return;
        case EraseAlgorithm::FlashQuick:
            FlashQuickErase(session);
            return;
        case EraseAlgorithm::BootBlock:
            BootBlockErase(session);
            return;
        case EraseAlgorithm::MxChip:
            MxChipErase(session);
            return;
        case EraseAlgorithm::LpcChip:
            LpcChipErase(session);
            return;
        case EraseAlgorithm::FwhBlock:
            FwhBlockErase(session);
            return;
        case EraseAlgorithm::IntelX16Block:
            IntelX16BlockErase(session);
            return;
        case EraseAlgorithm::AmdX16Chip:
            AmdX16ChipErase(session);
            return;
    }
}

void EraseDevice(engine::Session& session) {
    engine::ApplyVpp(session);
    if (const auto algorithm = EraseAlgorithmFor(session.device.FamilyCode))
        RunEraseAlgorithm(session, *algorithm);
}

}  // namespace algorithms
