/*
 * Opens a file for reading only when it is a regular file, leaving either an open stdio stream
 * with its size or an error text; refused_ marks a file of the wrong kind apart from one that
 * could not be opened.
 */
#include "image/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace image {
namespace {

// What a file is when it is not a regular file, for the message.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "a special file";
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) { open(path); }

void InputFile::open(const std::filesystem::path& path) {
    auto refuse = [&](mode_t mode) {
        refused_ = true;
        error_ = path.string() + ": is " + kindOf(mode) + ", not a regular file";
    };
    auto fail = [&](int error) { error_ = path.string() + ": " + std::strerror(error); };

    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return fail(errno);
    if (!S_ISREG(before.st_mode)) return refuse(before.st_mode);

    // O_NONBLOCK keeps the open from waiting if the path became a FIFO after the stat; the fstat
    // below checks the file actually opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return refuse(opened.st_mode);
    }
    // Reads of a regular file block as usual; clear the flag for tidiness.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // From here the stream owns fd, and the destructor closes both through fclose.
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    // A size of zero or below is kept as 0.
    size_ = opened.st_size > 0 ? static_cast<uint64_t>(opened.st_size) : 0;
}

InputFile::~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

}  // namespace image
