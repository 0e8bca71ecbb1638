#include "algorithms/program_device.h"

#include "algorithms/eprom_program.h"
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
    {1, 5, ProgramAlgorithm::EpromAdaptive},    {6, 6, ProgramAlgorithm::EpromFixed},
    {7, 10, ProgramAlgorithm::EpromAdaptive},   {11, 12, ProgramAlgorithm::EpromFixed},
    {13, 13, ProgramAlgorithm::EpromAdaptive},  {15, 24, ProgramAlgorithm::EpromAdaptive},
    {30, 36, ProgramAlgorithm::EepromByte},     {37, 38, ProgramAlgorithm::EepromPage},
    {40, 40, ProgramAlgorithm::Jedec5555},      {41, 41, ProgramAlgorithm::Sst28sf},
    {42, 44, ProgramAlgorithm::Jedec555},       {45, 45, ProgramAlgorithm::Jedec5555},
    {50, 50, ProgramAlgorithm::FlashQuickPulse}, {51, 52, ProgramAlgorithm::FlashStatus},
    {60, 61, ProgramAlgorithm::Sector},         {70, 70, ProgramAlgorithm::Lpc},
    {71, 71, ProgramAlgorithm::Fwh},            {80, 80, ProgramAlgorithm::IntelX16},
    {81, 81, ProgramAlgorithm::AmdX16},         {82, 82, ProgramAlgorithm::JedecAAA},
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

bool ProgramAlgorithmAvailable(ProgramAlgorithm algorithm) {
    switch (algorithm) {
        case ProgramAlgorithm::EpromAdaptive:
        case ProgramAlgorithm::EpromFixed:
            return true;
        case ProgramAlgorithm::EepromByte:
        case ProgramAlgorithm::EepromPage:
        case ProgramAlgorithm::Jedec5555:
        case ProgramAlgorithm::Sst28sf:
        case ProgramAlgorithm::Jedec555:
        case ProgramAlgorithm::FlashQuickPulse:
        case ProgramAlgorithm::FlashStatus:
        case ProgramAlgorithm::Sector:
        case ProgramAlgorithm::Lpc:
        case ProgramAlgorithm::Fwh:
        case ProgramAlgorithm::IntelX16:
        case ProgramAlgorithm::AmdX16:
        case ProgramAlgorithm::JedecAAA:
            return false;
    }
    return false;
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
        case ProgramAlgorithm::EepromPage:
        case ProgramAlgorithm::Jedec5555:
        case ProgramAlgorithm::Sst28sf:
        case ProgramAlgorithm::Jedec555:
        case ProgramAlgorithm::FlashQuickPulse:
        case ProgramAlgorithm::FlashStatus:
        case ProgramAlgorithm::Sector:
        case ProgramAlgorithm::Lpc:
        case ProgramAlgorithm::Fwh:
        case ProgramAlgorithm::IntelX16:
        case ProgramAlgorithm::AmdX16:
        case ProgramAlgorithm::JedecAAA:
            // Not built yet: the chip is left alone and the run fails rather than report a write
            // that never happened.
            session.window().addLog("This device family cannot be programmed by this version yet.",
                                    platform::LogEnd::Top);
            session.engine.CheckPassed = 0;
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
