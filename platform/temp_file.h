#pragma once
// The temporary file of a write that is whole or not at all. Its name ends in random letters
// and it is created exclusively (O_EXCL, no link followed), so nobody can guess it beforehand
// and plant a link or a hard link there for the write to go through, and two writers never
// share one. Like mkstemp, but with the usual mode of a new file (0666 less the umask).

#include <string>

namespace platform {

// Creates `prefix` + 12 random letters and digits, relative to `dirFd` (AT_FDCWD: the current
// folder; the prefix may hold a folder part). Returns the descriptor, open for writing, and the
// name in `name`; -1 with `error` (an errno value) when no file could be made.
int CreateTempFile(int dirFd, const std::string& prefix, std::string& name, int& error);

// The prefix of the temporary file beside a target named `fileName`: hidden, and short enough
// for the 255-byte limit of a name whatever the target's length.
std::string TempPrefix(const std::string& fileName);

}  // namespace platform
