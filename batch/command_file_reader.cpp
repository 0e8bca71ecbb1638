#include "batch/command_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "batch/command_file.h"

namespace batch {

namespace {

CommandFileRead Refused(const std::filesystem::path& file, const std::string& why) {
    CommandFileRead read;
    read.kind = CommandFileRead::Kind::Refused;
    read.text = file.string() + ": " + why;
    return read;
}

std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a command file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a command file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a command file";
    return "is not a regular file";
}

}  // namespace

CommandFileRead ReadCommandFile(const std::filesystem::path& file) {
    // stat first: opening a device can have effects of its own, and opening a FIFO waits for
    // a writer. A link to a regular file is read like the file.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return Refused(file, std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return Refused(file, NotRegular(st.st_mode));

    // O_NONBLOCK: if it was swapped for a FIFO meanwhile, the open still returns at once.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};  // taken away between the two looks
        return Refused(file, std::strerror(errno));
    }
    CommandFileRead read;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refused(file, NotRegular(st.st_mode));
    }
    read.kind = CommandFileRead::Kind::Read;
    read.stamp = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                  static_cast<int64_t>(st.st_size),
                  static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    read.fresh = nowNs - read.stamp.modifiedNs < FreshWithinNs;
    // One byte more than is kept, to know whether the file went on.
    read.text.resize(MaxCommandFileBytes + 1);
    size_t got = 0;
    while (got < read.text.size()) {
        const ssize_t n = ::read(fd, read.text.data() + got, read.text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int readError = errno;
            ::close(fd);
            return Refused(file, std::strerror(readError));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (static_cast<int64_t>(got) != read.stamp.size && got <= MaxCommandFileBytes) read.fresh = true;
    ::close(fd);
    read.longer = got > MaxCommandFileBytes;
    read.text.resize(read.longer ? MaxCommandFileBytes : got);
    return read;
}

}  // namespace batch
