#pragma once
// One program at a time on a simulated chip image, and on a port reached by direct I/O (which,
// unlike ppdev's claim, nothing else guards). Two programs on one image would each save their own
// idea of the chip over the other's; two on one port would interleave their latch writes.
//
// The lock is an flock on a small file in the user's runtime folder ($XDG_RUNTIME_DIR, else
// /tmp), named after the user and the image's canonical path (or the port): nothing in the
// image's folder, and the kernel drops it however the program ends. The file names the holder,
// so the second program can say who has the image.

#include <optional>
#include <string>

#include "platform/result.h"

namespace app {

class InstanceLock {
public:
    // `what` is the thing held, for messages ("the simulated chip image /x/chip.bin"); `key`
    // the string the lock is named after. A failure naming the holder when another program
    // holds it; a lock that cannot be made at all (no writable runtime folder) is no reason to
    // refuse: it gives an InstanceLock that holds nothing.
    static platform::Result<InstanceLock> Take(const std::string& what, const std::string& key);

    InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace app
