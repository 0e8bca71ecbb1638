#pragma once
// Opening a user's file for reading without hanging on it.
//
// Only regular files are read. The path is checked with stat before anything is opened (opening
// some devices has effects of its own) and opened with O_NONBLOCK, so a FIFO without a writer
// cannot block the open; fstat on the open file then closes the gap between the two. A FIFO, a
// socket, a device such as /dev/zero or a folder is refused with a message naming it, instead of
// a read that never ends. What is read afterwards is bounded by each reader: binary loads by the
// room in the buffer, text loads by TextFileLimit (hex_load.h).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace image {

class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    explicit operator bool() const { return file_ != nullptr; }
    std::FILE* file() const { return file_; }
    // The file's size when it was opened (0 for the few special files that do not know it).
    uint64_t size() const { return size_; }
    // Why it is not open: "<path>: <reason>".
    const std::string& error() const { return error_; }
    // True when the file exists but is not a regular file; false for an ordinary open failure.
    bool refused() const { return refused_; }

private:
    void open(const std::filesystem::path& path);

    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    std::string error_;
    bool refused_ = false;
};

}  // namespace image
