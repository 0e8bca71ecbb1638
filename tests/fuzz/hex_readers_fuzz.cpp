// Fuzz target for the text image readers (libFuzzer, or replay_main.cpp without it). The first
// four bytes choose the format, the program variant, the device mask, the hex window, the buffer
// size and the reader's byte bound; the rest is the file. The same text is read from memory and,
// in small chunks, from a file stream, and both must give the same buffer and outcome. Buffers
// are sized exactly, so a store outside one is a heap overflow that AddressSanitizer (and
// _GLIBCXX_ASSERTIONS) stops at once. A load reported complete must have stored a byte.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "image/hex_load.h"

namespace {

class QuietWindow : public platform::Window {
public:
    void processMessages() override {}
    void waitMs(unsigned) override {}
    void clearLog() override {}
    void addLog(std::string_view, platform::LogEnd) override {}
    void message(std::string_view, std::optional<platform::BoxPlace>) override {}
    bool confirm(std::string_view, std::optional<platform::BoxPlace>) override { return true; }
    void setCaption(platform::Control, std::string_view) override {}
};

image::Image makeImage(const uint8_t* head) {
    static constexpr uint32_t Sizes[] = {1, 64, 4096, 0x10000};
    image::Image img(Sizes[head[1] & 3]);
    // Masks from tiny to far past the buffer, negative included.
    static constexpr int32_t Tops[] = {0, 0x3F, 0xFFF, 0xFFFF, 0x3FFFFF, -1, 0x7FFFFFFF, 0x1FFFF};
    img.DeviceTop = Tops[(head[1] >> 2) & 7];
    img.SplitMode = (head[1] >> 5) & 3;
    img.HexOffset = static_cast<int32_t>(static_cast<int8_t>(head[2])) * 0x1001;
    img.HexFileStart = (head[3] & 0x80) ? -0x10000 : 0;
    img.HexFileEnd = (head[3] & 0x40) ? 0x7FFFFFFF : 0x3FFFFF;
    return img;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static constexpr image::FileType Types[] = {image::FileType::IntelHex,     image::FileType::MotorolaHex,
                                                image::FileType::TektronixHex, image::FileType::AsciiHex,
                                                image::FileType::Unknown,      image::FileType::IntelHex};
    image::FileOptions options;
    options.type = Types[data[0] % 6];
    options.variant = (data[0] & 0x80) ? image::FileVariant::Batch : image::FileVariant::Desk;
    // The bound on the text's size: none, or a small one that cuts the text mid-line.
    const uint64_t limit =
        (data[3] & 0x3F) == 0 ? image::TextLineReader::NoByteLimit : (data[3] & 0x3Fu) * 97;
    std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    QuietWindow window;
    image::Image fromMemory = makeImage(data);
    image::TextLineReader memoryReader(text, limit);
    image::LoadOutcome a = image::LoadHexLines(fromMemory, window, memoryReader, "fuzz", options);

    image::Image fromFile = makeImage(data);
    std::FILE* f = ::fmemopen(const_cast<char*>(text.empty() ? "" : text.data()), text.size(), "rb");
    if (f == nullptr) return 0;
    image::TextLineReader fileReader(f, 1024, limit);
    image::LoadOutcome b = image::LoadHexLines(fromFile, window, fileReader, "fuzz", options);
    std::fclose(f);

    if (fromMemory.Buffer != fromFile.Buffer || a.complete != b.complete || a.error != b.error ||
        a.bytesStored != b.bytesStored || a.bytesDropped != b.bytesDropped ||
        memoryReader.overLimit() != fileReader.overLimit())
        std::abort();
    if (a.complete && (a.bytesStored == 0 || !a.error.empty())) std::abort();
    return 0;
}
