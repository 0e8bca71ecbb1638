#pragma once
// quarndesk's device commands without their widgets: each runs in the command frame, starts with
// the socket check, and leaves its verdict on the status line. The window's buttons call these.

#include "engine/session.h"

namespace algorithms {

void BlankCheckCommand(engine::Session& session);  // Blank_ChkClick
void VerifyCommand(engine::Session& session);      // Verify_EpromClick
void MoveCommand(engine::Session& session);        // Move_EpromClick
void CompareCommand(engine::Session& session);     // CompareClick
void ProgramCommand(engine::Session& session);     // Program_EpromClick (with Auto Verify)
void EraseCommand(engine::Session& session);       // Erase_ButClick

inline constexpr const char* UnloadedBufferQuestion = "Buffer has Not Been Loaded Continue Anyway ?";

}  // namespace algorithms
