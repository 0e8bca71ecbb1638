#pragma once
// A file quarn is to write must be a regular file or a new one. The image saves write a
// temporary file and rename it over the target; over a device such as /dev/null that rename
// would put a plain file in the device's place (for root), so such a target is refused here
// before the chip is even read.

#include <filesystem>
#include <optional>
#include <string>

namespace cli {

// Why `file` cannot be written, or none.
std::optional<std::string> OutputTargetProblem(const std::filesystem::path& file);

}  // namespace cli
