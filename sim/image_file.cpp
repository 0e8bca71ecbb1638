#include "sim/image_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace sim {

std::optional<std::string> loadImage(const std::string& path, std::span<uint8_t> into, bool* found) {
    *found = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "--sim-image: cannot read " + path + ": " + ec.message();
    if (size != into.size())
        return "--sim-image: " + path + " holds " + std::to_string(size) + " bytes, the part " +
               std::to_string(into.size());
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(into.data()), std::streamsize(into.size())))
        return "--sim-image: cannot read " + path;
    *found = true;
    return std::nullopt;
}

std::optional<std::string> saveImage(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) || !out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return "cannot write " + temp;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return "cannot replace " + path + ": " + ec.message();
    }
    return std::nullopt;
}

}  // namespace sim
