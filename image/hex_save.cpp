#include "image/hex_save.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "image/atomic_file.h"
#include "image/binary_file.h"
#include "image/file_report.h"

namespace image {
namespace {

constexpr char Digits[] = "0123456789ABCDEF";
constexpr uint32_t RecordBytes = 16;
constexpr uint32_t SegmentReach = 0x100000;  // the first offset a segment record cannot address
// The longest line any writer puts out, with room to spare: a record is checked for this much
// room once, then written without further checks.
constexpr size_t MaxLineChars = 64;

// The two digits of every byte value.
constexpr std::array<char, 512> MakeDigitPairs() {
    std::array<char, 512> pairs{};
    for (size_t v = 0; v < 256; ++v) {
        pairs[2 * v] = Digits[v >> 4];
        pairs[2 * v + 1] = Digits[v & 0xF];
    }
    return pairs;
}
constexpr std::array<char, 512> DigitPairs = MakeDigitPairs();

// The eight upper-case digits of four bytes, as the characters of a little-endian word: each
// byte's two nibbles spread to a lane each, then every lane turned into its digit at once.
uint64_t EightDigitsOf(uint32_t bytes) {
    uint64_t x = bytes;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFF;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FF;
    const uint64_t nibbles = ((x >> 4) & 0x000F000F000F000F) | ((x & 0x000F000F000F000F) << 8);
    const uint64_t letters = ((nibbles + 0x0606060606060606) >> 4) & 0x0101010101010101;  // 10..15
    return nibbles + 0x3030303030303030 + letters * ('A' - '0' - 10);
}

// The text of a file, written straight into its string: there is always room for one more line
// of at most MaxLineChars (made at the start and after each line end), so a line's characters go
// in unchecked.
class TextOut {
public:
    explicit TextOut(size_t expected) : text_(expected + MaxLineChars, '\0'), at_(text_.data()) {}
    void put(std::string_view s) {
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    }
    void hex2(uint32_t v) {
        std::memcpy(at_, &DigitPairs[2 * (v & 0xFF)], 2);
        at_ += 2;
    }
    void hex4(uint32_t v) {
        hex2(v >> 8);
        hex2(v);
    }
    void hex6(uint32_t v) {
        hex2(v >> 16);
        hex4(v);
    }
    void hex8(uint32_t v) {
        hex4(v >> 16);
        hex4(v);
    }
    void endLine() {
        put("\r\n");
        const size_t used = static_cast<size_t>(at_ - text_.data());
        if (text_.size() - used >= MaxLineChars) return;
        text_.resize(2 * text_.size());
        at_ = text_.data() + used;
    }
    std::string take() {
        text_.resize(static_cast<size_t>(at_ - text_.data()));
        return std::move(text_);
    }

private:
    std::string text_;
    char* at_;
};

// The data a record may read: never past the buffer, whatever `last` says.
struct Source {
    const std::vector<uint8_t>& buffer;
    int64_t last;  // the last offset to save, at most buffer.size() - 1
};

// The data of one record: up to 16 bytes from P, while P <= `through` and inside the buffer,
// never across a 64 KiB boundary. Records start at multiples of 16, so only the last one is short.
struct RecordText {
    char digits[2 * RecordBytes];
    uint32_t count = 0;
    uint32_t byteSum = 0;
    const uint8_t* bytes;

    RecordText(const Source& src, uint32_t& p, int64_t through) : bytes(src.buffer.data() + p) {
        // The first byte always; then on while all four limits allow.
        const int64_t end = std::min(through, static_cast<int64_t>(src.buffer.size()) - 1);
        const int64_t at = p;
        const int64_t n = std::min({int64_t{RecordBytes}, 0x10000 - (at & 0xFFFF), end - at + 1});
        count = static_cast<uint32_t>(std::max<int64_t>(n, 1));
        uint32_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; i + 4 <= count; i += 4) {
                uint32_t four;
                std::memcpy(&four, bytes + i, 4);
                const uint64_t chars = EightDigitsOf(four);
                std::memcpy(&digits[2 * i], &chars, 8);
                const uint32_t pairs = (four & 0x00FF00FF) + ((four >> 8) & 0x00FF00FF);
                byteSum += (pairs & 0xFFFF) + (pairs >> 16);
            }
        }
        for (; i < count; ++i) {
            std::memcpy(&digits[2 * i], &DigitPairs[2 * bytes[i]], 2);
            byteSum += bytes[i];
        }
        p += count;
    }
    std::string_view text() const { return {digits, 2 * count}; }
    // The sum of the data digits (the Tektronix checksums).
    uint32_t nibbleSum() const {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) sum += (bytes[i] >> 4) + (bytes[i] & 0xFu);
        return sum;
    }
};

// The sum of the hex digits of a value (a Tektronix header field).
uint32_t digitSum(uint32_t value) {
    uint32_t sum = 0;
    for (; value != 0; value >>= 4) sum += value & 0xF;
    return sum;
}

void intelAddressRecord(TextOut& out, uint32_t offset, bool& linear) {
    if (offset < SegmentReach) {
        uint32_t segment = (offset >> 16) * 4096;
        out.put(":02000002");
        out.hex4(segment);
        out.hex2(0xFC - (segment >> 8));
        out.endLine();
        return;
    }
    if (!linear) {
        // Readers that add segment and linear bases, as ours does, need the segment reset first.
        out.put(":020000020000FC");
        out.endLine();
        linear = true;
    }
    uint32_t upper = offset >> 16;
    out.put(":02000004");
    out.hex4(upper);
    out.hex2((0x100 - ((0x02 + 0x04 + (upper >> 8) + upper) & 0xFF)) & 0xFF);
    out.endLine();
}

std::string intelText(const Source& src) {
    // Data records of at most 45 characters, an address record of 17 every 64 KiB (and a segment
    // reset), the end record.
    const auto last = static_cast<size_t>(std::max<int64_t>(src.last, 0));
    TextOut out((last / 16 + 2) * 45 + ((last >> 16) + 3) * 17 + 64);
    const uint32_t size = static_cast<uint32_t>(src.buffer.size());
    uint32_t p = 0;
    bool linear = false;
    intelAddressRecord(out, p, linear);
    do {
        // The last record runs on to the next multiple of 16, past the last offset.
        const uint32_t start = p;
        const RecordText data(src, p, INT64_MAX);
        const uint32_t sum = ((start >> 8) & 0xFF) + (start & 0xFF) + data.byteSum;
        out.put(":");
        out.hex2(data.count);
        out.hex4(start & 0xFFFF);
        out.put("00");
        out.put(data.text());
        out.hex2((0x100 - ((data.count + sum) & 0xFF)) & 0xFF);
        out.endLine();
        if ((p & 0xFFFF) == 0) intelAddressRecord(out, p, linear);
    } while (static_cast<int64_t>(p) <= src.last && p < size);
    out.put(":00000001FF");
    out.endLine();
    return out.take();
}

std::string motorolaText(const Source& src) {
    TextOut out(static_cast<size_t>(std::max<int64_t>(src.last, 0) / 16 + 2) * 46 + 16);
    const uint32_t size = static_cast<uint32_t>(src.buffer.size());
    uint32_t p = 0;
    do {
        const uint32_t start = p;
        const RecordText data(src, p, src.last);
        const uint32_t sum = (start >> 16) + ((start & 0xFFFF) >> 8) + (start & 0xFF) + data.byteSum;
        out.put("S2");
        out.hex2(data.count + 4);
        out.hex6(start);
        out.put(data.text());
        out.hex2(~(data.count + 4 + sum) & 0xFF);
        out.endLine();
    } while (static_cast<int64_t>(p) <= src.last && p < size);
    out.put("S804000000FB");
    out.endLine();
    return out.take();
}

// Tektronix. Plain "/" records carry 16-bit addresses, so a save whose last offset is below
// 64 KiB is written in plain records, and a save that reaches 64 KiB or beyond is written
// wholly in extended "%" records with eight-digit addresses: one kind per file, chosen by the
// highest address. Records of 16 bytes stop at the last offset, as the Motorola writer's do, and
// a termination record (start address 0) ends the file.
constexpr int64_t PlainTektronixReach = 0x10000;

void plainTektronixRecord(TextOut& out, uint32_t start, const RecordText& data) {
    out.put("/");
    out.hex4(start);
    out.hex2(data.count);
    out.hex2((digitSum(start) + digitSum(data.count)) & 0xFF);  // header: address and count digits
    out.put(data.text());
    out.hex2(data.nibbleSum() & 0xFF);
    out.endLine();
}

void extendedTektronixRecord(TextOut& out, uint32_t start, const RecordText& data) {
    // Length: the characters after "%": length 2, type 1, checksum 2, address length 1, address 8.
    const uint32_t length = 14 + 2 * data.count;
    constexpr uint32_t DataType = 6, AddressDigits = 8;
    out.put("%");
    out.hex2(length);
    out.put("6");
    out.hex2((digitSum(length) + DataType + AddressDigits + digitSum(start) + data.nibbleSum()) & 0xFF);
    out.put("8");
    out.hex8(start);
    out.put(data.text());
    out.endLine();
}

std::string tektronixText(const Source& src) {
    const bool extended = src.last >= PlainTektronixReach;
    TextOut out(static_cast<size_t>(std::max<int64_t>(src.last, 0) / 16 + 2) * 50);
    const uint32_t size = static_cast<uint32_t>(src.buffer.size());
    uint32_t p = 0;
    do {
        const uint32_t start = p;
        const RecordText data(src, p, src.last);
        if (extended)
            extendedTektronixRecord(out, start, data);
        else
            plainTektronixRecord(out, start, data);
    } while (static_cast<int64_t>(p) <= src.last && p < size);
    out.put(extended ? "%0E81E800000000" : "/00000000");
    out.endLine();
    return out.take();
}

std::string asciiHexText(const Source& src) {
    TextOut out(static_cast<size_t>(std::max<int64_t>(src.last, 0) / 16 + 1) * 34);
    const uint32_t size = static_cast<uint32_t>(src.buffer.size());
    uint32_t p = 0;
    do {
        const RecordText data(src, p, src.last);
        out.put(data.text());
        out.endLine();
    } while (static_cast<int64_t>(p) <= src.last && p < size);
    return out.take();
}

}  // namespace

std::string FormatHexImage(const std::vector<uint8_t>& buffer, int64_t last, FileType type) {
    if (buffer.empty()) return {};
    Source src{buffer, std::min<int64_t>(last, static_cast<int64_t>(buffer.size()) - 1)};
    switch (type) {
        case FileType::IntelHex:
            return intelText(src);
        case FileType::MotorolaHex:
            return motorolaText(src);
        case FileType::TektronixHex:
            return tektronixText(src);
        case FileType::AsciiHex:
            return asciiHexText(src);
        case FileType::Binary:
        case FileType::Unknown:
            return {};
    }
    return {};
}

SaveOutcome SaveHexFile(const Image& image, platform::Window& window, const std::filesystem::path& file,
                        FileOptions options) {
    FileReport report(window, options.variant);
    SaveOutcome outcome;
    // A type without a writer is refused before the file is touched: nothing would be written.
    if (!IsTextFormat(options.type)) {
        outcome.error = "Error... File was Not Saved... " + file.string() +
                        ": this file type has no writer; the file was not touched";
        report.failure(outcome.error);
        return outcome;
    }
    report.status(SavingHexText);

    const int64_t last = SaveLastOffset(image, options.variant);
    std::string text = FormatHexImage(image.Buffer, last, options.type);
    AtomicWriteResult written = WriteFileAtomically(file, text, ImageSaveWrite);
    if (!written.ok) {
        outcome.error = "Error... File was Not Saved... " + written.error;
        report.failure(outcome.error);
        return outcome;
    }
    outcome.saved = true;
    outcome.bytesWritten = text.size();
    report.status(HexSavedText);
    if (last > static_cast<int64_t>(image.size()) - 1)
        report.problem("Saving " + file.string() +
                       ": the device range ends past the buffer; the file holds the buffer up to its end.");
    return outcome;
}

}  // namespace image
