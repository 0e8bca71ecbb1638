#pragma once
// A temporary folder per test and small helpers for the image file tests.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "image/image.h"
#include "support/recorder_window.h"

namespace file_fixture {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> serial{0};
        path_ = fs::temp_directory_path() /
                ("quarnel-files-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; i += 4) {
        uint32_t word = gen();
        for (size_t k = 0; k < 4 && i + k < n; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    return bytes;
}

// Lines of a saved text file, line ends removed (every line must end in CR LF).
inline std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at " << start;
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// An image with a device selected that covers the whole buffer and the default hex window.
inline image::Image wholeBufferImage(uint32_t size = image::DeskBufferSize) {
    image::Image img(size);
    img.DeviceTop = static_cast<int32_t>(size - 1);
    img.DeviceEnd = static_cast<int32_t>(size - 1);
    img.HexFileEnd = static_cast<int32_t>(size - 1);
    return img;
}

}  // namespace file_fixture
