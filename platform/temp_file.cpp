#include "platform/temp_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

namespace platform {

namespace {

constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t RandomLength = 12;
constexpr int Attempts = 100;

void RandomBytes(uint8_t* bytes, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::getrandom(bytes + got, count - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // No entropy source at all (a very old kernel): the exclusive create still keeps
            // the write from following anything planted, only the name is easier to guess.
            uint64_t seed =
                static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<uint64_t>(::getpid()) << 32);
            for (; got < count; ++got) {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                bytes[got] = static_cast<uint8_t>(seed >> 56);
            }
        }
    }
}

}  // namespace

int CreateTempFile(int dirFd, const std::string& prefix, std::string& name, int& error) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        uint8_t random[RandomLength];
        RandomBytes(random, sizeof random);
        name = prefix;
        for (uint8_t byte : random) name += Letters[byte % (sizeof Letters - 1)];
        const int fd =
            ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

// Built by appending: GCC's -O3 sees a false buffer overflow in "." + std::string(...).
std::string TempPrefix(const std::string& fileName) {
    return std::string(1, '.').append(fileName, 0, 200).append(".tmp");
}

}  // namespace platform
