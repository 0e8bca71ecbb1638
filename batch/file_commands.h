#pragma once
// quarnbatch's LOAD and SAVE. Each returns whether it succeeded, for its mark: a LOAD only when
// the file was read to its end with no error and at least one byte stored; a SAVE only when
// the file was written whole. A type digit that names no format is refused before any file is touched (a
// save would otherwise replace the file with nothing), and so is a name the served folder does
// not permit. Every refusal and error reaches the log and standard error.

#include "batch/command_file.h"
#include "batch/host.h"
#include "batch/served_folder.h"
#include "engine/session.h"

namespace batch {

bool LoadCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command);
bool SaveCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command);

inline constexpr const char* NotSavedText = "Error... File was Not Saved...";

}  // namespace batch
