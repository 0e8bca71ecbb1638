#pragma once
// What the core asks of a window. The three Qt front ends implement it; tests implement it
// with a recorder. No toolkit types here: the core stays plain C++.
//
// What happened reaches the window as events: a status with its kind, progress with its phase
// and address, each difference found, a command's outcome. Each has a default that shows it as
// the windows always have (a caption, a log line), so a window overrides only what it shows
// otherwise; quarn takes the numbers from them and parses no text. The rest of the interface
// still names the window's own controls (`Control`): a front end maps each to its widget and a
// recorder keeps the latest caption, visibility and state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class LogEnd { Top, Bottom };

// What a status text says of the command in hand.
enum class StatusKind {
    Working,  // a step has begun ("Programming Device from Buffer....")
    Done,     // a step or command ended well
    Failed,   // it failed: the text is the failure's own
    Stopped,  // it was stopped before its end: the text says how far it got
    Notice,   // anything else (a selection, a file loaded, the programmer found)
};

// The step a device command is in while it walks its addresses.
enum class Phase { None, Blank, Read, Compare, Program, Verify, Erase, Load, Save };

// How far a long run has come: `done` of `total` steps of `phase` (addresses of the command's
// window, positions of a file load), with `address` the address in work. A command may run
// more than one pass over its window (program, then verify): `pass` of `passes` counts them, so
// a window can show the whole command as one run.
struct Progress {
    Phase phase = Phase::None;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::int64_t address = 0;
    int pass = 0;
    int passes = 1;
};

// A byte of the chip that is not what it should be.
struct Difference {
    Phase phase = Phase::Verify;           // the blank check or a verify
    std::int64_t address = 0;              // the device address
    std::optional<std::int64_t> position;  // the buffer position, in the word lanes
    std::uint8_t expected = 0;
    std::uint8_t found = 0;
};

// How a command ended, and why: the text of its last status (the failure's own text for a
// failure); for a stop, the address it had reached.
struct Outcome {
    StatusKind kind = StatusKind::Done;  // Done, Failed or Stopped
    std::string reason;
    std::optional<std::int64_t> stoppedAt;
};

// The boxes that have a place of their own on the screen. The core names the box; the window
// decides where it goes (beside the drawing or control it talks about).
enum class BoxPlace {
    SocketCheck,       // the chip is not in the socket properly
    UnloadedBuffer,    // program a buffer that was never loaded?
    FileReport,        // a file could not be loaded or saved
    NotFound,          // the programmer was not found
    AdapterPicture,    // the empty box beside an adapter's picture
    DeviceNotPresent,  // quarnwire: no 1-Wire part answered
    WireTimerNotSet,   // quarnwire: the clock did not move while the 1-Wire timing was measured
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

    // The events. Their defaults show them as every window did before it knew them.
    // A status: the status line's caption.
    virtual void status(StatusKind kind, std::string_view text);
    // The address in work, every address page: the share done on the progress bar (the core
    // keeps the progress control's caption itself).
    virtual void progress(const Progress& progress);
    // A byte that differs: a line at the top of the log ("01A0  EXPECTED-FF FOUND-7E" for the
    // blank check, "00012  EXPECTED-41 FOUND-FF" or "00020 - 0010  EXPECTED-41 FOUND-FF" in the
    // word lanes for a verify).
    virtual void difference(const Difference& difference);
    // The end of a command, before commandEnded(): nothing to show by default (the status line
    // already says it).
    virtual void outcome(const Outcome& /*outcome*/) {}
    // A box that reports a failure (a warning rather than information); by default as message().
    virtual void warning(std::string_view text, std::optional<BoxPlace> at = std::nullopt) {
        message(text, at);
    }
};

// The log line of a difference, as the windows list them.
std::string DifferenceLine(const Difference& difference);

}  // namespace platform
