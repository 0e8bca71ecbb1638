// Opening and releasing the parallel port, a port that fails under a command, and the process
// priority around timed work.

#include "link/link.h"

namespace qlink {

namespace {

constexpr uint16_t ExtendedControlOffset = 0x402;

uint16_t extendedControl(const Link& link) {
    return static_cast<uint16_t>(link.PortBase + ExtendedControlOffset);
}

// Said in the words of the program's other errors; the system's reason names the device.
constexpr const char* PortFailedText = "Error: the parallel port stopped working, the command was stopped: ";
// The release is the last access of a run: what was written and verified before it stands, and a
// user told "the command was stopped" would think it did not (or, from a failed exit status, write
// a good chip again). So it is a warning, and no command's verdict changes.
constexpr const char* ReleaseFailedText =
    "Warning: the parallel port failed as it was released (the work done before stands): ";

}  // namespace

bool OpenPort(Link& link) {
    auto& port = link.port;
    // No port at this address (the search passed over it, and the open at exit that follows a
    // search without a find lands here): nothing to open, nothing to report.
    if (!port.hasPortAt(link.PortBase)) return false;
    port.setFastMode(false);
    // Put the ECP register into standard (SPP) mode; remember what was there for the release.
    link.SavedExtendedControl = port.in(extendedControl(link));
    port.out(extendedControl(link), 0);
    if (!port.needsAccess()) return true;

    port.setFastMode(true);
    const auto last = static_cast<uint16_t>(link.PortBase + 2);
    if (auto error = port.enable(link.PortBase, last)) {
        link.window.message("Error:" + *error);
        // quarnwire shows the message but carries on as if the port had opened.
        return link.variant == Variant::Wire;
    }
    // A port opened afresh may fail again, and that failure is news.
    link.PortFailureReported = false;
    return true;
}

void ReleasePort(Link& link) {
    // A failed port was released when it failed; nothing of it may be touched again.
    if (link.port.fault()) {
        StopOnPortFailure(link);
        return;
    }
    const bool wire = link.variant == Variant::Wire;
    link.PortReleasing = true;
    PutLatch(link, Latch::Latch3, wire ? 0x00 : 0x10);
    if (!link.port.fault()) {
        const uint32_t repeats = wire ? 1 : 3;
        const platform::PortWrite release[] = {{link.ControlPort, 0x08, repeats},
                                               {link.ControlPort, 0x0C, repeats}};
        link.port.outSequence(release);
        if (link.port.needsAccess())
            link.port.disable(link.PortBase, static_cast<uint16_t>(link.PortBase + 2));
        link.port.setFastMode(false);
        link.port.out(extendedControl(link), link.SavedExtendedControl);
    }
    if (link.port.fault()) StopOnPortFailure(link);
    link.PortReleasing = false;
}

void ClosePort(Link& link) {
    ReleasePort(link);
    link.PortClosed = true;
}

void StopOnPortFailure(Link& link) {
    // Raised at every step the command still tries, so no later reset of the stop code in an
    // algorithm lets it run on against a dead port.
    if (!link.PortReleasing && link.StopCode && *link.StopCode < PortFailureStopCode)
        *link.StopCode = PortFailureStopCode;
    if (link.PortFailureReported) return;
    link.PortFailureReported = true;
    if (!link.PortReleasing) link.FailureMarker = 1;
    link.ProgrammerFound = NotFound;
    if (link.port.needsAccess()) link.port.disable(link.PortBase, static_cast<uint16_t>(link.PortBase + 2));
    link.window.message((link.PortReleasing ? ReleaseFailedText : PortFailedText) +
                        link.port.fault().value_or(std::string("the port was released")));
}

void RaisePriority(Link& link) {
    if (!link.priority.setRealtime()) link.window.message("Error Setting Priority Class...");
}

void LowerPriority(Link& link) {
    if (!link.priority.setNormal()) link.window.message("Error Setting Priority Class...");
}

}  // namespace qlink
