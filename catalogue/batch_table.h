#pragma once
// quarnbatch's selection table: the shared device list read through a short list of
// differences. quarnbatch knows numbers 1 to 201 only, keeps none of quarndesk's buttons,
// ID-area lengths or notes, and runs a few parts differently.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/session.h"

namespace catalogue {

inline constexpr int HighestBatchNumber = 201;

// What quarnbatch's table holds for one number.
struct BatchDevice {
    int DeviceNumber = 0;
    std::string_view RowText;  // quarndesk's row of the same number, for listings
    std::string_view Caption;
    engine::Family FamilyCode = engine::Family::None;
    int32_t DeviceEnd = 0;
    int VppCode = 0;
    bool AddressStrobe = false;
    uint8_t BlankValue = 0xFF;
    int SectorSize = 0;  // 0: the row leaves SectorSize alone
};

// A range of numbers that quarnbatch runs differently from quarndesk.
struct BatchDifference {
    int firstNumber;
    int lastNumber;
    std::optional<engine::Family> FamilyCode;
    std::optional<int> VppCode;
};

// The 27E parts take the 12 V code. The 3 V AT29 sector-write parts (129 to 134) run as
// quarndesk runs them: the JEDEC byte algorithm once given to them here writes a whole sector
// for every byte it loads, clearing the rest of the sector, so no image could ever be written.
inline constexpr BatchDifference BatchDifferences[] = {
    {96, 98, std::nullopt, 4},
};

// quarnbatch's row of `number`, or none (0, 181, above 201, negative).
std::optional<BatchDevice> FindBatchDevice(int number);

// quarnbatch keeps the DEVICE number in the Device box's Tag, the place of the FamilyCode, until
// a row replaces it by the row's family. A number without a row (181, 202 and above, negative)
// stays there and is read as a FamilyCode that no table knows, so no state, address, strobe or
// algorithm runs for it; the device commands refuse it before that.
constexpr engine::Family NumberHeldAsFamily(int number) { return static_cast<engine::Family>(number); }

// SelectDevice of quarnbatch. The DEVICE command puts the number into DeviceNumber; the
// number then stands in the Device box's Tag, which is FamilyCode here: a row replaces it by
// the row's FamilyCode, while a number without a row stays there as the FamilyCode and keeps
// the previous device's caption, DeviceEnd and voltage. 0 selects "No Device".
//
// Ends after ApplyVpp and the two window clamps; refreshing quarnbatch's captions is the
// program's own step after this.
void SelectBatchDevice(engine::Session& session);

}  // namespace catalogue
