/*
 * Maps each device family to its erase algorithm through one constant table, looked up with
 * engine::FindFamilyRow. RunEraseAlgorithm turns an algorithm value into a call to its erase
 * routine. EraseDevice applies Vpp first and then runs the family's algorithm, if the family has
 * one.
 */
#include "algorithms/erase_device.h"

#include "algorithms/high_voltage_erase.h"
#include "algorithms/intel_flash_erase.h"
#include "algorithms/jedec_erase.h"
#include "algorithms/lpc_erase.h"
#include "engine/voltage.h"

namespace algorithms {

namespace {

using EA = EraseAlgorithm;
using EF = engine::Family;

// The one place where a family meets its erase algorithm.
// clang-format off
constexpr EraseRow EraseTable[] = {
    {EF::ErasableEprom27SF256,   EA::HighVoltage},
    {EF::ErasableEprom27SF512,   EA::HighVoltage},
    {EF::ErasableEprom27SF010,   EA::HighVoltage},
    {EF::JedecFlash5555,         EA::JedecChip5555},
    {EF::Sst28sf040,             EA::Sst28sfChip},
    {EF::JedecFlash555,          EA::JedecChip555},
    {EF::Am29F004,               EA::JedecChip555},
    {EF::JedecFlash555Protected, EA::JedecChip555},
    {EF::AtmelBootBlockFlash,    EA::JedecChip5555},
    {EF::IntelFlash12V,          EA::FlashQuick},
    {EF::IntelBootBlock28F001,   EA::BootBlock},
    {EF::MxFlash28F1000,         EA::MxChip},
    {EF::SstLpcFlash,            EA::LpcChip},
    {EF::IntelFirmwareHub,       EA::FwhBlock},
    {EF::IntelFlashX16,          EA::IntelX16Block},
    {EF::AmdFlashX16,            EA::AmdX16Chip},
};
// clang-format on

}  // namespace

// Exposes the same table the lookup uses, so a check over the rows sees exactly the pairs that
// EraseDevice acts on.
std::span<const EraseRow> EraseRows() { return EraseTable; }

std::optional<EraseAlgorithm> EraseAlgorithmFor(engine::Family family) {
    const EraseRow* row = engine::FindFamilyRow(EraseTable, family);
    // A family with no row gets no algorithm. EraseDevice then runs nothing and sets no failure
    // marker, so the erase command reports the device as erased.
    if (!row) return std::nullopt;
    return row->algorithm;
}

void RunEraseAlgorithm(engine::Session& session, EraseAlgorithm algorithm) {
    // Each enumerator has its own case that returns after its routine. A value without a case
    // would fall out of the switch and run nothing.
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
    // Vpp is applied before the lookup, so it is applied even for a family with no row, and always
    // before any algorithm runs.
    engine::ApplyVpp(session);
    if (const auto algorithm = EraseAlgorithmFor(session.device.FamilyCode))
        RunEraseAlgorithm(session, *algorithm);
}

}  // namespace algorithms
