#include "image/hex_save.h"

#include <algorithm>

#include "image/atomic_file.h"
#include "image/binary_file.h"
#include "image/file_report.h"

namespace image {
namespace {

constexpr char Digits[] = "0123456789ABCDEF";
constexpr uint32_t RecordBytes = 16;
constexpr uint32_t SegmentReach = 0x100000;  // the first offset a segment record cannot address

class TextOut {
public:
    explicit TextOut(size_t expected) { text_.reserve(expected); }
    void put(std::string_view s) { text_.append(s); }
    void hex2(uint32_t v) {
        char c[2] = {Digits[(v >> 4) & 0xF], Digits[v & 0xF]};
        text_.append(c, 2);
    }
    void hex4(uint32_t v) {
        hex2(v >> 8);
        hex2(v);
    }
    void hex6(uint32_t v) {
        hex2(v >> 16);
        hex4(v);
    }
    void endLine() { text_.append("\r\n", 2); }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// The data a record may read: never past the buffer, whatever `last` says.
struct Source {
    const std::vector<uint8_t>& buffer;
    int64_t last;  // the last offset to save, at most buffer.size() - 1
};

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
    TextOut out(static_cast<size_t>(std::max<int64_t>(src.last, 0) / 16 + 2) * 45 + 64);
    const uint32_t size = static_cast<uint32_t>(src.buffer.size());
    uint32_t p = 0;
    bool linear = false;
    intelAddressRecord(out, p, linear);
    do {
        uint32_t start = p;
        uint32_t n = 0;
        char data[2 * RecordBytes];
        uint32_t sum = ((start >> 8) & 0xFF) + (start & 0xFF);
        do {
            uint8_t b = src.buffer[p];
            data[2 * n] = Digits[b >> 4];
            data[2 * n + 1] = Digits[b & 0xF];
            sum += b;
            ++p;
            ++n;
        } while (n < RecordBytes && (p & 0xFFFF) != 0 && p < size);
        out.put(":");
        out.hex2(n);
        out.hex4(start & 0xFFFF);
        out.put("00");
        out.put(std::string_view(data, 2 * n));
        out.hex2((0x100 - ((n + sum) & 0xFF)) & 0xFF);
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
        uint32_t start = p;
        uint32_t sum = (p >> 16) + ((p & 0xFFFF) >> 8) + (p & 0xFF);
        uint32_t n = 0;
        char data[2 * RecordBytes];
        do {
            uint8_t b = src.buffer[p];
            data[2 * n] = Digits[b >> 4];
            data[2 * n + 1] = Digits[b & 0xF];
            sum += b;
            ++p;
            ++n;
        } while (n < RecordBytes && static_cast<int64_t>(p) <= src.last && p < size);
        out.put("S2");
        out.hex2(n + 4);
        out.hex6(start);
        out.put(std::string_view(data, 2 * n));
        out.hex2(~(n + 4 + sum) & 0xFF);
        out.endLine();
    } while (static_cast<int64_t>(p) <= src.last && p < size);
    out.put("S804000000FB");
    out.endLine();
    return out.take();
}

std::string asciiHexText(const Source& src) {
    TextOut out(static_cast<size_t>(std::max<int64_t>(src.last, 0) / 16 + 1) * 34);
    const uint32_t size = static_cast<uint32_t>(src.buffer.size());
    uint32_t p = 0;
    do {
        do {
            out.hex2(src.buffer[p]);
            ++p;
        } while ((p & 0xF) != 0 && static_cast<int64_t>(p) <= src.last && p < size);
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
        case FileType::AsciiHex:
            return asciiHexText(src);
        case FileType::Binary:
        case FileType::TektronixHex:
        case FileType::Unknown:
            return {};
    }
    return {};
}

SaveOutcome SaveHexFile(const Image& image, platform::Window& window, const std::filesystem::path& file,
                        FileOptions options) {
    FileReport report(window, options.variant);
    report.status(SavingHexText);
    SaveOutcome outcome;

    const int64_t last = SaveLastOffset(image, options.variant);
    std::string text = FormatHexImage(image.Buffer, last, options.type);
    AtomicWriteResult written = WriteFileAtomically(file, text);
    if (!written.ok) {
        outcome.error = "Error... File was Not Saved... " + written.error;
        report.failure(outcome.error);
        return outcome;
    }
    outcome.saved = true;
    outcome.bytesWritten = text.size();
    report.status(HexSavedText);

    bool hasWriter = options.type == FileType::IntelHex || options.type == FileType::MotorolaHex ||
                     options.type == FileType::AsciiHex;
    if (!hasWriter)
        report.problem("Saving " + file.string() +
                       ": this file type has no writer, so the file was created empty.");
    else if (last > static_cast<int64_t>(image.size()) - 1)
        report.problem("Saving " + file.string() +
                       ": the device range ends past the buffer; the file holds the buffer up to its end.");
    return outcome;
}

}  // namespace image
