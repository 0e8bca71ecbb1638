/*
 * Turns a parsed command line into a ChipPlan: the flags are copied first, then each choice that
 * depends on the chip is checked against the catalogue row. Those choices are the address range,
 * buffer start, split lane, image extent, file format, whether a file is present, and erase or
 * program support. The first problem ends the call with a usage message in `error` and no plan.
 * ParseRange settles the address window and TakesFile names the verbs that need a file.
 */
#include "cli/chip_plan.h"

#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "cli/device_lookup.h"
#include "cli/file_format.h"
#include "cli/hex_digits.h"
#include "image/address_window.h"
#include "image/image.h"

namespace cli {

namespace {

// --range START:END, START: or :END, within 0..last.
bool ParseRange(std::string_view text, int32_t last, int32_t& start, int32_t& end, std::string& error) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        error = "--range takes START:END (hexadecimal device addresses), not '" + std::string(text) + "'";
        return false;
    }
    const std::string_view first = text.substr(0, colon);
    const std::string_view second = text.substr(colon + 1);
    // An empty side takes the chip's bound, so with last 0x7FFF the text "100:" gives
    // 0x100..0x7FFF and ":" gives the whole chip.
    const auto a = first.empty() ? std::optional<uint32_t>(0) : ParseHex(first);
    const auto b = second.empty() ? std::optional<uint32_t>(static_cast<uint32_t>(last)) : ParseHex(second);
    if (!a || !b) {
        error = "--range takes START:END (hexadecimal device addresses), not '" + std::string(text) + "'";
        return false;
    }
    // A START above `last` is also refused here, since either START exceeds END or END exceeds
    // `last`.
    if (*a > *b || *b > static_cast<uint32_t>(last)) {
        error = "--range " + std::string(text) +
                " does not lie within the device's addresses 0x00000:" + HexText(last) +
                " with START not above END";
        return false;
    }
    // Both casts keep their values because each bound is at most `last`, an int32_t.
    start = static_cast<int32_t>(*a);
    end = static_cast<int32_t>(*b);
    return true;
}

bool TakesFile(Verb verb) { return verb == Verb::Read || verb == Verb::Write || verb == Verb::Verify; }

}  // namespace

std::optional<ChipPlan> MakeChipPlan(const Invocation& in, const catalogue::DeviceRow* row,
                                     std::string& error) {
    ChipPlan plan;
    plan.verb = in.verb;
    plan.row = row;
    plan.pass = in.pass;
    plan.pulse = in.pulse;
    plan.socketCheck = !in.noSocketCheck;
    plan.verify = !in.noVerify;
    plan.erase = in.erase;
    plan.all = in.all;
    plan.force = in.force;
    plan.requireId = in.requireId;
    plan.file = in.file;
    plan.pad = in.pad;
    plan.rules = {in.ignoreChecksums, in.allowOverlap, in.ignoreUnknownRecords};
    if (!in.offset.empty()) {
        const auto offset = ParseSignedHex(in.offset);
        if (!offset) {
            error = "--offset takes a signed hexadecimal number (-8000000, 0x100), not '" + in.offset + "'";
            return std::nullopt;
        }
        plan.hexOffset = *offset;
    }
    // The offset is still checked above so that a bad --offset is reported even for `id`.
    if (!row) return plan;  // `id` without a device: nothing more to settle

    const std::string name = DisplayName(*row);
    plan.end = row->DeviceEnd;
    plan.rangeGiven = !in.range.empty();
    if (!in.range.empty() && !ParseRange(in.range, row->DeviceEnd, plan.start, plan.end, error))
        return std::nullopt;
    // By default the image offset equals START, so the image keeps the chip's addresses.
    plan.bufferStart = plan.start;
    if (!in.bufferStart.empty()) {
        const auto value = ParseHex(in.bufferStart);
        // The cap keeps the value within int32_t for the cast below.
        if (!value || *value > 0x7FFFFFFF) {
            error = "--buffer-start takes a hexadecimal image offset, not '" + in.bufferStart + "'";
            return std::nullopt;
        }
        plan.bufferStart = static_cast<int32_t>(*value);
    }
    // Any other --split text leaves splitMode at 0, the plain byte image.
    if (in.split == "even")
        plan.splitMode = 1;
    else if (in.split == "odd")
        plan.splitMode = 2;
    // Computed in 64 bits so a large buffer start cannot overflow. Example: even lane, bufferStart
    // 0x10, range 0:0xF gives imageFirst 0x20 and imageBytes 0x20, covering offsets 0x20..0x3F.
    if (plan.imageFirst() + plan.imageBytes() > int64_t{image::DeskBufferSize}) {
        error = "the range " + HexText(plan.start) + ":" + HexText(plan.end) + " from image offset " +
                HexText(plan.imageFirst()) + " runs past the 4 MiB image";
        return std::nullopt;
    }

    if (in.format != "auto") {
        plan.format = FormatByName(in.format);
        if (!plan.format) {
            error = "--format takes auto, bin, ihex, srec, tek or ascii, not '" + in.format + "'";
            return std::nullopt;
        }
    }
    if (TakesFile(in.verb) && plan.file.empty()) {
        error = "a file is needed";
        return std::nullopt;
    }

    // `write --erase` faces the same erase checks as the `erase` verb.
    const bool erases = in.verb == Verb::Erase || (in.verb == Verb::Write && in.erase);
    if (erases && !algorithms::EraseAlgorithmFor(row->FamilyCode)) {
        error = "the " + name +
                " has no erase command (a UV EPROM is erased under a lamp; an EEPROM or RAM is simply "
                "written over)";
        return std::nullopt;
    }
    // This compares the bounds, not rangeGiven, so a --range that names the whole chip, such as
    // ":", is still accepted.
    if (erases && (plan.start != 0 || plan.end != row->DeviceEnd)) {
        error = "an erase clears the whole chip: --range does not go with " +
                std::string(in.verb == Verb::Erase ? "erase" : "--erase");
        return std::nullopt;
    }
    // Only `write` needs a programming algorithm, and it is looked up for the Desk variant.
    if (in.verb == Verb::Write && !algorithms::ProgramAlgorithmFor(row->FamilyCode, qlink::Variant::Desk)) {
        error = "quarn cannot program the " + name + ": its family has no programming algorithm";
        return std::nullopt;
    }
    return plan;
}

}  // namespace cli
