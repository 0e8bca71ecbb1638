/*
 * Maps each device family to one programming algorithm through ProgramTable and runs it as the
 * Program command. ProgramDevice clears the failed location and calls RunProgram, which applies
 * Vpp, sets program mode, runs the algorithm from DeviceStart and resets. It then reports
 * CheckPassed: in batch as a log line and the DevProgram mark, otherwise on the status line or in
 * a failure box. ProgramAlgorithmFor finds the family's row and prefers its batch algorithm in the
 * Batch variant. RunProgramAlgorithm maps the enum to the algorithm functions.
 */
#include "algorithms/program_device.h"

#include "algorithms/eeprom_program.h"
#include "algorithms/eprom_program.h"
#include "algorithms/intel_flash_program.h"
#include "algorithms/jedec_program.h"
#include "algorithms/lpc_program.h"
#include "algorithms/sector_program.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/scans.h"
#include "engine/voltage.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using A = ProgramAlgorithm;
using F = engine::Family;
// An empty algorithm: ProgramAlgorithmFor returns nullopt for such a row, and RunProgram then runs
// no algorithm. It still applies Vpp, sets program mode and resets.
constexpr std::nullopt_t writesNothing = std::nullopt;

// The one place where a family meets its programming algorithm.
// clang-format off
constexpr ProgramRow ProgramTable[] = {
    //  family                      algorithm             quarnbatch's own
    {F::Eprom2716,                  A::EpromAdaptive},
    {F::Eprom2732,                  A::EpromAdaptive},
    {F::Eprom2764,                  A::EpromAdaptive},
    {F::Eprom27256,                 A::EpromAdaptive},
    {F::Eprom27512,                 A::EpromAdaptive},
    {F::Eprom2532,                  A::EpromFixed,        A::EpromAdaptive},
    {F::Eprom2564,                  A::EpromAdaptive},
    {F::Eprom68764,                 A::EpromAdaptive},
    {F::CypressProm7C291,           A::EpromAdaptive},
    {F::PagedEprom27513,            A::EpromAdaptive},
    {F::NationalEprom27256,         A::EpromFixed},
    {F::NationalEprom27C512,        A::EpromFixed},
    {F::CypressEprom27C128,         A::EpromAdaptive},
    {F::Eprom27C100,                A::EpromAdaptive},
    {F::ErasableEprom27SF256,       A::EpromAdaptive},
    {F::ErasableEprom27SF512,       A::EpromAdaptive},
    {F::ErasableEprom27SF010,       A::EpromAdaptive},
    {F::PagedEprom27C011,           A::EpromAdaptive},
    {F::Eprom27C010,                A::EpromAdaptive},
    {F::Eprom27C040,                A::EpromAdaptive},
    {F::Eprom27C080,                A::EpromAdaptive},
    {F::TallowEpromX16,             A::EpromAdaptive},
    {F::TallowEprom27C322,          A::EpromAdaptive},
    {F::LatchedEprom87C257,         writesNothing},  // programming the 87C257 does nothing
    {F::Eeprom28C16,                A::EepromByte},
    {F::Eeprom28C64,                A::EepromByte},
    {F::BatteryRam2K,               A::EepromByte},
    {F::BatteryRam8K,               A::EepromByte},
    {F::BatteryRam32K,              A::EepromByte},
    {F::BatteryRam128K,             A::EepromByte},
    {F::PageEeprom28C256,           A::EepromPage},
    {F::PageEeprom28C010,           A::EepromPage},
    {F::JedecFlash5555,             A::Jedec5555},
    {F::Sst28sf040,                 A::Sst28sf},
    {F::JedecFlash555,              A::Jedec555},
    {F::Am29F004,                   A::Jedec555},
    {F::JedecFlash555Protected,     A::Jedec555},
    {F::AtmelBootBlockFlash,        A::Jedec5555},
    {F::IntelFlash12V,              A::FlashQuickPulse},
    {F::IntelBootBlock28F001,       A::FlashStatus},
    {F::MxFlash28F1000,             A::FlashStatus},
    {F::SectorFlashAt29C256,        A::Sector},
    {F::SectorFlash,                A::Sector},
    {F::SstLpcFlash,                A::Lpc},
    {F::IntelFirmwareHub,           A::Fwh},
    {F::IntelFlashX16,              A::IntelX16},
    {F::AmdFlashX16,                A::AmdX16},
};
// clang-format on

constexpr const char* Programmed = "Device is Programmed....";
constexpr const char* NotProgrammed = "Device DID NOT Program....";

// "Program failed at 01234: expected 42, found FF" (or the status byte of the parts that answer
// through their status register).
std::string FailedLocationLine(const engine::FailedLocation& failed) {
    // The parts that answer through their status register report a status byte rather than a data
    // byte, so the line says "status" instead of "found". The address is given as five hex digits.
    if (failed.foundIsStatus)
        return "Program failed at " + image::Hex(static_cast<uint32_t>(failed.address), 5) + ": expected " +
               image::Hex(failed.expected, 2) + ", status " + image::Hex(failed.found, 2);
    return "Program failed " + engine::FaultText(failed.address, failed.expected, failed.found);
}

// The voltage, the program state and the family's algorithm from DeviceStart, then the safe
// state. Returns false when the command was stopped: before the run (nothing is written then)
// or during it. The stop is asked for before the closing reset clears its code.
bool RunProgram(engine::Session& session) {
    // A stop already pending returns before ApplyVpp, so no voltage is applied and no location is
    // touched.
    if (engine::CommandStopped(session)) return false;
    engine::ApplyVpp(session);
    engine::SetProgramMode(session);
    session.image.CurrentAddress = session.image.DeviceStart;
    // No row, or a row with no algorithm, gives nullopt. The function then goes on to the stop
    // check and the reset without writing anything.
    if (auto algorithm = ProgramAlgorithmFor(session.device.FamilyCode, session.variant()))
        RunProgramAlgorithm(session, *algorithm);
    const bool stopped = engine::CommandStopped(session);
    engine::ResetOperation(session);
    return !stopped;
}

}  // namespace

// A span over the whole static array, valid for the program's lifetime.
std::span<const ProgramRow> ProgramRows() { return ProgramTable; }

std::optional<ProgramAlgorithm> ProgramAlgorithmFor(engine::Family family, qlink::Variant variant) {
    // A null row means the family has no entry.
    const ProgramRow* row = engine::FindFamilyRow(ProgramTable, family);
    if (!row) return std::nullopt;
    // batchAlgorithm is used only in the Batch variant and only when set. For example, Eprom2532
    // gets EpromFixed in the desk program and EpromAdaptive in batch.
    if (variant == qlink::Variant::Batch && row->batchAlgorithm) return row->batchAlgorithm;
    // This can itself be nullopt, as for LatchedEprom87C257.
    return row->algorithm;
}

void RunProgramAlgorithm(engine::Session& session, ProgramAlgorithm algorithm) {
    // Each enumerator has a case that returns. A value outside the enum leaves the switch and runs
    // nothing.
    switch (algorithm) {
        case ProgramAlgorithm::EpromAdaptive:
            EpromAdaptiveProgram(session);
            return;
        case ProgramAlgorithm::EpromFixed:
            EpromFixedProgram(session);
            return;
        case ProgramAlgorithm::EepromByte:
            EepromByteProgram(session);
            return;
        case ProgramAlgorithm::EepromPage:
            EepromPageProgram(session);
            return;
        case ProgramAlgorithm::Jedec5555:
            JedecProgram5555(session);
            return;
        case ProgramAlgorithm::Sst28sf:
            Sst28sfProgram(session);
            return;
        case ProgramAlgorithm::Jedec555:
            JedecProgram555(session);
            return;
        case ProgramAlgorithm::FlashQuickPulse:
            FlashQuickPulseProgram(session);
            return;
        case ProgramAlgorithm::FlashStatus:
            FlashStatusProgram(session);
            return;
        case ProgramAlgorithm::Sector:
            SectorProgram(session);
            return;
        case ProgramAlgorithm::Lpc:
            LpcProgram(session);
            return;
        case ProgramAlgorithm::Fwh:
            FwhProgram(session);
            return;
        case ProgramAlgorithm::IntelX16:
            IntelX16Program(session);
            return;
        case ProgramAlgorithm::AmdX16:
            AmdX16Program(session);
            return;
    }
}

// A stopped run has failed, whatever its last location gave: the chip holds part of the buffer.
// A stop gets no box (the user asked for it, or a port failure has told its own); a failure
// names its location in the log.
void ProgramDevice(engine::Session& session) {
    auto& e = session.engine;
    // Cleared first, so any location logged below belongs to this run.
    e.Failed.reset();
    const bool stopped = !RunProgram(session);
    // A stop overrides whatever verdict the last location left.
    if (stopped) e.CheckPassed = 0;

    const bool passed = e.CheckPassed != 0;
    auto& window = session.window();
    if (session.isBatch()) {
        // In batch the outcome goes to the top of the log. DevProgram is set only on a pass and is
        // never cleared here.
        window.addLog(passed ? Programmed : NotProgrammed, platform::LogEnd::Top);
        if (passed) session.options.DevProgram = 1;
    } else if (passed) {
        engine::ShowStatus(session, platform::StatusKind::Done, Programmed);
    } else {
        engine::ShowFailure(session, NotProgrammed);
    }
    // A pass or a stop ends here, so a stop gets neither the location line nor the warning box.
    if (passed || stopped) return;
    // Failed stays empty if the algorithm noted no location; only the verdict is shown then.
    if (e.Failed) engine::LogFault(session, FailedLocationLine(*e.Failed));
    // In the desk program the failure gets a warning box besides ShowFailure; batch already has
    // its log line.
    if (!session.isBatch()) window.warning(NotProgrammed);
}

}  // namespace algorithms
