#pragma once
// A command on a parallel-port chip, with every choice of the command line checked against the
// device before the programmer is touched.
//
// The address window: --range START:END picks device addresses (the whole chip by default) and
// --buffer-start the image offset of START (START by default, so the image keeps the chip's
// addresses). The image offset is where the range's bytes sit in a hex file; a binary file holds
// exactly the range's bytes. With --split even|odd the chip is one byte lane of a 16-bit image
// (SplitMode 1 or 2): device address A is image offset 2*(A - START + buffer start), plus one
// for the odd lane.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/device_row.h"
#include "cli/image_io.h"
#include "cli/invocation.h"
#include "image/file_types.h"

namespace cli {

struct ChipPlan {
    Verb verb = Verb::Id;
    const catalogue::DeviceRow* row = nullptr;  // null only for `id` without -d
    int32_t start = 0;                          // DeviceStart
    int32_t end = 0;                            // DeviceEnd
    int32_t bufferStart = 0;                    // BufferStart
    bool rangeGiven = false;                    // --range was given (else the whole chip)
    int splitMode = 0;                          // 0 byte, 1 even, 2 odd
    std::optional<uint16_t> pass;
    std::optional<uint16_t> pulse;
    bool socketCheck = true;
    bool verify = true;      // write: verify after programming; erase: blank check after erasing
    bool erase = false;      // write: erase the chip first
    bool all = false;        // write: every location, also those that hold their byte already
    bool force = false;      // no ID check; confirmations answered Yes
    bool requireId = false;  // a chip whose ID cannot be checked is refused
    std::filesystem::path file;
    std::string fileName;  // how messages name FILE where it is not its path (standard input)
    std::optional<image::FileType> format;  // --format; none: from the content or the name
    int32_t hexOffset = 0;                  // --offset: HexOffset, added to every hex record's address
    bool pad = false;                       // --pad: a short binary file is filled with the blank value
    LoadRules rules;                        // --allow-overlap, --ignore-unknown-records, --ignore-checksums

    std::string shownFile() const { return fileName.empty() ? file.string() : fileName; }

    // The image offsets the range covers: [imageFirst, imageFirst + imageBytes).
    int64_t imageFirst() const { return splitMode == 0 ? bufferStart : 2 * int64_t{bufferStart}; }
    int64_t imageBytes() const { return (int64_t{end} - start + 1) * (splitMode == 0 ? 1 : 2); }
};

// The plan, or none with `error` (a usage error).
std::optional<ChipPlan> MakeChipPlan(const Invocation& invocation, const catalogue::DeviceRow* row,
                                     std::string& error);

}  // namespace cli
