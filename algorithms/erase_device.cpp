#include "algorithms/erase_device.h"

#include "algorithms/high_voltage_erase.h"
#include "algorithms/intel_flash_erase.h"
#include "algorithms/jedec_erase.h"
#include "algorithms/lpc_erase.h"
#include "engine/voltage.h"

namespace algorithms {

namespace {

using A = EraseAlgorithm;
using F = engine::Family;

// The one place where a family meets its erase algorithm.
// clang-format off
constexpr EraseRow EraseTable[] = {
    {F::ErasableEprom27SF256,   A::HighVoltage},
    {F::ErasableEprom27SF512,   A::HighVoltage},
    {F::ErasableEprom27SF010,   A::HighVoltage},
    {F::JedecFlash5555,         A::JedecChip5555},
    {F::Sst28sf040,             A::Sst28sfChip},
    {F::JedecFlash555,          A::JedecChip555},
    {F::Am29F004,               A::JedecChip555},
    {F::JedecFlash555Protected, A::JedecChip555},
    {F::AtmelBootBlockFlash,    A::JedecChip5555},
    {F::IntelFlash12V,          A::FlashQuick},
    {F::IntelBootBlock28F001,   A::BootBlock},
    {F::MxFlash28F1000,         A::MxChip},
    {F::SstLpcFlash,            A::LpcChip},
    {F::IntelFirmwareHub,       A::FwhBlock},
    {F::IntelFlashX16,          A::IntelX16Block},
    {F::AmdFlashX16,            A::AmdX16Chip},
};
// clang-format on

}  // namespace

std::span<const EraseRow> EraseRows() { return EraseTable; }

std::optional<EraseAlgorithm> EraseAlgorithmFor(engine::Family family) {
    const EraseRow* row = engine::FindFamilyRow(EraseTable, family);
    if (!row) return std::nullopt;
    return row->algorithm;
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
