#include "image/hex_load.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "image/file_report.h"
#include "image/input_file.h"
#include "image/text_lines.h"
#include "platform/hex_text.h"

namespace image {
namespace {

// After every field taken, the rest of a line is cut to this many characters, so a line is
// used up to its 1024th character in every program. The bound is the size of the line buffer,
// not a rule of any format: the longest record a format allows (an Intel record of 255 data
// bytes, 521 characters; an S3 record of 250, 514) fits with room to spare.
constexpr size_t LineRest = 1023;
// S-record and extended Tektronix addresses keep 22 bits, the 4 MiB buffer; the device mask
// then folds them as for every other record.
constexpr uint32_t LongAddressMask = 0x3FFFFF;
// The most data bytes a record can hold (an 8-bit count).
constexpr size_t MaxRecordBytes = 255;

constexpr std::array<int8_t, 256> makeHexTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
    return t;
}
constexpr std::array<int8_t, 256> HexTable = makeHexTable();

// The rest of the current line. Every field taken from its front cuts what remains.
class Fields {
public:
    Fields(std::string_view rest, size_t limit) : rest_(rest), limit_(limit) {}

    std::string_view take(size_t n) {
        std::string_view field = rest_.substr(0, n);
        rest_.remove_prefix(field.size());
        if (rest_.size() > limit_) rest_ = rest_.substr(0, limit_);
        return field;
    }
    // The next n characters without taking them (fewer where the line ends first), and taking
    // them: the same cut as n/2 takes of 2, since after the first field of a line what remains is
    // never longer than the limit.
    std::string_view peek(size_t n) const { return rest_.substr(0, n); }
    std::string_view rest() const { return rest_; }
    void skip(size_t n) { rest_.remove_prefix(std::min(n, rest_.size())); }

private:
    std::string_view rest_;
    size_t limit_;
};

bool parseHex(std::string_view field, size_t width, uint32_t& value) {
    if (field.size() != width) return false;
    uint32_t v = 0;
    for (char c : field) {
        int d = HexTable[static_cast<unsigned char>(c)];
        if (d < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    value = v;
    return true;
}

// Eight hex digits (the bytes of `chars`, first digit lowest) to four bytes; false when one of
// them is not a hex digit. Each byte of the word is tested and converted on its own lane, with
// no carry between lanes: every lane is below 0x80 once the first test has passed.
bool eightDigits(uint64_t chars, uint32_t& bytes) {
    constexpr uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
    if (chars & Highs) return false;
    const auto atLeast = [](uint64_t x, uint8_t a) { return (x + Ones * (0x80 - a)) & Highs; };
    const auto atMost = [](uint64_t x, uint8_t b) { return (Ones * (0x80 + b) - x) & Highs; };
    const uint64_t folded = chars | Ones * 0x20;  // 'A'..'F' to 'a'..'f'; digits stay
    const uint64_t digit = atLeast(chars, '0') & atMost(chars, '9');
    const uint64_t letter = atLeast(folded, 'a') & atMost(folded, 'f');
    if ((digit | letter) != Highs) return false;
    const uint64_t nibbles = (chars & Ones * 0x0F) + (letter >> 7) * 9;
    // Pairs of nibbles to bytes, then the four bytes side by side.
    uint64_t t = ((nibbles & 0x00FF00FF00FF00FF) << 4) | ((nibbles >> 8) & 0x00FF00FF00FF00FF);
    t = (t | (t >> 8)) & 0x0000FFFF0000FFFF;
    t = (t | (t >> 16)) & 0x00000000FFFFFFFF;
    bytes = static_cast<uint32_t>(t);
    return true;
}

// Hex digit pairs to bytes: out[i] from text[2i], text[2i+1]. False when a character is not a
// hex digit (out is then partly written). `sum` gets the sum of the bytes.
bool parseHexBytes(std::string_view text, uint8_t* out, uint32_t& sum) {
    const size_t n = text.size() / 2;
    size_t i = 0;
    uint32_t s = 0;
    // Little-endian words put the first digit lowest, as eightDigits takes them.
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= n; i += 4) {
            uint64_t chars;
            uint32_t bytes;
            std::memcpy(&chars, text.data() + 2 * i, 8);
            if (!eightDigits(chars, bytes)) return false;
            std::memcpy(out + i, &bytes, 4);
            const uint32_t pairs = (bytes & 0x00FF00FF) + ((bytes >> 8) & 0x00FF00FF);
            s += (pairs & 0xFFFF) + (pairs >> 16);
        }
    }
    for (; i < n; ++i) {
        // Not a digit: -1 in the table, which reads 0xFF here and shows in the high nibble.
        const unsigned hi = static_cast<uint8_t>(HexTable[static_cast<unsigned char>(text[2 * i])]);
        const unsigned lo = static_cast<uint8_t>(HexTable[static_cast<unsigned char>(text[2 * i + 1])]);
        if ((hi | lo) & 0xF0) return false;
        out[i] = static_cast<uint8_t>((hi << 4) | lo);
        s += out[i];
    }
    sum = s;
    return true;
}

// The sum of the hex digits of a field that parsed, as the Tektronix checksums count.
uint32_t nibbleSum(std::string_view digits) {
    uint32_t sum = 0;
    for (char c : digits) sum += static_cast<uint32_t>(HexTable[static_cast<unsigned char>(c)]);
    return sum;
}

// An address for messages: upper-case hex, at least 6 digits, a sign when negative.
std::string AddressText(int64_t address) {
    return (address < 0 ? "-" : "") +
           platform::Hex(static_cast<uint64_t>(address < 0 ? -address : address), 6);
}

// A size for messages: whole MiB where it is one.
std::string sizeText(uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// The data bytes of one record, taken before any of them is stored. Only the first `count`
// bytes are ever read, so the rest is left as it is.
struct RecordData {
    std::array<uint8_t, MaxRecordBytes> bytes;
    size_t count = 0;
    uint32_t sum = 0;  // of the bytes

    uint32_t byteSum() const { return sum; }
    uint32_t nibbleSum() const {
        uint32_t sum = 0;
        for (size_t i = 0; i < count; ++i) sum += (bytes[i] >> 4) + (bytes[i] & 0xFu);
        return sum;
    }
};

std::string printable(std::string_view field) {
    std::string out(field);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return out;
}

class HexLoader {
public:
    HexLoader(Image& image, platform::Window& window, std::string_view name, FileOptions options)
        : image_(image),
          report_(window, options.variant),
          name_(name),
          options_(options),
          lineRest_(LineRest) {}

    LoadOutcome run(TextLineReader& reader) {
        LoadOutcome outcome;
        outcome.opened = true;
        TextLine line;
        while (!endOfData_ && reader.next(line, lineRest_ + 1)) {
            if (!readLine(line)) break;
        }
        if (error_.empty() && reader.readError() != 0)
            error_ = "Error reading " + name_ + ": " + std::strerror(reader.readError());
        if (error_.empty() && reader.overLimit()) {
            lineNumber_ += 1;
            fail("the file goes on past " + sizeText(reader.byteLimit()) +
                 ", more than any image file needs");
        }
        if (error_.empty() && stored_ == 0) error_ = nothingStoredText();

        outcome.bytesStored = stored_;
        outcome.bytesDropped = dropped_;
        outcome.firstBeyond = firstBeyond_;
        outcome.firstOverlap = firstOverlap_;
        outcome.overlapLine = overlapLine_;
        outcome.unknownRecords = unknownRecords_;
        outcome.firstUnknownLine = firstUnknownLine_;
        outcome.badChecksums = badChecksums_;
        outcome.warnings = warnings();
        if (!error_.empty()) {
            outcome.error = error_;
            if (badAsciiPair_) {
                report_.detail(error_);
                report_.problem(BadAsciiHexText);
            } else {
                report_.failure(error_);
            }
        } else {
            outcome.complete = true;
            report_.status(HexLoadedText);
        }
        if (!outcome.warnings.empty()) {
            std::string text = "Loading " + name_ + ":";
            for (const auto& w : outcome.warnings) text += " " + w;
            report_.problem(text);
        }
        return outcome;
    }

private:
    bool readLine(const TextLine& line) {
        lineNumber_ = line.number;
        // A cut record line either still holds its record or fails on it; a cut ASCII hex line
        // loses data without any other sign, so that is what gets reported.
        if (line.truncated && options_.type == FileType::AsciiHex) {
            if (truncatedLines_++ == 0) firstTruncatedLine_ = line.number;
        }
        Fields fields(line.text, lineRest_);
        std::string_view first = fields.take(1);
        char c = first.empty() ? '\0' : first[0];
        switch (options_.type) {
            case FileType::IntelHex:
                return c == ':' ? intelRecord(fields) : true;
            case FileType::MotorolaHex:
                return c == 'S' ? sRecord(fields) : true;
            case FileType::TektronixHex:
                if (c == '/') return tektronixRecord(fields);
                if (c == '%') return extendedTektronixRecord(fields);
                return true;
            case FileType::AsciiHex:
                return asciiHexLine(line.text);
            case FileType::Binary:
            case FileType::Unknown:
                return true;
        }
        return true;
    }

    // Intel: ":" count(2) address(4) type(2) data(count) checksum(2). The checksum makes the sum
    // of every byte of the record 0 and is tested for every record type, since a damaged
    // address record would misplace all the data after it.
    bool intelRecord(Fields& fields) {
        uint32_t count, address, type, checksum;
        RecordData data;
        if (!quickIntelFields(fields, count, address, type, data, checksum) &&
            (!hexField(fields, 2, "byte count", count) || !hexField(fields, 4, "address", address) ||
             !hexField(fields, 2, "record type", type) || !takeData(fields, count, data) ||
             !hexField(fields, 2, "checksum", checksum)))
            return false;
        const uint32_t sum = count + (address >> 8) + (address & 0xFF) + type + data.byteSum();
        if (!checksumMatches("checksum", checksum, (0x100 - (sum & 0xFF)) & 0xFF)) return false;
        switch (type) {
            case 0x00:
                return storeRecord(address, data);
            case 0x01:
                endOfData_ = true;
                return true;
            case 0x02:
            case 0x04: {
                if (data.count != 2) {
                    fail("an address record of type " + platform::Hex(type & 0xFF, 2) +
                         " holds 2 data bytes, this one " + std::to_string(data.count));
                    return false;
                }
                const uint32_t value = (static_cast<uint32_t>(data.bytes[0]) << 8) | data.bytes[1];
                if (type == 0x02)
                    segmentBase_ = value * 16;
                else
                    linearBase_ = value << 16;
                return true;
            }
            case 0x03:
            case 0x05:
                // Start addresses carry nothing for the buffer; one without its 4 bytes is no
                // record the format knows.
                if (data.count != 4)
                    unknownRecord("an Intel record of type " + platform::Hex(type & 0xFF, 2) + " with " +
                                  std::to_string(data.count) + " data bytes (it holds 4)");
                return true;
            default:
                unknownRecord("an Intel record of type " + platform::Hex(type & 0xFF, 2));
                return true;
        }
    }

    // Motorola: "S" type(1) count(2) address(4/6/8) data checksum(2). The data records S1, S2
    // and S3 have their checksum (the ones' complement of the sum of count, address and data
    // bytes) tested; S7, S8 and S9 end the load; other types are passed over.
    bool sRecord(Fields& fields) {
        std::string_view typeField = fields.take(1);
        const bool digit = !typeField.empty() && typeField[0] >= '0' && typeField[0] <= '9';
        const int type = digit ? typeField[0] - '0' : -1;
        if (type >= 7) {
            endOfData_ = true;
            return true;
        }
        // S0 (header), S5 and S6 (record counts) carry nothing for the buffer; S4 is reserved.
        if (type == 0 || type == 5 || type == 6) return true;
        if (type < 1 || type > 3) {
            unknownRecord("an S-record of type \"" + printable(typeField) + "\"");
            return true;
        }
        uint32_t count, address, checksum;
        const size_t addressDigits = 2 + 2 * static_cast<size_t>(type);
        RecordData data;
        if (quickSRecordFields(fields, addressDigits, count, address, data, checksum)) {
            uint32_t sum = count + data.byteSum();
            for (uint32_t a = address; a != 0; a >>= 8) sum += a & 0xFF;
            if (!checksumMatches("checksum", checksum, ~sum & 0xFF)) return false;
            return storeLongAddressRecord(address, data);
        }
        if (!hexField(fields, 2, "byte count", count) || !hexField(fields, addressDigits, "address", address))
            return false;
        const int64_t dataBytes = static_cast<int64_t>(count) - static_cast<int64_t>(addressDigits / 2) - 1;
        if (dataBytes < 0) {
            fail("the byte count " + platform::Hex(count & 0xFF, 2) + " is too small for an S" +
                 std::to_string(type) + " record");
            return false;
        }
        if (!takeData(fields, dataBytes, data) || !hexField(fields, 2, "checksum", checksum)) return false;
        uint32_t sum = count + data.byteSum();
        for (uint32_t a = address; a != 0; a >>= 8) sum += a & 0xFF;
        if (!checksumMatches("checksum", checksum, ~sum & 0xFF)) return false;
        return storeLongAddressRecord(address, data);
    }

    // Tektronix: "/" address(4) count(2) header checksum(2) data checksum(2). The header
    // checksum is the sum of the six digits of address and count, the data checksum that of the
    // data digits. A record of count 0 is the termination record: it has no data checksum and
    // ends the load, as the end records of the other formats do.
    bool tektronixRecord(Fields& fields) {
        uint32_t address, count, header;
        std::string_view addressDigits = fields.take(4);
        if (!parseField(addressDigits, 4, "address", address) || !hexField(fields, 2, "byte count", count) ||
            !hexField(fields, 2, "header checksum", header))
            return false;
        const uint32_t headerSum = nibbleSum(addressDigits) + (count >> 4) + (count & 0xF);
        if (!checksumMatches("header checksum", header, headerSum & 0xFF)) return false;
        if (count == 0) {
            endOfData_ = true;
            return true;
        }
        RecordData data;
        uint32_t checksum;
        if (!takeData(fields, count, data) || !hexField(fields, 2, "data checksum", checksum)) return false;
        if (!checksumMatches("data checksum", checksum, data.nibbleSum() & 0xFF)) return false;
        return storeRecord(address, data);
    }

    // Extended Tektronix: "%" length(2) type(1) checksum(2) address length(1) address data. The
    // length counts the characters after "%"; the checksum is the sum of every other digit of
    // the record. The whole address is taken (cut to 22 bits like an S-record's), so files above
    // 64 KiB load where they belong. Data records are type 6; the termination record (type 8)
    // ends the load; symbol records (type 3) hold names, not memory, and are passed over; any
    // other type is no record of the format and is passed over with a note.
    bool extendedTektronixRecord(Fields& fields) {
        uint32_t length, type, checksum, addressLength, address;
        std::string_view lengthDigits = fields.take(2);
        if (!parseField(lengthDigits, 2, "record length", length)) return false;
        std::string_view typeDigit = fields.take(1);
        if (typeDigit == "3") return true;
        if (!parseField(typeDigit, 1, "record type", type) || !hexField(fields, 2, "checksum", checksum) ||
            !hexField(fields, 1, "address length", addressLength))
            return false;
        if (addressLength < 1 || addressLength > 8) {
            fail("the address length " + std::to_string(addressLength) + " is not one of 1 to 8 digits");
            return false;
        }
        std::string_view addressDigits = fields.take(addressLength);
        if (!parseField(addressDigits, addressLength, "address", address)) return false;
        const int64_t dataBytes =
            (static_cast<int64_t>(length) - 6 - static_cast<int64_t>(addressLength)) / 2;
        RecordData data;
        if (!takeData(fields, dataBytes, data)) return false;
        const uint32_t sum =
            nibbleSum(lengthDigits) + type + addressLength + nibbleSum(addressDigits) + data.nibbleSum();
        if (!checksumMatches("checksum", checksum, sum & 0xFF)) return false;
        if (type == 8) {
            endOfData_ = true;
            return true;
        }
        if (type != 6) {
            unknownRecord("an extended Tektronix record of type " + std::to_string(type));
            return true;
        }
        return storeLongAddressRecord(address, data);
    }

    // ASCII hex: the whole line is pairs of digits stored at a running offset.
    bool asciiHexLine(std::string_view text) {
        if ((asciiOffset_ & 0xFF) == 0) report_.progress(static_cast<uint32_t>(asciiOffset_));
        Fields fields(text, lineRest_);
        size_t pairs = text.size() / 2;
        for (size_t k = 0; k < pairs; ++k) {
            std::string_view pair = fields.take(2);
            uint32_t value;
            if (!parseHex(pair, 2, value)) {
                badAsciiPair_ = true;
                fail("the pair \"" + printable(pair) + "\" at column " + std::to_string(2 * k + 1) +
                     " is not a hex number");
                return false;
            }
            storeByte(asciiOffset_, value);
            ++asciiOffset_;
        }
        return true;
    }

    uint32_t deviceMask() const {
        uint32_t top = static_cast<uint32_t>(image_.DeviceTop);
        bool wordWide =
            options_.variant != FileVariant::Batch && (image_.SplitMode == 1 || image_.SplitMode == 2);
        return wordWide ? 2 * top + 1 : top;
    }

    // The fields of a whole, well-formed Intel record after its ":" in one pass, as the field by
    // field reading in intelRecord takes them. False, with nothing taken, for anything else: that
    // reading then finds and names the fault.
    static bool quickIntelFields(Fields& fields, uint32_t& count, uint32_t& address, uint32_t& type,
                                 RecordData& data, uint32_t& checksum) {
        const std::string_view rest = fields.rest();
        uint32_t header = 0;
        if (!parseHex(rest.substr(0, 2), 2, count) || rest.size() < 10 + 2 * size_t{count} ||
            !parseHex(rest.substr(2, 6), 6, header) ||
            !parseHexBytes(rest.substr(8, 2 * size_t{count}), data.bytes.data(), data.sum) ||
            !parseHex(rest.substr(8 + 2 * size_t{count}, 2), 2, checksum))
            return false;
        address = header >> 8;
        type = header & 0xFF;
        data.count = count;
        fields.skip(10 + 2 * size_t{count});
        return true;
    }

    // The same for an S1, S2 or S3 record after its type digit. S2 and S3 records must fit the
    // cut after their address (LongAddressRest) as sRecord reads them.
    static bool quickSRecordFields(Fields& fields, size_t addressDigits, uint32_t& count, uint32_t& address,
                                   RecordData& data, uint32_t& checksum) {
        const std::string_view rest = fields.rest();
        if (!parseHex(rest.substr(0, 2), 2, count) ||
            !parseHex(rest.substr(2, addressDigits), addressDigits, address))
            return false;
        const size_t head = 2 + addressDigits;
        if (count < addressDigits / 2 + 1) return false;
        const size_t dataBytes = count - addressDigits / 2 - 1;
        if (2 * dataBytes + 2 > rest.size() - head ||
            !parseHexBytes(rest.substr(head, 2 * dataBytes), data.bytes.data(), data.sum) ||
            !parseHex(rest.substr(head + 2 * dataBytes, 2), 2, checksum))
            return false;
        data.count = dataBytes;
        fields.skip(head + 2 * dataBytes + 2);
        return true;
    }

    // Takes a record's data bytes (none for a negative count) before anything is stored.
    bool takeData(Fields& fields, int64_t count, RecordData& data) {
        const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
        // A whole record of good digits in one pass; anything else goes byte by byte below,
        // which finds and names the first bad field.
        if (const std::string_view digits = fields.peek(2 * n);
            digits.size() == 2 * n && parseHexBytes(digits, data.bytes.data(), data.sum)) {
            fields.skip(2 * n);
            data.count = n;
            return true;
        }
        for (size_t i = 0; i < n; ++i) {
            uint32_t value;
            std::string_view field = fields.take(2);
            if (!parseHex(field, 2, value)) {
                fail(fieldProblem(field, 2,
                                  "data byte " + std::to_string(i + 1) + " of " + std::to_string(n)));
                return false;
            }
            data.bytes[i] = static_cast<uint8_t>(value);
        }
        data.count = n;
        data.sum = 0;
        for (size_t i = 0; i < n; ++i) data.sum += data.bytes[i];
        return true;
    }

    bool checksumMatches(const char* what, uint32_t found, uint32_t expected) {
        if (found == expected) return true;
        if (options_.ignoreChecksums) {
            if (badChecksums_++ == 0) firstBadChecksumLine_ = lineNumber_;
            return true;
        }
        fail(std::string("the ") + what + " " + platform::Hex(found & 0xFF, 2) +
             " does not match the record (it should be " + platform::Hex(expected & 0xFF, 2) + ")");
        return false;
    }

    // An address of up to 32 bits keeps its low 22, the 4 MiB buffer.
    bool storeLongAddressRecord(uint32_t address, const RecordData& data) {
        return storeRecord(address, data, LongAddressMask);
    }

    // Places a record by its first address and stores its data bytes in full. `cut` is applied
    // to the record's own address before the bases are added.
    bool storeRecord(uint32_t recordAddress, const RecordData& data, uint32_t cut = 0xFFFFFFFF) {
        uint32_t sum = (recordAddress & cut) + segmentBase_ + linearBase_;
        // Where the file means the data to go, before any cut or mask.
        int64_t meant = int64_t{recordAddress} + segmentBase_ + linearBase_;
        if (options_.variant != FileVariant::Batch) {
            sum += static_cast<uint32_t>(image_.HexOffset);
            meant += image_.HexOffset;
            int32_t a = static_cast<int32_t>(sum);
            if (a < image_.HexFileStart || a > image_.HexFileEnd) {  // outside the hex window
                ++outsideWindow_;
                return true;
            }
        }
        // The window passed it, so it is stored somewhere: if not where the file says, say so.
        const auto count = static_cast<int64_t>(data.count);
        if (count > 0 && (meant < 0 || meant + count > int64_t{image_.size()})) {
            if (beyondRecords_++ == 0) {
                firstBeyondLine_ = lineNumber_;
                if (!firstBeyond_) firstBeyond_ = meant < 0 ? meant : std::max<int64_t>(meant, image_.size());
            }
        }
        int32_t address = static_cast<int32_t>(sum & deviceMask());
        report_.progress(static_cast<uint32_t>(address));
        const auto first = static_cast<int64_t>(address);
        if (count > 0 && image_.holds(first) && image_.holds(first + count - 1)) {
            noteOverlaps(static_cast<size_t>(first), data.bytes.data(), data.count);
            std::memcpy(image_.Buffer.data() + first, data.bytes.data(), data.count);
            stored_ += data.count;
            return true;
        }
        for (size_t i = 0; i < data.count; ++i) {
            const int64_t position = first + static_cast<int64_t>(i);
            if (image_.holds(position)) noteOverlaps(static_cast<size_t>(position), &data.bytes[i], 1);
            storeByte(position, data.bytes[i]);
        }
        return true;
    }

    // Records that load a byte the load has already loaded with another value: the later one
    // wins, as it always has, but no longer without a word.
    void noteOverlaps(size_t first, const uint8_t* bytes, size_t count) {
        if (loaded_.empty()) loaded_.assign(image_.size() / 64 + 1, 0);
        // A word of the map at a time; only bytes loaded before are compared one by one.
        for (size_t i = 0; i < count;) {
            const size_t position = first + i;
            const size_t bit = position % 64;
            const size_t n = std::min<size_t>(64 - bit, count - i);
            const uint64_t mask = (n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1)) << bit;
            uint64_t& word = loaded_[position / 64];
            if ((word & mask) != 0) {
                for (size_t k = 0; k < n; ++k) {
                    if ((word >> (bit + k) & 1) == 0 || image_.Buffer[position + k] == bytes[i + k]) continue;
                    if (overlapBytes_++ == 0) {
                        firstOverlap_ = static_cast<uint32_t>(position + k);
                        overlapLine_ = lineNumber_;
                    }
                }
            }
            word |= mask;
            i += n;
        }
    }

    void storeByte(int64_t position, uint32_t value) {
        if (image_.holds(position)) {
            image_.Buffer[static_cast<size_t>(position)] = static_cast<uint8_t>(value);
            ++stored_;
        } else {
            if (dropped_++ == 0 && !firstBeyond_) firstBeyond_ = position;
        }
    }

    void unknownRecord(const std::string& what) {
        if (unknownRecords_++ == 0) {
            firstUnknownLine_ = lineNumber_;
            firstUnknownText_ = what;
        }
    }

    bool hexField(Fields& fields, size_t width, const char* what, uint32_t& value) {
        return parseField(fields.take(width), width, what, value);
    }

    bool parseField(std::string_view field, size_t width, const char* what, uint32_t& value) {
        if (parseHex(field, width, value)) return true;
        fail(fieldProblem(field, width, what));
        return false;
    }

    static std::string fieldProblem(std::string_view field, size_t width, const std::string& what) {
        bool lineEnds = field.size() < width || field.find_first_of("\r\n") != std::string_view::npos;
        if (lineEnds) return "the line ends inside the " + what;
        return "the " + what + " \"" + printable(field) + "\" is not a hex number";
    }

    void fail(const std::string& what) {
        error_ = "Error in " + name_ + ", line " + std::to_string(lineNumber_) + ": " + what +
                 ". Loading stopped at this line; the lines before it are in the buffer.";
    }

    // A load that read its file without fault but stored nothing has not loaded it.
    std::string nothingStoredText() const {
        if (lineNumber_ == 0) return "Error in " + name_ + ": the file is empty. Nothing was loaded.";
        std::string text = "Error in " + name_ + ", line " + std::to_string(lineNumber_) +
                           ": the load ended here without storing a byte in the buffer";
        if (outsideWindow_ > 0)
            text += "; " + std::to_string(outsideWindow_) + " records lay outside the hex window";
        return text + ". Nothing was loaded.";
    }

    std::vector<std::string> warnings() const {
        std::vector<std::string> list;
        const auto line = [](size_t number) { return "line " + std::to_string(number); };
        // "1 record was", "2 records were".
        const auto counted = [](uint64_t n, const char* noun) {
            return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
        };
        const auto were = [](uint64_t n) { return n == 1 ? " was" : " were"; };
        if (beyondRecords_ > 0)
            list.push_back(counted(beyondRecords_, "record") + " had data beyond the buffer's last address " +
                           AddressText(image_.size() - 1) + " (first: address " + AddressText(*firstBeyond_) +
                           ", " + line(firstBeyondLine_) +
                           "); such data was left out, or stored where its address cut to the buffer and the "
                           "device points.");
        if (dropped_ > 0)
            list.push_back(counted(dropped_, "byte") + " lay outside the buffer of " +
                           std::to_string(image_.size()) + " bytes and" + were(dropped_) + " not loaded.");
        if (truncatedLines_ > 0)
            list.push_back(counted(truncatedLines_, "line") + " longer than " +
                           std::to_string(lineRest_ + 1) + " characters" + were(truncatedLines_) +
                           " cut there (first: " + line(firstTruncatedLine_) + ").");
        if (overlapBytes_ > 0)
            list.push_back(counted(overlapBytes_, "byte") + were(overlapBytes_) +
                           " loaded twice with different values; the later value was kept (first: buffer "
                           "offset " +
                           AddressText(*firstOverlap_) + ", " + line(overlapLine_) + ").");
        if (unknownRecords_ > 0)
            list.push_back(counted(unknownRecords_, "record") + " of a type the format does not define" +
                           were(unknownRecords_) + " passed over (first: " + line(firstUnknownLine_) + ", " +
                           firstUnknownText_ + ").");
        if (badChecksums_ > 0)
            list.push_back(counted(badChecksums_, "record") + " had a wrong checksum and" +
                           were(badChecksums_) +
                           " loaded all the same (first: " + line(firstBadChecksumLine_) + ").");
        return list;
    }

    Image& image_;
    FileReport report_;
    std::string name_;
    FileOptions options_;
    size_t lineRest_;

    uint32_t segmentBase_ = 0;
    uint32_t linearBase_ = 0;
    bool endOfData_ = false;
    int64_t asciiOffset_ = 0;
    size_t lineNumber_ = 0;

    std::string error_;
    bool badAsciiPair_ = false;
    uint64_t stored_ = 0;
    uint64_t dropped_ = 0;
    uint64_t outsideWindow_ = 0;
    size_t truncatedLines_ = 0;
    size_t firstTruncatedLine_ = 0;
    size_t beyondRecords_ = 0;
    size_t firstBeyondLine_ = 0;
    std::optional<int64_t> firstBeyond_;
    std::vector<uint64_t> loaded_;  // one bit per buffer byte a record of this load stored
    uint64_t overlapBytes_ = 0;
    std::optional<uint32_t> firstOverlap_;
    size_t overlapLine_ = 0;
    size_t unknownRecords_ = 0;
    size_t firstUnknownLine_ = 0;
    std::string firstUnknownText_;
    size_t badChecksums_ = 0;
    size_t firstBadChecksumLine_ = 0;
};

}  // namespace

LoadOutcome LoadHexFile(Image& image, platform::Window& window, const std::filesystem::path& file,
                        FileOptions options) {
    FileReport report(window, options.variant);
    if (!IsTextFormat(options.type)) {
        report.notLoaded(file.string() + ": this file type has no reader", true);
        return {};
    }
    report.status(LoadingHexText);
    InputFile input(file);
    if (!input) {
        report.notLoaded(input.error(), input.refused());
        return {};
    }
    if (input.size() > TextFileLimit) {
        report.notLoaded(file.string() + ": " + std::to_string(input.size()) + " bytes is more than the " +
                             sizeText(TextFileLimit) + " a text image file may hold",
                         true);
        return {};
    }
    TextLineReader reader(input.file(), 256 * 1024, TextFileLimit);
    return HexLoader(image, window, file.string(), options).run(reader);
}

LoadOutcome LoadHexLines(Image& image, platform::Window& window, TextLineReader& lines, std::string_view name,
                         FileOptions options) {
    return HexLoader(image, window, name, options).run(lines);
}

LoadOutcome LoadHexText(Image& image, platform::Window& window, std::string_view text, std::string_view name,
                        FileOptions options) {
    FileReport(window, options.variant).status(LoadingHexText);
    TextLineReader reader(text, TextFileLimit);
    return HexLoader(image, window, name, options).run(reader);
}

}  // namespace image
