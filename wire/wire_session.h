#pragma once
// quarnwire's shared state: the programmer link (in its Wire form), the 16 KiB image, the
// window, and the 1-Wire values its commands work on, under the names the commands use.
//
// CurrentAddress, QuitRequested, DeviceStart (always 0), DeviceEnd and the buffer position
// counter (BufferIndex) live in the Image; the failure mark (the status line's Tag) is the
// link's FailureMarker.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/image.h"
#include "image/quit_codes.h"
#include "link/link.h"
#include "wire/wire_timing.h"
#include "wire/wire_view.h"

namespace wire {

// The device kind: the Tag of the Device button.
inline constexpr int KindDs2502 = 1;  // CRC8 checks, one CRC byte after the address of a read
inline constexpr int KindDs2505 = 2;  // DS2505 and DS2506: CRC-16 checks

// One row of the Device_Type list.
struct DeviceType {
    std::string_view name;
    int kind;
    int32_t deviceEnd;  // last data address
    int32_t bufferTop;  // last buffer offset of the layout: data, status memory, 8 ROM bytes
    uint8_t family;     // the family code its registration number starts with (the datasheet's)
};

inline constexpr std::array<DeviceType, 3> DeviceTypes{{
    {"DS2502", KindDs2502, 0x7F, 0x8F, 0x09},
    {"DS2505", KindDs2505, 0x7FF, 0x947, 0x0B},
    {"DS2506", KindDs2505, 0x1FFF, 0x2207, 0x0F},
}};

// The same parts made as UniqueWare (a customer's own ROM range) answer their own family codes:
// 89 and 91 are DS2502s (DS1982U, DS1981U), 8B a DS2505, 8F a DS2506.
struct UniqueWareCode {
    uint8_t family;
    size_t type;  // the row of DeviceTypes
};
inline constexpr std::array<UniqueWareCode, 4> UniqueWareCodes{{{0x89, 0}, {0x91, 0}, {0x8B, 1}, {0x8F, 2}}};

// The row of DeviceTypes a family code stands for, UniqueWare included; none for another code.
inline std::optional<size_t> TypeOfFamily(uint8_t family) {
    for (size_t i = 0; i < DeviceTypes.size(); ++i)
        if (DeviceTypes[i].family == family) return i;
    for (const UniqueWareCode& code : UniqueWareCodes)
        if (code.family == family) return code.type;
    return std::nullopt;
}

// QuitRequested values beyond the address step's count.
inline constexpr int32_t StopInvalidRead = 2;    // move and read status: a location never read the same twice
inline constexpr int32_t StopProgramFailed = 3;  // 20 failed attempts at one byte
// Added: the part stopped answering the reset that opens a transaction (removed, or the line
// broken). Without this check every later read would see the pulled-up line as FF.
inline constexpr int32_t StopPartLost = 4;
inline constexpr int32_t StopQuit = image::QuitByUser;  // the Quit button

// A part's 64-bit registration number (ROM) as the line carries it: family code first, then
// the 48-bit serial number low byte first, then the CRC8 of the seven.
using RomCode = std::array<uint8_t, 8>;

struct WireState {
    // The part every command addresses by Match ROM; none: Skip ROM, which suits one part alone.
    std::optional<RomCode> Rom;
    // ControlPort reads per millisecond, measured against the clock. 0 = not calibrated.
    int32_t WireTimer = 0;
    // What each kind of access costs, measured with WireTimer; every wait is derived from it.
    PortCosts Costs;
    WireTiming Timing;  // the waits derived from Costs
    bool TimingDerived = false;
    // Set by the calibration when the slots cannot keep their windows on this port: why. Every
    // device command is refused before it touches the part while it is set.
    std::string TimingProblem;
    uint8_t WireBit = 0;   // last line sample: 0x10 high, 0 low
    uint8_t ReadByte = 0;  // the byte ReadWireByte received
    uint32_t SendByte = 0;
    uint8_t MemoryCommand = 0;
    uint16_t DataByte = 0;
    uint16_t CrcAccumulator = 0;
    int DeviceKind = KindDs2502;
    int32_t RetryCount = 0;
    int32_t LastAddress = 0;
    int32_t DevicePresent = 0;
    int32_t BufferTop = 0x8F;
    // The byte the part sent back after the last program pulse; false when no pulse was given.
    uint8_t ReadBackByte = 0xFF;
    bool ReadBackValid = false;
    // Bytes the last program command burnt and read back right, and where it stopped when it
    // stopped part-way (-1: it did not start, or ran to the end).
    int32_t BytesProgrammed = 0;
    int32_t ProgramStoppedAt = -1;
    // Set when a transaction's reset found no presence pulse; cleared by PrepareWire.
    bool PartLost = false;
    // Set when a read of the command never came with a matching CRC; cleared by PrepareWire.
    bool ReadSpoiled = false;
};

struct WireSession {
    WireSession(qlink::Link& link, image::Image& image, WireView& view)
        : link(link), image(image), view(view) {
        image.DeviceStart = 0;
        image.DeviceEnd = DeviceTypes[0].deviceEnd;
        image.DeviceTop = DeviceTypes[0].deviceEnd;
        link.StopCode = &image.QuitRequested;  // a port failure stops the command in hand
    }

    qlink::Link& link;
    image::Image& image;
    WireView& view;
    WireState state;
};

// The first item of the window's part chooser: no ROM chosen, the commands go by Skip ROM.
inline constexpr std::string_view OnlyPartChoice = "Only Part on the Line";

// The status line's text (StaticText3), of `kind`.
inline void ShowStatus(WireSession& s, std::string_view text,
                       platform::StatusKind kind = platform::StatusKind::Notice) {
    s.view.status(kind, text);
}
// A failure: the failure mark set, and the failure's own text on the status line.
inline void ShowFailure(WireSession& s, std::string_view text) {
    s.link.FailureMarker = 1;
    ShowStatus(s, text, platform::StatusKind::Failed);
}

}  // namespace wire
