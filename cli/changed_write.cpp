/*
 * Decides whether quarn's write may leave unchanged locations alone, and compares an image with a
 * chip read to find them. SkipsUnchanged chooses by the family's Desk programming algorithm and
 * the byte lane. CompareForWrite walks the image's window, marks each device address whose byte
 * the chip already holds and counts the rest. On a family whose erase is not high-voltage, it also
 * records the first location that needs a cleared bit set again. The caller hands the marks to the
 * writers or, given such a location, erases first.
 */
#include "cli/changed_write.h"

#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "image/address_window.h"

namespace cli {

namespace {

// Whether the family's write can only clear bits, so that setting one needs an erase: the
// flash parts. The EEPROMs and the sector-writing parts erase what they write themselves.
bool WriteOnlyClears(engine::Family family) {
    // A family with no erase algorithm, or with a high-voltage one, is not treated as only
    // clearing, so it never reports a raised bit.
    const auto erase = algorithms::EraseAlgorithmFor(family);
    return erase && *erase != algorithms::EraseAlgorithm::HighVoltage;
}

}  // namespace

bool SkipsUnchanged(engine::Family family, int splitMode) {
    // A family with no Desk programming algorithm is written whole.
    const auto algorithm = algorithms::ProgramAlgorithmFor(family, qlink::Variant::Desk);
    if (!algorithm) return false;
    switch (*algorithm) {
        case algorithms::ProgramAlgorithm::EpromAdaptive:
        case algorithms::ProgramAlgorithm::EpromFixed:
            return false;
        case algorithms::ProgramAlgorithm::EepromByte:
        case algorithms::ProgramAlgorithm::EepromPage:
        case algorithms::ProgramAlgorithm::Jedec5555:
        case algorithms::ProgramAlgorithm::Sst28sf:
        case algorithms::ProgramAlgorithm::Jedec555:
        case algorithms::ProgramAlgorithm::FlashQuickPulse:
        case algorithms::ProgramAlgorithm::FlashStatus:
        case algorithms::ProgramAlgorithm::Sector:
        case algorithms::ProgramAlgorithm::Lpc:
        case algorithms::ProgramAlgorithm::Fwh:
            // Only unsplit images skip; with a byte lane chosen these writers write everything.
            return splitMode == 0;
        case algorithms::ProgramAlgorithm::IntelX16:
        case algorithms::ProgramAlgorithm::AmdX16:
            return true;
    }
    return false;
}

Changes CompareForWrite(const image::Image& wanted, const std::vector<uint8_t>& chip, engine::Family family) {
    Changes changes;
    const bool onlyClears = WriteOnlyClears(family);
    // Computed in 64 bits. An empty or inverted window returns no marks and no differences.
    const int64_t count = int64_t{wanted.DeviceEnd} - wanted.DeviceStart + 1;
    if (count <= 0) return changes;
    changes.held.assign(static_cast<size_t>(count), false);
    for (int64_t i = 0; i < count; ++i) {
        // A location that maps to no buffer position, or lies beyond the chip read, counts as
        // differing and stays unmarked.
        const auto position = image::LanePosition(wanted, wanted.BufferStart + i);
        // A location without a buffer byte is left to the writer, which refuses it.
        if (!position || *position >= chip.size()) {
            ++changes.differing;
            continue;
        }
        const uint8_t want = wanted.Buffer[*position];
        const uint8_t found = chip[*position];
        if (want == found) {
            changes.held[static_cast<size_t>(i)] = true;
            continue;
        }
        ++changes.differing;
        // `want & ~found` keeps the bits the image wants set that the chip holds cleared. For
        // example, want 0x0F and found 0x0B give 0x04, so an erase is needed. Only the first such
        // location is kept, with its device address DeviceStart + i.
        if (onlyClears && (want & ~found) != 0 && !changes.raised)
            changes.raised = RaisedBit{static_cast<int32_t>(wanted.DeviceStart + i), found, want};
    }
    return changes;
}

}  // namespace cli
