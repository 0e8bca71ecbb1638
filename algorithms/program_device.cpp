#include "algorithms/program_device.h"

#include "algorithms/eeprom_program.h"
#include "algorithms/eprom_program.h"
#include "algorithms/intel_flash_program.h"
#include "algorithms/jedec_program.h"
#include "algorithms/lpc_program.h"
#include "algorithms/sector_program.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/voltage.h"

namespace algorithms {

namespace {

struct ProgramRow {
    int firstFamily;
    int lastFamily;
    ProgramAlgorithm algorithm;
};

// The one place where a family meets its programming algorithm. Families in no row write nothing.
constexpr ProgramRow ProgramTable[] = {
    {1, 5, ProgramAlgorithm::EpromAdaptive},
    {6, 6, ProgramAlgorithm::EpromFixed},
    {7, 10, ProgramAlgorithm::EpromAdaptive},
    {11, 12, ProgramAlgorithm::EpromFixed},
    {13, 13, ProgramAlgorithm::EpromAdaptive},
    {15, 24, ProgramAlgorithm::EpromAdaptive},
    {30, 36, ProgramAlgorithm::EepromByte},
    {37, 38, ProgramAlgorithm::EepromPage},
    {40, 40, ProgramAlgorithm::Jedec5555},
    {41, 41, ProgramAlgorithm::Sst28sf},
    {42, 44, ProgramAlgorithm::Jedec555},
    {45, 45, ProgramAlgorithm::Jedec5555},
    {50, 50, ProgramAlgorithm::FlashQuickPulse},
    {51, 52, ProgramAlgorithm::FlashStatus},
    {60, 61, ProgramAlgorithm::Sector},
    {70, 70, ProgramAlgorithm::Lpc},
    {71, 71, ProgramAlgorithm::Fwh},
    {80, 80, ProgramAlgorithm::IntelX16},
    {81, 81, ProgramAlgorithm::AmdX16},
    {82, 82, ProgramAlgorithm::JedecAAA},
};

constexpr const char* Programmed = "Device is Programmed....";
constexpr const char* NotProgrammed = "Device DID NOT Program....";

}  // namespace

std::optional<ProgramAlgorithm> ProgramAlgorithmFor(int familyCode, qlink::Variant variant) {
    // quarnbatch programs the 2532 pin-out with the adaptive algorithm as well.
    if (familyCode == 6 && variant == qlink::Variant::Batch) return ProgramAlgorithm::EpromAdaptive;
    for (const auto& row : ProgramTable)
        if (familyCode >= row.firstFamily && familyCode <= row.lastFamily) return row.algorithm;
    return std::nullopt;
}

void RunProgramAlgorithm(engine::Session& session, ProgramAlgorithm algorithm) {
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
        case ProgramAlgorithm::JedecAAA:
            JedecProgramAAA(session);
            return;
    }
}

void ProgramDevice(engine::Session& session) {
    engine::ApplyVpp(session);
    engine::SetProgramMode(session);
    session.image.CurrentAddress = session.image.DeviceStart;
    if (auto algorithm = ProgramAlgorithmFor(session.device.FamilyCode, session.variant()))
        RunProgramAlgorithm(session, *algorithm);
    engine::ResetOperation(session);

    const bool passed = session.engine.CheckPassed != 0;
    auto& window = session.window();
    if (session.isBatch()) {
        window.addLog(passed ? Programmed : NotProgrammed, platform::LogEnd::Top);
        if (passed) session.options.DevProgram = 1;
        return;
    }
    if (passed) {
        window.setCaption(platform::Control::StatusLine, Programmed);
    } else {
        window.setCaption(platform::Control::StatusLine, NotProgrammed);
        session.link.FailureMarker = 1;
        window.message(NotProgrammed);
    }
}

}  // namespace algorithms
