#pragma once
// quarnbatch's LOAD and SAVE. Each returns whether it succeeded, for its mark: a LOAD only when
// the file was read to its end with no error and at least one byte stored; a SAVE only when
// the file was written whole. A type digit that names no format is refused before any file is touched (a
// save would otherwise replace the file with nothing), and so is a name the served folder does
// not permit. Every refusal and error reaches the log and standard error.

#include <string>
#include <string_view>
#include <vector>

#include "batch/command_file.h"
#include "batch/host.h"
#include "batch/served_folder.h"
#include "engine/session.h"

namespace batch {

// `ignoreChecksums` (the start option --ignore-checksums) loads records whose checksum is wrong,
// with a log line per file that says how many.
bool LoadCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command,
                 bool ignoreChecksums = false);
bool SaveCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command);

inline constexpr const char* NotSavedText = "Error... File was Not Saved...";

// quarnbatch's start option for files written with dummy checksums, and its --help lines.
inline constexpr std::string_view IgnoreChecksumsOption = "--ignore-checksums";
inline constexpr const char* IgnoreChecksumsHelp =
    "  --ignore-checksums       LOAD takes hex records whose checksum is wrong (the log says how\n"
    "                           many for each file); without it such a file is not loaded\n";
// Takes --ignore-checksums out of `args`; true when it was there.
bool TakeIgnoreChecksums(std::vector<std::string>& args);

}  // namespace batch
