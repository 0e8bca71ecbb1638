#pragma once
// Files written whole or not at all, for the layers below image/ (the simulated chip's image):
// the bytes go to a new file beside the target, are synced to disk, and are renamed over the
// target; the folder is synced so the rename itself survives a power cut. A failure leaves the
// old file as it was. A symbolic link is followed to its final target, which is replaced, so
// the link stays a link (even one that points at nothing yet).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Replaces the file `path` names with `bytes`. Returns "<path>: <reason>" on failure.
std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

// The file at the end of path's chain of symbolic links (path itself when it is no link);
// relative link targets are taken from the link's folder.
std::string FinalTarget(const std::string& path);

}  // namespace platform
