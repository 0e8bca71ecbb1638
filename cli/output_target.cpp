#include "cli/output_target.h"

#include <sys/stat.h>

namespace cli {

std::optional<std::string> OutputTargetProblem(const std::filesystem::path& file) {
    struct stat entry {};
    // A missing file is made; a link is the saves' own to refuse, with its name.
    if (::lstat(file.c_str(), &entry) != 0 || S_ISREG(entry.st_mode) || S_ISLNK(entry.st_mode))
        return std::nullopt;
    return file.string() + " is not a regular file: quarn writes image files only";
}

}  // namespace cli
