#include "batch/file_commands.h"

#include <string>

#include "image/image_files.h"

namespace batch {

namespace {

std::string UnknownTypeText(int32_t type) {
    return "type " + std::to_string(type) +
           " names no file format (1 binary, 2 Intel hex, 3 Motorola, 4 Ascii hex)";
}

}  // namespace

bool LoadCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command) {
    auto& window = session.window();
    const std::string refused = std::string(image::NotLoadedText) + " ";
    const image::FileType type = image::FileTypeFromBatchNumber(command.value);
    if (type == image::FileType::Unknown) {
        window.message(refused + UnknownTypeText(command.value));
        return false;
    }
    const FileNameCheck name = folder.check(command.fileName, FileUse::Load);
    if (!name.ok()) {
        window.message(refused + name.refusal);
        return false;
    }
    const image::LoadOutcome outcome =
        image::LoadImageFile(session.image, window, name.path, {image::FileVariant::Batch, type});
    if (outcome.opened && outcome.complete && outcome.bytesStored > 0) return true;
    // The loader has put its own error into the log; standard error gets it too.
    if (!outcome.error.empty())
        host.errorOutput(outcome.error);
    else if (!outcome.opened)
        host.errorOutput(refused + name.path.string());
    else
        window.message(refused + name.path.string() + ": it holds no data, nothing was stored");
    return false;
}

bool SaveCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command) {
    auto& window = session.window();
    const std::string refused = std::string(NotSavedText) + " ";
    const image::FileType type = image::FileTypeFromBatchNumber(command.value);
    if (type == image::FileType::Unknown) {
        window.message(refused + UnknownTypeText(command.value) + "; no file was touched");
        return false;
    }
    const FileNameCheck name = folder.check(command.fileName, FileUse::Save);
    if (!name.ok()) {
        window.message(refused + name.refusal);
        return false;
    }
    const image::SaveOutcome outcome =
        image::SaveImageFile(session.image, window, name.path, {image::FileVariant::Batch, type});
    if (outcome.saved) return true;
    host.errorOutput(!outcome.error.empty() ? outcome.error : refused + name.path.string());
    return false;
}

}  // namespace batch
