/*
 * Translates each program's numbering of file types into FileType and back, and sorts the types
 * into text formats and the rest. Numbers that name no format become Unknown.
 */
#include "image/file_types.h"

namespace image {

FileType FileTypeFromDeskCode(int code) {
    // The table has five rows, so any code outside 0..4 (for example 5 or -1) is Unknown before it
    // is used as an index.
    if (code < 0 || code >= static_cast<int>(FileTypeTable.size())) return FileType::Unknown;
    return FileTypeTable[static_cast<size_t>(code)].type;
}

int DeskCodeOf(FileType type) {
    // Unknown has no row in the table, so it falls through to -1.
    for (size_t i = 0; i < FileTypeTable.size(); ++i)
        if (FileTypeTable[i].type == type) return static_cast<int>(i);
    return -1;
}

// 0, 5 and every other number give Unknown. No number maps to Tektronix.
FileType FileTypeFromBatchNumber(int number) {
    switch (number) {
        case 1:
            return FileType::Binary;
        case 2:
            return FileType::IntelHex;
        case 3:
            return FileType::MotorolaHex;
        case 4:
            return FileType::AsciiHex;
        default:
            return FileType::Unknown;
    }
}

bool IsTextFormat(FileType type) {
    switch (type) {
        case FileType::IntelHex:
        case FileType::MotorolaHex:
        case FileType::TektronixHex:
        case FileType::AsciiHex:
            return true;
        case FileType::Binary:
        case FileType::Unknown:
            return false;
    }
    return false;
}

}  // namespace image
