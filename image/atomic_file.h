#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file in the target's folder,
// which is flushed to disk and then renamed over the target; any failure removes the temporary
// file and leaves the previous file as it was. Used by the image saves, the settings file and
// quarnbatch's result file.

#include <filesystem>
#include <string>
#include <string_view>

namespace image {

struct AtomicWriteResult {
    bool ok = false;
    std::string error;  // "<path>: <reason>" when !ok
};

// Replaces `target` with `bytes`. A symbolic link is followed, so the file it names is replaced
// and the link kept. An existing target keeps its permission bits; a new one gets 0666 less the
// umask, like any newly created file.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace image
