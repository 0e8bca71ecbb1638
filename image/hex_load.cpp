#include "image/hex_load.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "image/file_report.h"
#include "image/text_lines.h"

namespace image {
namespace {

// After every field taken, the rest of a line is cut to this many characters, so a line is
// used up to its 513th character (256th in quarnbatch). S2 and S3 records cut their rest to
// 255 characters after the address.
constexpr size_t DeskLineRest = 512;
constexpr size_t BatchLineRest = 255;
constexpr size_t LongAddressRest = 255;
// S-record addresses keep 20 bits.
constexpr uint32_t SRecordAddressMask = 0xFFFFF;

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
    void limitTo(size_t limit) {
        if (limit < limit_) limit_ = limit;
        if (rest_.size() > limit_) rest_ = rest_.substr(0, limit_);
    }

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
          lineRest_(options.variant == FileVariant::Batch ? BatchLineRest : DeskLineRest) {}

    LoadOutcome run(TextLineReader& reader) {
        LoadOutcome outcome;
        outcome.opened = true;
        TextLine line;
        while (!endOfData_ && reader.next(line, lineRest_ + 1)) {
            if (!readLine(line)) break;
        }
        if (error_.empty() && reader.readError() != 0)
            error_ = "Error reading " + name_ + ": " + std::strerror(reader.readError());

        outcome.bytesStored = stored_;
        outcome.bytesDropped = dropped_;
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
        std::string warnings = warningText();
        if (!warnings.empty()) report_.problem(warnings);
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

    // Intel: ":" count(2) address(4) type(2) data... ; the checksum is not read.
    bool intelRecord(Fields& fields) {
        uint32_t count, address, type, value;
        if (!hexField(fields, 2, "byte count", count) || !hexField(fields, 4, "address", address) ||
            !hexField(fields, 2, "record type", type))
            return false;
        switch (type) {
            case 0x00:
                return storeRecord(address, count, fields, false);
            case 0x01:
                endOfData_ = true;
                return true;
            case 0x02:
                if (!hexField(fields, 4, "segment address", value)) return false;
                segmentBase_ = value * 16;
                return true;
            case 0x04:
                if (!hexField(fields, 4, "linear address", value)) return false;
                linearBase_ = value << 16;
                return true;
            default:
                return true;  // other record types carry nothing for the buffer
        }
    }

    // Motorola: "S" type(1) count(2) address(4/6/8) data... ; the checksum is not read.
    bool sRecord(Fields& fields) {
        std::string_view typeField = fields.take(1);
        int type =
            (!typeField.empty() && typeField[0] >= '0' && typeField[0] <= '9') ? typeField[0] - '0' : 0;
        if (type >= 7) {
            endOfData_ = true;
            return true;
        }
        if (type < 1 || type > 3) return true;
        uint32_t count, address;
        size_t addressDigits = 2 + 2 * static_cast<size_t>(type);
        if (!hexField(fields, 2, "byte count", count) || !hexField(fields, addressDigits, "address", address))
            return false;
        if (type >= 2) fields.limitTo(LongAddressRest);
        int64_t dataBytes = static_cast<int64_t>(count) - static_cast<int64_t>(addressDigits / 2) - 1;
        bool folded = (address & ~SRecordAddressMask & deviceMask()) != 0;
        return storeRecord(address & SRecordAddressMask, dataBytes, fields, folded);
    }

    // Tektronix: "/" address(4) count(2) header checksum(2) data... ; a count of 0 stores nothing.
    bool tektronixRecord(Fields& fields) {
        uint32_t address, count;
        if (!hexField(fields, 4, "address", address) || !hexField(fields, 2, "byte count", count))
            return false;
        fields.take(2);  // the header checksum is skipped
        return storeRecord(address, count, fields, false);
    }

    // Extended Tektronix: "%" length(2), then type, checksum, address length and the first four
    // address digits are skipped, and the low four address digits are the address.
    bool extendedTektronixRecord(Fields& fields) {
        uint32_t length, address;
        if (!hexField(fields, 2, "record length", length)) return false;
        int64_t dataBytes = static_cast<int64_t>(length / 2) - 7;
        fields.take(8);
        if (!hexField(fields, 4, "address", address)) return false;
        return storeRecord(address, dataBytes, fields, false);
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

    // Places a record by its first address and stores its data bytes in full.
    bool storeRecord(uint32_t recordAddress, int64_t count, Fields& fields, bool folded) {
        uint32_t sum = recordAddress + segmentBase_ + linearBase_;
        if (options_.variant != FileVariant::Batch) {
            sum += static_cast<uint32_t>(image_.HexOffset);
            int32_t a = static_cast<int32_t>(sum);
            if (a < image_.HexFileStart || a > image_.HexFileEnd) return true;  // outside the hex window
        }
        int32_t address = static_cast<int32_t>(sum & deviceMask());
        if (folded && foldedRecords_++ == 0) firstFoldedLine_ = lineNumber_;
        report_.progress(static_cast<uint32_t>(address));
        for (int64_t i = 0; i < count; ++i) {
            uint32_t value;
            std::string_view field = fields.take(2);
            if (!parseHex(field, 2, value)) {
                fail(fieldProblem(field, 2,
                                  "data byte " + std::to_string(i + 1) + " of " + std::to_string(count)));
                return false;
            }
            storeByte(static_cast<int64_t>(address) + i, value);
        }
        return true;
    }

    void storeByte(int64_t position, uint32_t value) {
        if (image_.holds(position)) {
            image_.Buffer[static_cast<size_t>(position)] = static_cast<uint8_t>(value);
            ++stored_;
        } else {
            ++dropped_;
        }
    }

    bool hexField(Fields& fields, size_t width, const char* what, uint32_t& value) {
        std::string_view field = fields.take(width);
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

    std::string warningText() const {
        std::string text;
        if (dropped_ > 0)
            text += std::to_string(dropped_) + " bytes lay outside the buffer of " +
                    std::to_string(image_.size()) + " bytes and were not loaded. ";
        if (truncatedLines_ > 0)
            text += std::to_string(truncatedLines_) + " lines longer than " + std::to_string(lineRest_ + 1) +
                    " characters were cut there (first: line " + std::to_string(firstTruncatedLine_) + "). ";
        if (foldedRecords_ > 0)
            text +=
                std::to_string(foldedRecords_) +
                " S-records had addresses above FFFFF and were stored at their low 20 bits (first: line " +
                std::to_string(firstFoldedLine_) + "). ";
        if (text.empty()) return text;
        text.pop_back();
        return "Loading " + name_ + ": " + text;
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
    size_t truncatedLines_ = 0;
    size_t firstTruncatedLine_ = 0;
    size_t foldedRecords_ = 0;
    size_t firstFoldedLine_ = 0;
};

}  // namespace

LoadOutcome LoadHexFile(Image& image, platform::Window& window, const std::filesystem::path& file,
                        FileOptions options) {
    FileReport report(window, options.variant);
    report.status(LoadingHexText);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        const int openError = errno;
        if (options.variant == FileVariant::Batch)
            report.problem(std::string(NotLoadedText) + " " + file.string() + ": " +
                           std::strerror(openError));
        else
            report.problem(NotLoadedText);
        return {};
    }
    TextLineReader reader(f);
    LoadOutcome outcome = HexLoader(image, window, file.string(), options).run(reader);
    std::fclose(f);
    return outcome;
}

LoadOutcome LoadHexLines(Image& image, platform::Window& window, TextLineReader& lines, std::string_view name,
                         FileOptions options) {
    return HexLoader(image, window, name, options).run(lines);
}

LoadOutcome LoadHexText(Image& image, platform::Window& window, std::string_view text, std::string_view name,
                        FileOptions options) {
    FileReport(window, options.variant).status(LoadingHexText);
    TextLineReader reader(text);
    return HexLoader(image, window, name, options).run(reader);
}

}  // namespace image
