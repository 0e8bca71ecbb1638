#pragma once
// A Session gathers the shared values of one program run: the link, the image, the engine's
// control state and the selected device. The engine, the catalogue and the algorithms are
// functions of a Session&, named as the operations they carry out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/family.h"
#include "image/image.h"
#include "link/link.h"

namespace engine {

// The location that failed a programming run: the byte it should hold and what the chip gave
// back, its data or (for the parts that answer through a status register) the status byte.
struct FailedLocation {
    int32_t address = 0;
    uint8_t expected = 0;
    uint8_t found = 0;
    bool foundIsStatus = false;
};

// Control-latch state and address-cycle images.
struct EngineState {
    int32_t VppLatch2 = 0x3F;
    int32_t VppLatch3 = 0x30;
    int32_t StateLatch11 = 0;
    int32_t StateLatch1 = 0;
    int32_t StateLatch2 = 0;
    int32_t AfterPulseLatch2 = 0;

    int32_t Latch1Image = 0;
    int32_t Latch11Image = 0;
    uint16_t LoadedPage = 0xFFFF;
    uint32_t LoadedBank = 0;  // the address bits above LoadedPage (A16 and up) on the latches
    int ByteOrder = 0;        // x16 parts: 0 Lo/Hi, 1 Hi/Lo

    int32_t CheckPassed = 0;
    // The command in hand was stopped from outside (StopCommand); cleared by BeginCommand.
    bool Stopped = false;
    // Where it stopped, once its first frame has ended (an outer frame of the same command
    // comes after the counters were reset); cleared by BeginCommand.
    std::optional<int32_t> StoppedAt;
    // The last address loaded onto the chip's address lines; BeginCommand sets DeviceStart.
    int32_t AddressInWork = 0;
    // The step in hand and the last status the core showed in this command (BeginCommand
    // clears them), for the progress and the outcome the window is told of.
    platform::Phase Phase = platform::Phase::None;
    platform::StatusKind LastStatusKind = platform::StatusKind::Notice;
    std::string LastStatus;
    // The passes over the window of the command in hand (program, then verify: 2), and which
    // one runs; set by the command that runs more than one.
    int Pass = 0;
    int Passes = 1;
    // Where the programming run in hand failed; cleared when a run starts.
    std::optional<FailedLocation> Failed;
    uint8_t DataByte = 0;
    int32_t PollCount = 0;
    int32_t SectorFill = 0;

    // quarn's write of what changed: Held[a - HeldFrom] says that the chip holds device address
    // a's byte already (read before the write), so the writers leave it alone and count it in
    // SkippedLocations. Empty, as quarndesk and quarnbatch leave it: every location is written.
    std::vector<bool> Held;
    int32_t HeldFrom = 0;
    int64_t SkippedLocations = 0;
};

// The values device selection writes.
struct DeviceState {
    int DeviceNumber = 0;              // Device_Box2's Tag
    Family FamilyCode = Family::None;  // the Device button's Tag
    int VppCode = 0;                   // Vpp_But's Tag
    bool AddressStrobe = false;
    uint8_t BlankValue = 0xFF;
    uint8_t IdTop = 0;
    int SectorSize = 0;
    int EraseTag = 0;    // Erase_But belongs to the device
    int ProgIdTag = 0;   // Prog_ID belongs to the device
    int ProtectTag = 0;  // Protect belongs to the device
    std::string DeviceCaption = "No Device";
    std::string VppCaption;
};

// Switches set in the test panel (quarndesk) or by command-file lines (quarnbatch).
struct Options {
    uint16_t ProgramPass = 1;  // overprogram multiplier
    int SocketTest = 1;        // BkWds_Test's Tag (quarnbatch: BkWds, 3 after a failure)
    int AutoId = 1;            // Auto_ID's Tag
    int AutoVerify = 1;        // Auto_Verify's Tag: verify after programming
    int LargeButtons = 0;      // Scale's Tag
    int DevProgram = 0;        // quarnbatch's Dev_Program mark: the last PROGRAM succeeded
};

// What the last identification read.
struct Identification {
    uint32_t MfgId = 0;
    uint32_t DevId = 0;
    std::string DevName;
    int FoundDevice = 0;
};

struct Session {
    Session(platform::PortIo& port, platform::Clock& clock, platform::Window& window,
            platform::Priority& priority, qlink::Variant variant)
        : link(port, clock, window, priority, variant),
          image(variant == qlink::Variant::Wire ? image::WireBufferSize : image::DeskBufferSize) {
        link.StopCode = &image.QuitRequested;  // a port failure stops the command in hand
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    qlink::Link link;
    image::Image image;
    EngineState engine;
    DeviceState device;
    Options options;
    Identification id;

    platform::Window& window() { return link.window; }
    qlink::Variant variant() const { return link.variant; }
    bool isBatch() const { return link.variant == qlink::Variant::Batch; }
};

}  // namespace engine
