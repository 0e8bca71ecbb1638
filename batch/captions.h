#pragma once
// The texts of quarnbatch's status and settings boxes. The window shows them as they are; they
// are refreshed after a command file has been read, after every line and after a selection.

#include <string>

#include "batch/batch_state.h"
#include "engine/session.h"

namespace batch {

struct Captions {
    // Status boxes.
    std::string DevProgram;  // "Programmed No" / "Programmed Yes"
    std::string DevErased;
    std::string DevBlank;
    std::string DevVerified;
    std::string DevMoved;
    std::string BufLoaded;
    std::string BufSaved;
    // Settings boxes.
    std::string Device;
    std::string Vpp;
    std::string Pass;      // "Program Pass=1"
    std::string OldPulse;  // "Program Pulse=160"
    std::string Timer;     // "Timer=10"
    std::string ReadHL;    // "Read Lo/Hi" / "Read Hi/Lo"
    std::string BkWds;     // "Backwards Test=On" / "Backwards Test=Off"
    std::string StartBuf;  // "Buffer Start=00000"
    std::string StartAdd;  // "Device Start=00000"
    std::string EndAdd;    // "Device End=07FFF"
};

// Applies the two window clamps (DeviceStart not above DeviceEnd, BufferStart not above
// 0xFFFFF), then returns every caption.
Captions RefreshCaptions(engine::Session& session, const BatchState& state);

}  // namespace batch
