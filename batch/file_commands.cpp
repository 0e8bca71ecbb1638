#include "batch/file_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "image/image_files.h"

namespace batch {

namespace {

// What a LOAD or SAVE line asks for, once its type digit and file name have passed.
struct FileRequest {
    image::FileType type = image::FileType::Unknown;
    std::filesystem::path path;
};

// The type digit and the name checked before any file is touched; a refusal goes to the log and
// standard error, after `refused` (the command's not-done text).
std::optional<FileRequest> Checked(platform::Window& window, const ServedFolder& folder,
                                   const Command& command, FileUse use, const std::string& refused) {
    const image::FileType type = image::FileTypeFromBatchNumber(command.value);
    if (type == image::FileType::Unknown) {
        window.message(
            refused + "type " + std::to_string(command.value) +
            " names no file format (1 binary, 2 Intel hex, 3 Motorola, 4 Ascii hex); no file was touched");
        return std::nullopt;
    }
    if (command.fileNameCut) {
        window.message(refused + "the file name is longer than the " + std::to_string(FileNameLength) +
                       " characters a LOAD or SAVE line can hold; no file was touched");
        return std::nullopt;
    }
    FileNameCheck name = folder.check(command.fileName, use);
    if (!name.ok()) {
        window.message(refused + name.refusal);
        return std::nullopt;
    }
    return FileRequest{type, std::move(name.path)};
}

}  // namespace

bool TakeIgnoreChecksums(std::vector<std::string>& args) {
    const auto before = args.size();
    std::erase(args, std::string(IgnoreChecksumsOption));
    return args.size() != before;
}

bool LoadCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command,
                 bool ignoreChecksums) {
    auto& window = session.window();
    const std::string refused = std::string(image::NotLoadedText).append(" ");
    const auto request = Checked(window, folder, command, FileUse::Load, refused);
    if (!request) return false;
    const image::LoadOutcome outcome = image::LoadImageFile(
        session.image, window, request->path, {image::FileVariant::Batch, request->type, ignoreChecksums});
    if (outcome.loaded()) return true;
    // The loader has put its own error into the log; standard error gets it too.
    if (!outcome.error.empty())
        host.errorOutput(outcome.error);
    else if (!outcome.opened)
        host.errorOutput(refused + request->path.string());
    else
        window.message(refused + request->path.string() + ": it holds no data, nothing was stored");
    return false;
}

bool SaveCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command) {
    auto& window = session.window();
    const std::string refused = std::string(NotSavedText).append(" ");
    const auto request = Checked(window, folder, command, FileUse::Save, refused);
    if (!request) return false;
    const image::SaveOutcome outcome = image::SaveImageFile(session.image, window, request->path,
                                                            {image::FileVariant::Batch, request->type});
    if (outcome.saved) return true;
    host.errorOutput(!outcome.error.empty() ? outcome.error : refused + request->path.string());
    return false;
}

}  // namespace batch
