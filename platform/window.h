#pragma once
// What the core asks of a window. The three Qt front ends implement it; tests implement it
// with a recorder. No toolkit types here: the core stays plain C++.
//
// The core speaks in the names of the window's own controls (`Control`), so a front end
// maps each to its widget and a recorder keeps the latest caption, visibility and state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class LogEnd { Top, Bottom };

// The boxes that have a place of their own on the screen. The core names the box; the window
// decides where it goes (beside the drawing or control it talks about).
enum class BoxPlace {
    SocketCheck,         // the chip is not in the socket properly
    UnloadedBuffer,      // program a buffer that was never loaded?
    FileReport,          // a file could not be loaded or saved
    NotFound,            // the programmer was not found
    AdapterPicture,      // the empty box beside an adapter's picture
    DeviceNotPresent,    // quarnwire: no 1-Wire part answered
    WireTimerNotSet,     // quarnwire: the clock did not move while the 1-Wire timing was measured
    WiringInstructions,  // quarnwire: the start-up box beside the wiring drawing
};

// The controls whose caption, visibility, enabled state or size the core changes.
enum class Control {
    StatusLine,      // StaticText3: the status line (caption; colour follows the failure marker)
    ProgressButton,  // Quit_Func_But in quarndesk, Add_But in quarnbatch: the address in work
    Log,             // Memo1: the log memo
    VppButton,       // Vpp_But
    DeviceButton,    // Device
    DeviceList,      // Device_Box2
    ChecksumButton,  // Chk_Sum_But
    BufferStartButton,
    DeviceStartButton,
    DeviceEndButton,
    HexStartButton,
    HexEndButton,
    HexOffsetButton,
    AddressPanel,   // Panel6
    CommandPanel,   // Panel7
    EraseButton,    // Erase_But
    ProgIdButton,   // Prog_ID
    ProtectButton,  // Protect
    Flash16Group,   // Flash_x16
    BriskPicture,
    TallowPicture,
    MfgText,  // Mfg
    DevText,  // Dev
};

class Window {
public:
    virtual ~Window() = default;

    // Let the window handle pending events (where a Quit click or a close request lands).
    virtual void processMessages() = 0;
    // A timed wait that keeps the window alive (the window's timer). Closing the window ends it.
    virtual void waitMs(unsigned ms) = 0;

    // Log memo: clear, append at either end.
    virtual void clearLog() = 0;
    virtual void addLog(std::string_view line, LogEnd where) = 0;

    // Information box with one OK button, at the place of `at` when given.
    virtual void message(std::string_view text, std::optional<BoxPlace> at = std::nullopt) = 0;
    // Confirmation box with Yes and No; true for Yes.
    virtual bool confirm(std::string_view text, std::optional<BoxPlace> at = std::nullopt) = 0;

    // Captions, texts, visibility and enabled state of the named controls.
    virtual void setCaption(Control control, std::string_view text) = 0;
    virtual void setVisible(Control /*control*/, bool /*visible*/) {}
    virtual void setEnabled(Control /*control*/, bool /*enabled*/) {}
    // A panel of buttons shows its first `rows` rows (the window decides how tall that is).
    virtual void showRows(Control /*control*/, int /*rows*/) {}
    // Highlights a row of a list control (the device list), without clicking it.
    virtual void selectRow(Control /*control*/, int /*row*/) {}

    // The whole window: disabled during the programmer search; the title names the revision.
    virtual void setWindowEnabled(bool /*enabled*/) {}
    virtual void setTitle(std::string_view /*title*/) {}

    // Command frame hooks for the widget side of BeginCommand and EndCommand (button sets,
    // colours, overlays); the core does the counters, latches and priority itself.
    virtual void commandStarted() {}
    virtual void commandEnded() {}

    // How far a long run has come: `done` of `total` steps (addresses of the command's window,
    // positions of a file load). Called often (every address page); the window keeps it cheap.
    // A front end without a progress bar ignores it.
    virtual void showProgress(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
};

}  // namespace platform
