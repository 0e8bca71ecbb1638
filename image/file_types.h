#pragma once
// The image file formats, the file-type selector's table and the outcome of a load or save.
//
// quarndesk numbers its file types 0..4 (the selector's row), quarnbatch's LOAD and SAVE
// commands number them 1..4 without Tektronix, and quarnwire knows binary files only.
// Every number that names no format becomes FileType::Unknown, which has neither reader nor
// writer: a load or save of it is refused before the file is opened, with a message.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant.h"

namespace image {

enum class FileType { Binary, IntelHex, MotorolaHex, TektronixHex, AsciiHex, Unknown };

// Which program the file routines serve; their differences are small switches on this.
using FileVariant = platform::Variant;

struct FileOptions {
    FileVariant variant = FileVariant::Desk;
    FileType type = FileType::Binary;
    // Records whose checksum is wrong are loaded all the same (and counted in a warning) instead
    // of stopping the load: for files written with dummy checksums.
    bool ignoreChecksums = false;
};

// One row of the file-type selector.
struct FileTypeRow {
    FileType type;
    std::string_view listItem;   // the row of the File_Type list
    std::string_view caption;    // the File_But caption
    std::string_view extension;  // the dialogs' default extension
    int filterIndex;             // the dialogs' filter index (1 Bin, 2 Hex)
};

inline constexpr std::array<FileTypeRow, 5> FileTypeTable{{
    {FileType::Binary, "Binary", "Binary File", "Bin", 1},
    {FileType::IntelHex, "Intel Hex", "Intel Hex File", "Hex", 2},
    {FileType::MotorolaHex, "Motorola Hex", "Motorola Hex File", "Hex", 2},
    {FileType::TektronixHex, "Tektronics Hex", "Tektronics Hex", "Hex", 2},
    {FileType::AsciiHex, "Ascii Hex", "Ascii Hex File", "Hex", 2},
}};

inline constexpr std::string_view FileDialogFilter = "Bin|*.Bin|Hex|*.Hex|All|*.*";

// quarndesk's selector row (0..4); any other code is Unknown.
FileType FileTypeFromDeskCode(int code);
// The row of a type in quarndesk's selector, or -1 for Unknown.
int DeskCodeOf(FileType type);
// quarnbatch's LOAD/SAVE type digit: 1 binary, 2 Intel, 3 Motorola, 4 ASCII hex; others Unknown.
FileType FileTypeFromBatchNumber(int number);

// The text formats: those LoadHexFile reads and SaveHexFile writes. Every other type (binary,
// Unknown) is refused by both before the file is touched. An exhaustive switch, so that a new
// format cannot be added without saying whether it has a reader and writer.
bool IsTextFormat(FileType type);

// The system's own texts.
inline constexpr std::string_view LoadingHexText = "Loading Buffer from Hex File....";
inline constexpr std::string_view HexLoadedText = "Hex File Loaded....";
inline constexpr std::string_view SavingHexText = "Saving Buffer to Hex File....";
inline constexpr std::string_view HexSavedText = "Hex File Saved....";
inline constexpr std::string_view NotLoadedText = "Error... File was Not Loaded In Buffer...";
inline constexpr std::string_view BadAsciiHexText = "Invaild Hex Value in File, File Not Loaded...";
inline constexpr std::string_view LastFileLoadedPrefix = "Last File Loaded in Buffer=";

// What a load did. The caller finishes it: quarndesk runs ShowChecksum when `opened` (the buffer
// may have changed) and shows LastFileLoadedPrefix + the file name only when loaded();
// quarnbatch sets its Load mark from loaded() and Buf_Loaded from `opened`.
struct LoadOutcome {
    // The file was a regular file, it was opened and reading began, so the buffer may have
    // changed. False when it could not be opened or was refused (not a regular file, a type
    // without a reader, a text file over TextFileLimit): then nothing was stored.
    bool opened = false;
    // The file was read to its end (or to its end record) with no bad field, no record whose
    // checksum is wrong, no read error and no bound reached, and - for every text format - at
    // least one byte was stored. A binary file may be complete with nothing stored (an empty file).
    bool complete = false;
    uint64_t bytesStored = 0;   // bytes written into the buffer, also by a load that then failed
    uint64_t bytesDropped = 0;  // data that lay outside the buffer and was not stored
    std::string error;          // what stopped the load or made it fail; empty when complete

    // What the load noticed without stopping, one sentence each. The loader has shown them
    // (one information box, or a log line in quarnbatch); quarn prints them and refuses a file
    // with data beyond the buffer, overlaps or unknown records.
    std::vector<std::string> warnings;
    // The first address of data that lies beyond the buffer, before any cut or mask (negative
    // when an offset moved it below 0). Such data was cut to fit or left out.
    std::optional<int64_t> firstBeyond;
    // The first buffer offset that a later record loaded again with another value (the later
    // value is kept).
    std::optional<uint32_t> firstOverlap;
    size_t overlapLine = 0;       // the line of that later record
    size_t unknownRecords = 0;    // records of a type the format does not define, passed over
    size_t firstUnknownLine = 0;  // the line of the first of them
    size_t badChecksums = 0;      // records loaded with a wrong checksum (ignoreChecksums)

    // The load did what it was asked: the whole file read and something in the buffer to show
    // for it. This, and nothing weaker, may be reported as a successful load.
    bool loaded() const { return opened && complete && bytesStored > 0; }
};

// What a save did. On failure (a type without a writer, a refused target, any write error) the
// previous file is untouched and `error` says why.
struct SaveOutcome {
    bool saved = false;         // the file now holds every byte the save reports, synced to disk
    uint64_t bytesWritten = 0;  // bytes of the file
    std::string error;
};

}  // namespace image
