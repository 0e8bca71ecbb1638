#pragma once
// quarnbatch's own state beside the shared Session: the status marks of the last command file,
// what the DEVICE lines selected, and a stop in progress.

#include <array>
#include <cstddef>

namespace batch {

// The commands that have a status mark.
enum class MarkKind { Program, Erase, Blank, Verify, Move, Load, Save };
inline constexpr size_t MarkKinds = 7;

struct BatchState {
    // The status marks, 0 or 1 (Dev_Program lives in Session::options.DevProgram). All are set
    // back to 0 when a command file has been read. A mark is 1 only when every command of its
    // kind in the file succeeded: a second SAVE that fails takes back the first one's 1.
    int DevErased = 0;
    int DevBlank = 0;
    int DevVerified = 0;
    int DevMoved = 0;
    int BufLoaded = 0;
    int BufSaved = 0;
    // Which kinds have failed in the current file.
    std::array<bool, MarkKinds> FailedInFile{};

    // The last DEVICE number had no row in the table: the previous device's parameters are
    // still in place under a FamilyCode equal to that number, so nothing may be written or
    // erased until a device with a row is selected.
    bool DeviceWithoutRow = false;
    // A DEVICE line has run in this program's life. Until then the start-up default (number 1,
    // the 2716 at 25 V) is in place, whatever the socket holds: nothing may be written or
    // erased with a voltage nobody chose.
    bool DeviceSelected = false;

    // The program is being stopped (a signal, the window's close): the device command in hand
    // ends as failed, whatever its algorithm made of the quit request.
    bool StopRequested = false;
};

}  // namespace batch
