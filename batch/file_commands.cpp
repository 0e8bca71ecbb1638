/*
 * Carries out LOAD and SAVE lines. Checked tests the line's type digit and file name before any
 * file is touched. The image routines then open the pinned path that the folder check returns, and
 * they report through a ShownNames wrapper around the session window, so every line they write
 * names the file the way the command file did. A failure the routines already logged is copied to
 * standard error through Host::errorOutput, and any other failure gets a line of its own.
 */
#include "batch/file_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image/image_files.h"

namespace batch {

namespace {

// What a LOAD or SAVE line asks for, once its type digit and file name have passed.
struct FileRequest {
    image::FileType type = image::FileType::Unknown;
    FileNameCheck name;
};

// Says the user's name for the file where the file routines say the pinned one it was opened
// by (see ServedFolder): the log and standard error name the file as the command file did.
class ShownNames final : public platform::Window {
public:
    // Full path first. If the folder were replaced first, the whole pinned path could no longer be
    // found as written, and the file's name would come out half rewritten.
    ShownNames(platform::Window& inner, const FileNameCheck& name) : inner_(inner) {
        replace_.emplace_back(name.path.string(), name.shown.string());
        replace_.emplace_back(name.path.parent_path().string(), name.shown.parent_path().string());
    }
    std::string shown(std::string_view text) const {
        std::string out(text);
        for (const auto& [pinned, shown] : replace_) {
            // An identical pair would change nothing, and an empty pinned string would match at
            // every position.
            if (pinned == shown || pinned.empty()) continue;
            // The next search starts after the inserted name, so a shown name that contains the
            // pinned one is not found again and rewritten for ever.
            for (size_t at = out.find(pinned); at != std::string::npos;
                 at = out.find(pinned, at + shown.size()))
                out.replace(at, pinned.size(), shown);
        }
        return out;
    }

    // Only calls that carry text pass through shown(); controls, counts, progress and differences
    // reach the inner window untouched.
    void processMessages() override { inner_.processMessages(); }
    void waitMs(unsigned ms) override { inner_.waitMs(ms); }
    void clearLog() override { inner_.clearLog(); }
    void addLog(std::string_view line, platform::LogEnd where) override { inner_.addLog(shown(line), where); }
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override {
        inner_.message(shown(text), at);
    }
    bool confirm(std::string_view text, std::optional<platform::BoxPlace> at) override {
        return inner_.confirm(shown(text), at);
    }
    void setCaption(platform::Control control, std::string_view text) override {
        inner_.setCaption(control, shown(text));
    }
    void setVisible(platform::Control control, bool visible) override { inner_.setVisible(control, visible); }
    void setEnabled(platform::Control control, bool enabled) override { inner_.setEnabled(control, enabled); }
    void showRows(platform::Control control, int rows) override { inner_.showRows(control, rows); }
    void selectRow(platform::Control control, int row) override { inner_.selectRow(control, row); }
    void setWindowEnabled(bool enabled) override { inner_.setWindowEnabled(enabled); }
    void setTitle(std::string_view title) override { inner_.setTitle(shown(title)); }
    void commandStarted() override { inner_.commandStarted(); }
    void commandEnded() override { inner_.commandEnded(); }
    void showProgress(std::uint64_t done, std::uint64_t total) override { inner_.showProgress(done, total); }
    void status(platform::StatusKind kind, std::string_view text) override {
        inner_.status(kind, shown(text));
    }
    void progress(const platform::Progress& progress) override { inner_.progress(progress); }
    void difference(const platform::Difference& difference) override { inner_.difference(difference); }
    // The outcome is copied so that only its reason is rewritten.
    void outcome(const platform::Outcome& outcome) override {
        platform::Outcome named = outcome;
        named.reason = shown(outcome.reason);
        inner_.outcome(named);
    }
    void warning(std::string_view text, std::optional<platform::BoxPlace> at) override {
        inner_.warning(shown(text), at);
    }

private:
    // A reference: the wrapper must not outlive the window it wraps, which holds for its use
    // inside one LOAD or SAVE.
    platform::Window& inner_;
    std::vector<std::pair<std::string, std::string>> replace_;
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
    // A name cut at FileNameLength would open or overwrite some other file than the one the line
    // named, so it is refused instead.
    if (command.fileNameCut) {
        window.message(refused + "the file name is longer than the " + std::to_string(FileNameLength) +
                       " characters a LOAD or SAVE line can hold; no file was touched");
        return std::nullopt;
    }
    // The check yields both the path to open and the name to show; its refusal text is used as
    // given.
    FileNameCheck name = folder.check(command.fileName, use);
    if (!name.ok()) {
        window.message(refused + name.refusal);
        return std::nullopt;
    }
    return FileRequest{type, std::move(name)};
}

}  // namespace

// std::erase removes every copy, so an option given twice is taken out whole and still reported as
// present.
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
    // From here the loader opens the pinned path, but its log lines name the file as the command
    // file did.
    ShownNames shown(window, request->name);
    const image::LoadOutcome outcome =
        image::LoadImageFile(session.image, shown, request->name.path,
                             {image::FileVariant::Batch, request->type, ignoreChecksums});
    // The loader's own error is already in the log, so it goes to standard error only. A file that
    // never opened gets the not-loaded line there. A file that opened without error but stored
    // nothing is told through message, which reaches both the log and standard error.
    if (outcome.loaded()) return true;
    // The loader has put its own error into the log; standard error gets it too.
    if (!outcome.error.empty())
        host.errorOutput(shown.shown(outcome.error));
    else if (!outcome.opened)
        host.errorOutput(refused + request->name.shown.string());
    else
        window.message(refused + request->name.shown.string() + ": it holds no data, nothing was stored");
    return false;
}

bool SaveCommand(engine::Session& session, Host& host, const ServedFolder& folder, const Command& command) {
    auto& window = session.window();
    const std::string refused = std::string(NotSavedText).append(" ");
    const auto request = Checked(window, folder, command, FileUse::Save, refused);
    if (!request) return false;
    ShownNames shown(window, request->name);
    const image::SaveOutcome outcome = image::SaveImageFile(session.image, shown, request->name.path,
                                                            {image::FileVariant::Batch, request->type});
    // Same split as LoadCommand: the saver's renamed error text, or else the not-saved line with
    // the user's name.
    if (outcome.saved) return true;
    host.errorOutput(!outcome.error.empty() ? shown.shown(outcome.error)
                                            : refused + request->name.shown.string());
    return false;
}

}  // namespace batch
