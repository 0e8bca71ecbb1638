#pragma once
// What quarnwire's core asks of its window beyond the shared platform::Window: the timer
// label, the second status line, the three button groups of its command frame, the status
// line's colour and the wiring instructions. The Qt window implements it; tests record it.
//
// The shared controls keep their shared names: StatusLine is StaticText3, ProgressButton the
// Quit button, Log is Memo1, AddressPanel is Panel6, ChecksumButton, DeviceButton,
// DeviceStartButton and DeviceEndButton the buttons of the same names.

#include <string>
#include <string_view>

#include "platform/window.h"

namespace wire {

enum class WireText {
    TimerLabel,  // Label1: "Timer=" and the wire timer
    MoveLine,    // StaticText4: the move command's second line and the last file loaded
};

enum class ButtonGroup {
    Quit,            // Quit_Func_But
    DeviceCommands,  // program, verify, move, blank check, compare, status, serial number
    BufferCommands,  // checksum, save, load, device start, file, device end, device, edit, fill
};

enum class StatusColour { Yellow, Lime, Red };

// quarnwire lists a byte that differs as "0010 EXPECTED-FF FOUND-7E".
std::string WireDifferenceLine(const platform::Difference& difference);

class WireView : public platform::Window {
public:
    virtual void setWireText(WireText which, std::string_view text) = 0;
    virtual void setGroupEnabled(ButtonGroup group, bool enabled) = 0;
    virtual void setStatusColour(StatusColour colour) = 0;
    // Pin_Out, the wiring instructions shown at start-up.
    virtual void setWiringVisible(bool visible) = 0;
    // The device type list Device_Type.
    virtual void setTypeListVisible(bool visible) = 0;

    // Blank check and verify add each difference at the end of the log, in the order found.
    void difference(const platform::Difference& d) override {
        addLog(WireDifferenceLine(d), platform::LogEnd::Bottom);
    }
};

}  // namespace wire
