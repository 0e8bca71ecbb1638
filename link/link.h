#pragma once
// The programmer link: the port registers, the latch protocol, the counted waits, opening and
// releasing the port, the safe state, and finding and calibrating the programmer.
// Only this layer touches a PortIo. (The namespace is qlink: POSIX already owns ::link.)

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/port_io.h"
#include "platform/priority.h"
#include "platform/variant.h"
#include "platform/window.h"

namespace qlink {

// Which program drives the link: the latch strobes, the search and the safe state differ.
using Variant = platform::Variant;

// The six latches, named by the control code that addresses them.
enum class Latch : uint8_t {
    Latch1 = 0x01,
    Latch2 = 0x02,
    Latch3 = 0x03,
    Latch9 = 0x09,
    Latch10 = 0x0A,
    Latch11 = 0x0B,
};

// ProgrammerFound values.
inline constexpr int NotFound = 0;
inline constexpr int Probing = 1;  // also "found" in quarnwire
inline constexpr int RevisionII = 2;
inline constexpr int RevisionIIA = 3;

// What a port failure raises the command's stop code to: the Quit button's value, on which every
// device loop of quarndesk, quarnbatch and quarnwire ends.
inline constexpr int32_t PortFailureStopCode = 5;

struct Link {
    Link(platform::PortIo& port, platform::Clock& clock, platform::Window& window,
         platform::Priority& priority, Variant variant)
        : port(port), clock(clock), window(window), priority(priority), variant(variant) {}

    platform::PortIo& port;
    platform::Clock& clock;
    platform::Window& window;
    platform::Priority& priority;
    Variant variant;

    // Port registers.
    uint16_t PortBase = 0x278;
    uint16_t DataPort = 0x278;
    uint16_t StatusPort = 0x279;
    uint16_t ControlPort = 0x27A;
    uint8_t LatchByte = 0;
    uint8_t ReadByte = 0;
    uint8_t SavedExtendedControl = 0;

    // Delay counts (port reads).
    uint16_t DelayUnit = 0;
    uint16_t DelayMultiplier = 1;
    uint16_t PortDelay = 10;
    uint16_t ProgramPulse = 0;

    // Discovery.
    int ProgrammerFound = NotFound;
    uint16_t Lpt4Address = 0x278;
    // The failure marker of the current command: the status line's Tag in quarndesk, the log
    // memo's Tag in quarnbatch. 0 no failure, 1 a failure was marked.
    int FailureMarker = 0;
    // Set once the port has been released for good (the window closed): from then on no latch
    // write, status read or wait touches the port, whatever a command still running tries.
    bool PortClosed = false;
    // The stop code of the command in hand (the image's QuitRequested), so that a port failure
    // stops it as a close does. Set by the session that owns both; null in tests of the link alone.
    int32_t* StopCode = nullptr;
    // The port's failure has been told to the user (once per failure; a new search clears it).
    bool PortFailureReported = false;
    // ReleasePort is at work: the work before it is done and judged, so a failure now fails the
    // release only.
    bool PortReleasing = false;
    // The last search met no parallel port at any of its addresses: the machine has none (or
    // its driver is not loaded), which no power pack mends.
    bool NoPortPresent = false;
};

// A port failure: the command is stopped, the programmer counts as not found (so a new search
// can open the port again), the port is released and the user is told why, once. A failure
// while the port is being released stops nothing and fails nothing: it is told as a warning.
void StopOnPortFailure(Link& link);

// True when no port access may be made: the port was released for good or has failed. Checked
// at every step of the latch protocol, so it is inline and a failure-free check is two loads.
inline bool PortUnusable(Link& link) {
    if (link.PortClosed) return true;
    if (!link.port.fault()) [[likely]]
        return false;
    StopOnPortFailure(link);
    return true;
}

// Latch protocol.
void WriteLatch(Link& link, Latch latch);
// LatchByte := value, then WriteLatch: the "Latch2 := 0x3F" of the device code.
void PutLatch(Link& link, Latch latch, uint32_t value);
void ReadStatusByte(Link& link);
// quarnwire's slot edge, the shortest latch write: DataPort := value, ControlPort := code,
// ControlPort := code OR 4. The latch takes the byte at the third access (the strobe's rising
// edge, which the latches alone look at) and the strobe stays high until the next edge or
// RestControlPort, so a read slot can be sampled within the 15 µs a part holds its 0 even on a
// port of 2 µs an access. LatchByte := value.
void LatchEdge(Link& link, Latch latch, uint8_t value);
// ControlPort := 0, where every latch write leaves it (a line sample needs it there).
void RestControlPort(Link& link);
// quarnwire's line sample: one read of StatusPort, returned as read (0xFF once the port is
// closed). ControlPort must rest at 0, as every latch write leaves it.
uint8_t SampleStatusPort(Link& link);

// Counted waits: reads of ControlPort that the compiler cannot remove.
void WaitDelayUnits(Link& link);
void WaitPortDelay(Link& link);
// A wait of about ms milliseconds that keeps the window alive.
void WaitMs(Link& link, uint32_t ms);
// A plain sleep (no window messages).
void SleepMs(Link& link, uint32_t ms);
// n reads of ControlPort.
void ReadControlPort(Link& link, uint32_t n);

// Opening and releasing the port. OpenPort returns false when the system refused access
// (quarnwire never reports failure).
bool OpenPort(Link& link);
void ReleasePort(Link& link);
// The final release when the program ends: ReleasePort, then no further port access.
void ClosePort(Link& link);

// Discovery, safe state and calibration.
void SetSafeState(Link& link);
void LoopbackTest(Link& link, uint8_t testByte);
void ProbePort(Link& link);
void RevisionTest(Link& link);
// Measures ProgramPulse; false when it gave up (the clock did not move, the port failed), with
// the reason in the log.
bool Calibrate(Link& link);
// The whole search. whenFound runs once the programmer is proven and calibrated (it puts the
// selected programming voltage back), before the log memo is hidden.
void FindProgrammer(Link& link, const std::function<void()>& whenFound = {});

// Real-time and normal priority, with the message the user sees when the system refuses.
void RaisePriority(Link& link);
void LowerPriority(Link& link);

}  // namespace qlink
