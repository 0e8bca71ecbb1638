// libquarn-fakeport.so: preloaded into one of our programs by quarn-fakeport, it stands in for
// the kernel's parallel-port interface at the C library boundary:
//   - /proc/sys/dev/parport/… is redirected to a small real tree in a temporary folder that
//     lists the simulated port (base-addr), so directory iteration and file reads work as usual;
//   - open of the device node gives a real descriptor (of /dev/null) that the library keeps,
//     and every ioctl on it is answered by FakeParport;
//   - the program's wall clock (CLOCK_REALTIME, which its calibration reads) is the
//     simulator's virtual clock: one tick per register access, plus the time the program
//     sleeps or waits blocked, so a run calibrates and times pulses as on --port sim;
//   - the program's sleeps take no real time: the virtual clock and the program's monotonic
//     clock jump ahead by the time asked for, as the simulator's own clock does, so a run
//     sends the very port accesses of the same run on --port sim;
//   - the main thread's steady clock (CLOCK_MONOTONIC) is the virtual clock too, so timing
//     port accesses against it finds what each is charged; other threads keep the real one.
//     The accesses are charged as the kernel's ppdev costs them (a control read a fifth of the
//     rest, which it answers from its own copy) unless --sim-port says otherwise.
// Without the launcher's environment variable the library passes every call straight through.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "tools/fakeport/fake_parport.h"

namespace {

constexpr const char* ProcRoot = "/proc/sys/dev/parport";

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The C library's own functions, found once.
struct Real {
    int (*open)(const char*, int, ...) = next<int (*)(const char*, int, ...)>("open");
    int (*open64)(const char*, int, ...) = next<int (*)(const char*, int, ...)>("open64");
    int (*openat)(int, const char*, int, ...) = next<int (*)(int, const char*, int, ...)>("openat");
    int (*openat64)(int, const char*, int, ...) = next<int (*)(int, const char*, int, ...)>("openat64");
    FILE* (*fopen)(const char*, const char*) = next<FILE* (*)(const char*, const char*)>("fopen");
    FILE* (*fopen64)(const char*, const char*) = next<FILE* (*)(const char*, const char*)>("fopen64");
    DIR* (*opendir)(const char*) = next<DIR* (*)(const char*)>("opendir");
    int (*close)(int) = next<int (*)(int)>("close");
    int (*ioctl)(int, unsigned long, ...) = next<int (*)(int, unsigned long, ...)>("ioctl");
    int (*clock_gettime)(clockid_t, timespec*) = next<int (*)(clockid_t, timespec*)>("clock_gettime");
    int (*nanosleep)(const timespec*, timespec*) = next<int (*)(const timespec*, timespec*)>("nanosleep");
    int (*clock_nanosleep)(clockid_t, int, const timespec*, timespec*) =
        next<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
    int (*poll)(pollfd*, nfds_t, int) = next<int (*)(pollfd*, nfds_t, int)>("poll");
    int (*ppoll)(pollfd*, nfds_t, const timespec*,
                 const sigset_t*) = next<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
};

Real& real() {
    static Real functions;
    return functions;
}

uint64_t monotonicNs() {
    timespec t{};
    real().clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1'000'000'000 + uint64_t(t.tv_nsec);
}

struct State {
    std::recursive_mutex mutex;  // the simulator's own file writes come back through close()
    std::unique_ptr<fakeport::FakeParport> port;
    std::map<int, fakeport::FakeParport::Handle> handles;
    std::string procTree;                // where /proc/sys/dev/parport is redirected
    int64_t epochSeconds = 0;            // the wall clock's start, on a minute boundary
    std::atomic<uint64_t> skippedNs{0};  // sleeps not taken: added to the monotonic clock
    uint64_t monotonicStartNs = 0;       // the real steady clock at start
    std::thread::id mainThread;
};

// Never destroyed: the program may still call in while static objects are torn down.
State* state = nullptr;

void fail(const std::string& text) {
    const std::string line = "quarn-fakeport: " + text + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(2);
}

std::string makeProcTree(uint16_t base) {
    char pattern[] = "/tmp/quarn-fakeport-XXXXXX";
    if (!::mkdtemp(pattern)) fail(std::string("cannot make the /proc stand-in: ") + std::strerror(errno));
    const std::filesystem::path root = std::filesystem::path(pattern) / "parport";
    const std::filesystem::path port = root / "parport0";
    std::error_code ec;
    std::filesystem::create_directories(port, ec);
    std::ofstream(port / "base-addr") << base << '\t' << base + 0x400 << '\n';
    std::ofstream(port / "modes") << "PCSPP,TRISTATE\n";
    if (ec || !std::filesystem::exists(port / "base-addr"))
        fail("cannot write the /proc stand-in in " + root.string());
    return root.string();
}

void saveAtExit() {
    if (!state) return;
    std::lock_guard lock(state->mutex);
    state->port->save();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(state->procTree).parent_path(), ec);
}

__attribute__((constructor)) void start() {
    const char* text = std::getenv(fakeport::EnvironmentVariable);
    if (!text) return;
    fakeport::Config config;
    if (auto error = fakeport::Decode(text, config)) fail(*error);
    auto* s = new State;
    s->port = std::make_unique<fakeport::FakeParport>(config);
    if (!s->port->error().empty()) fail(s->port->error());
    s->procTree = makeProcTree(config.sim.base);
    timespec now{};
    real().clock_gettime(CLOCK_REALTIME, &now);
    s->epochSeconds = now.tv_sec - now.tv_sec % 60;
    s->monotonicStartNs = monotonicNs();
    s->mainThread = std::this_thread::get_id();
    state = s;
    std::atexit(saveAtExit);
}

// The /proc path redirected into the stand-in tree, or the path itself.
const char* redirect(const char* path, std::string& buffer) {
    if (!state || !path) return path;
    const size_t n = std::strlen(ProcRoot);
    if (std::strncmp(path, ProcRoot, n) != 0 || (path[n] != '\0' && path[n] != '/')) return path;
    buffer = state->procTree + (path + n);
    return buffer.c_str();
}

bool isDevice(const char* path) { return state && path && state->port->config().device == path; }

// open(2) of the device: a descriptor of /dev/null that stands for it.
int openDevice() {
    std::lock_guard lock(state->mutex);
    if (const int error = state->port->open()) {
        errno = error;
        return -1;
    }
    const int fd = real().open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd >= 0) state->handles[fd] = {};
    return fd;
}

bool onMainThread() { return state && std::this_thread::get_id() == state->mainThread; }

void advance(uint64_t ns) {
    std::lock_guard lock(state->mutex);
    state->port->simulator().virtualClock().advanceNs(ns);
}

// A sleep of the main thread: no real time passes; both clocks jump ahead by the time asked for.
int skipSleep(const timespec* request) {
    if (!request || request->tv_sec < 0 || request->tv_nsec < 0 || request->tv_nsec >= 1'000'000'000) {
        errno = EINVAL;
        return -1;
    }
    const uint64_t ns = uint64_t(request->tv_sec) * 1'000'000'000 + uint64_t(request->tv_nsec);
    state->skippedNs += ns;
    advance(ns);
    return 0;
}

// A blocking wait of the main thread (the window's event loop): the real time it took counts
// on the chip's clock, as the window's timed waits do on the simulator's.
template <typename F>
int blocked(bool blocks, F&& call) {
    if (!blocks || !onMainThread()) return call();
    const uint64_t before = monotonicNs();
    const int result = call();
    advance(monotonicNs() - before);
    return result;
}

template <typename Open>
int openPath(Open&& open, const char* path) {
    if (isDevice(path)) return openDevice();
    std::string buffer;
    return open(redirect(path, buffer));
}

bool takesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

// The mode argument of open(2) is passed only when the flags create a file.
#define QUARN_MODE_ARGUMENT(flags, mode) \
    mode_t mode = 0;                     \
    if (takesMode(flags)) {              \
        va_list args;                    \
        va_start(args, flags);           \
        mode = va_arg(args, mode_t);     \
        va_end(args);                    \
    }

extern "C" {

int open(const char* path, int flags, ...) {
    QUARN_MODE_ARGUMENT(flags, mode);
    return openPath([&](const char* p) { return real().open(p, flags, mode); }, path);
}

int open64(const char* path, int flags, ...) {
    QUARN_MODE_ARGUMENT(flags, mode);
    return openPath([&](const char* p) { return real().open64(p, flags, mode); }, path);
}

int openat(int dir, const char* path, int flags, ...) {
    QUARN_MODE_ARGUMENT(flags, mode);
    return openPath([&](const char* p) { return real().openat(dir, p, flags, mode); }, path);
}

int openat64(int dir, const char* path, int flags, ...) {
    QUARN_MODE_ARGUMENT(flags, mode);
    return openPath([&](const char* p) { return real().openat64(dir, p, flags, mode); }, path);
}

// The fortified forms the compiler may call instead.
int __open_2(const char* path, int flags) { return open(path, flags, 0); }
int __open64_2(const char* path, int flags) { return open64(path, flags, 0); }
int __openat_2(int dir, const char* path, int flags) { return openat(dir, path, flags, 0); }
int __openat64_2(int dir, const char* path, int flags) { return openat64(dir, path, flags, 0); }

FILE* fopen(const char* path, const char* mode) {
    std::string buffer;
    return real().fopen(redirect(path, buffer), mode);
}

FILE* fopen64(const char* path, const char* mode) {
    std::string buffer;
    return real().fopen64(redirect(path, buffer), mode);
}

DIR* opendir(const char* path) {
    std::string buffer;
    return real().opendir(redirect(path, buffer));
}

int close(int fd) {
    if (state) {
        std::lock_guard lock(state->mutex);
        if (auto it = state->handles.find(fd); it != state->handles.end()) {
            state->port->close(it->second);
            state->handles.erase(it);
        }
    }
    return real().close(fd);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (state) {
        std::lock_guard lock(state->mutex);
        if (auto it = state->handles.find(fd); it != state->handles.end()) {
            if (const int error = state->port->ioctl(it->second, request, argument)) {
                errno = error;
                return -1;
            }
            return 0;
        }
    }
    return real().ioctl(fd, request, argument);
}

int clock_gettime(clockid_t clock, timespec* time) {
    if (!state || (clock != CLOCK_REALTIME && clock != CLOCK_MONOTONIC))
        return real().clock_gettime(clock, time);
    uint64_t ns = 0;
    int64_t seconds = 0;
    if (clock == CLOCK_MONOTONIC && !onMainThread()) {
        ns = monotonicNs() + state->skippedNs;
    } else if (clock == CLOCK_MONOTONIC) {
        // The main thread drives the port: its steady clock is the chip's, started where the real
        // one stood, so timing port accesses against it sees what each access is charged.
        std::lock_guard lock(state->mutex);
        ns = state->monotonicStartNs + state->port->simulator().virtualClock().nowNs();
    } else {
        std::lock_guard lock(state->mutex);
        ns = state->port->simulator().virtualClock().nowNs();
        seconds = state->epochSeconds;
    }
    time->tv_sec = static_cast<time_t>(seconds + int64_t(ns / 1'000'000'000));
    time->tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return 0;
}

int nanosleep(const timespec* request, timespec* remaining) {
    if (!onMainThread()) return real().nanosleep(request, remaining);
    return skipSleep(request);
}

int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remaining) {
    if (!onMainThread() || (flags & TIMER_ABSTIME) != 0 ||
        (clock != CLOCK_REALTIME && clock != CLOCK_MONOTONIC))
        return real().clock_nanosleep(clock, flags, request, remaining);
    return skipSleep(request) == 0 ? 0 : errno;
}

int poll(pollfd* fds, nfds_t count, int timeout) {
    return blocked(timeout != 0, [&] { return real().poll(fds, count, timeout); });
}

int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    const bool blocks = !timeout || timeout->tv_sec != 0 || timeout->tv_nsec != 0;
    return blocked(blocks, [&] { return real().ppoll(fds, count, timeout, mask); });
}

}  // extern "C"
