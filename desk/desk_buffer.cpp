// The buffer side of the window: the address window's entry box, fill, checksum, the file type,
// load and save, and the page editor.

#include <QFileInfo>

#include "desk/desk.h"
#include "engine/buffer_commands.h"
#include "engine/command_frame.h"
#include "image/address_window.h"
#include "image/checksum.h"
#include "image/detect_format.h"
#include "image/entry.h"
#include "image/file_report.h"
#include "image/image_files.h"

namespace desk {

namespace {

// The entry box's place over the button of each entry code: the six window buttons from 320
// down, the test panel's values over theirs.
int EntryTop(EntryCode code) {
    switch (code) {
        case EntryCode::BufferStart:
            return 320;
        case EntryCode::DeviceStart:
            return 340;
        case EntryCode::DeviceEnd:
            return 360;
        case EntryCode::HexFileStart:
            return 380;
        case EntryCode::HexFileEnd:
            return 400;
        case EntryCode::HexOffset:
            return 420;
        case EntryCode::ProgramPass:
            return 280;
        case EntryCode::ProgramPulse:
            return 300;
        case EntryCode::PortDelay:
            return 320;
        case EntryCode::Lpt4Address:
            return 260;
    }
    return 320;
}

}  // namespace

void Desk::showEntryBox(EntryCode code) {
    // The box lies over its button; the large layout scales it with the rest of the window.
    entryCode_ = code;
    form_->setDesignTop(form_->Edit_Add, EntryTop(code));
    form_->Edit_Add->clear();
    form_->Edit_Add->show();
    form_->Edit_Add->raise();
    form_->Edit_Add->setFocus();
}

void Desk::AddressButtonClick(EntryCode code) {
    engine::BeginCommand(*session_);
    // The clicked button stays usable while its value is typed.
    QPushButton* clicked = code == EntryCode::BufferStart    ? form_->Start_Buf_Add
                           : code == EntryCode::DeviceStart  ? form_->Start_Add
                           : code == EntryCode::DeviceEnd    ? form_->End_Add
                           : code == EntryCode::HexFileStart ? form_->Start_Hex
                           : code == EntryCode::HexFileEnd   ? form_->End_Hex
                                                             : form_->Offset;
    clicked->setEnabled(true);
    showEntryBox(code);
}

void Desk::Edit_AddEnter() {
    form_->Edit_Add->hide();
    const std::string text = form_->Edit_Add->text().toStdString();
    auto& s = *session_;
    const EntryCode code = entryCode_;
    if (IsWindowEntry(code)) {
        engine::EnterWindowValue(s, WindowEntryOf(code), text);
        return;
    }
    if (text.empty()) return;
    // The test panel's values: LPT4 in hex, the rest in decimal (16 bits, kept modulo 65536).
    std::optional<uint64_t> value;
    if (code == EntryCode::Lpt4Address) {
        value = image::ReadHex64(text).value;
    } else if (const auto number = WholeNumber(text); number && *number >= 0) {
        value = static_cast<uint64_t>(*number);
    }
    if (!value) {
        window_->message(image::ConversionError(text), std::nullopt);
        return;
    }
    const auto v16 = static_cast<uint16_t>(*value);
    switch (code) {
        case EntryCode::ProgramPass:
            s.options.ProgramPass = v16;
            break;
        case EntryCode::ProgramPulse:
            s.link.ProgramPulse = v16;
            s.link.DelayUnit = v16;
            break;
        case EntryCode::PortDelay:
            s.link.PortDelay = v16;
            break;
        case EntryCode::Lpt4Address:
            s.link.Lpt4Address = v16;
            break;
        default:
            break;  // the window entries were handled above
    }
    showTestCaptions();
}

void Desk::Chk_Sum_ButClick() { engine::ShowChecksum(*session_); }

void Desk::FillClick() {
    engine::BeginCommand(*session_);
    form_->FillBox->clearSelection();
    form_->FillBox->show();
    form_->FillBox->raise();
}

void Desk::FillBoxClick(int item) {
    switch (item) {
        case 0:
            engine::FillAndShow(*session_, 0x00);
            break;
        case 1:
            engine::FillAndShow(*session_, 0xFF);
            break;
        case 2:
            form_->Fill_Edit->clear();
            form_->Fill_Edit->show();
            form_->Fill_Edit->raise();
            form_->Fill_Edit->setFocus();
            break;
        default:
            engine::EndCommand(*session_);
            break;
    }
}

void Desk::Fill_EditEnter() { engine::EnterFillValue(*session_, form_->Fill_Edit->text().toStdString()); }

void Desk::showFileType() {
    const auto type = image::FileTypeFromDeskCode(fileType_);
    const int row = image::DeskCodeOf(type);
    const auto caption =
        row >= 0 ? image::FileTypeTable[static_cast<size_t>(row)].caption : std::string_view{};
    if (!caption.empty()) form_->File_But->setText(FromView(caption));
}

void Desk::File_ButClick() {
    engine::BeginCommand(*session_);
    form_->File_Type->setCurrentRow(fileType_);
    form_->File_Type->show();
    form_->File_Type->raise();
}

void Desk::File_TypeClick(int row) {
    fileType_ = row;
    showFileType();
    engine::EndCommand(*session_);
}

namespace {

qtkit::FileDialogRequest DialogRequest(int fileType, const QString& directory, const QString& fileName,
                                       QStringList recent = {}) {
    const auto type = image::FileTypeFromDeskCode(fileType);
    const bool binary = type == image::FileType::Binary;
    return qtkit::FileDialogRequest{directory, fileName,
                                    binary ? QStringLiteral("Bin") : QStringLiteral("Hex"), binary ? 1 : 2,
                                    std::move(recent)};
}

// The files before `next` once it becomes the last file: `last` first, then the earlier ones.
std::vector<std::string> EarlierAfter(const QString& next, const QString& last,
                                      std::vector<std::string> earlier) {
    if (next == last) return earlier;
    earlier.insert(earlier.begin(), last.toStdString());
    auto recent = RecentFiles(next.toStdString(), earlier);
    return {recent.begin() + 1, recent.end()};
}

}  // namespace

QStringList Desk::recentFiles() const {
    QStringList offered;
    for (const auto& name : RecentFiles(lastFile_.toStdString(), earlierFiles_)) {
        const QString file = QString::fromStdString(name);
        if (KeepableFileName(name) && QFileInfo(file).isFile()) offered << file;
    }
    return offered;
}

void Desk::loadFile(const QString& name) {
    auto& s = *session_;
    const image::FileOptions options{image::FileVariant::Desk, image::FileTypeFromDeskCode(fileType_)};
    form_->Progress->begin(false);
    const auto outcome = image::LoadImageFile(s.image, *window_, name.toStdString(), options);
    form_->Progress->end(outcome.loaded());
    if (outcome.opened) engine::ShowChecksum(s);
    // A load that stopped short or stored nothing (a bad record, a file that is not there) is a
    // failure; marked after the checksum's own frame, so the command's end shows it.
    if (!outcome.loaded()) s.link.FailureMarker = 1;
    if (outcome.loaded()) form_->StaticText4->setText(FromView(image::LastFileLoadedPrefix) + name);
}

void Desk::Load_ButClick() {
    engine::BeginCommand(*session_);
    const QString name =
        dialogs_.openFile(form_.get(), DialogRequest(fileType_, dialogDirectory_, lastFile_, recentFiles()));
    if (!name.isEmpty()) {
        earlierFiles_ = EarlierAfter(name, lastFile_, std::move(earlierFiles_));
        lastFile_ = name;
        dialogDirectory_ = QFileInfo(name).absolutePath();
        offerContentFileType(name);
        loadFile(name);
    }
    engine::EndCommand(*session_);
}

void Desk::offerContentFileType(const QString& name) {
    // The same reading of a file's kind as a dropped file gets. A file that cannot be read, or is
    // text of no format, is left to the chosen type's loader, which says what it finds.
    const auto detection = image::DetectFileFormat(name.toStdString());
    const auto chosen = image::FileTypeFromDeskCode(fileType_);
    if (!detection.type || *detection.type == chosen || chosen == image::FileType::Unknown) return;
    const int found = image::DeskCodeOf(*detection.type);
    const auto caption = [](int code) {
        return FromView(image::FileTypeTable[static_cast<size_t>(code)].caption);
    };
    const QString question = QFileInfo(name).fileName() + " holds " + caption(found) +
                             " content, but the file " + "type is " + caption(fileType_) + ". Load it as " +
                             caption(found) + " ? (No loads it as " + caption(fileType_) + ")";
    if (!window_->confirm(question.toStdString(), std::nullopt)) return;
    fileType_ = found;
    showFileType();
}

void Desk::Save_ButClick() {
    const QString name =
        dialogs_.saveFile(form_.get(), DialogRequest(fileType_, dialogDirectory_, QString()));
    if (!name.isEmpty()) {
        dialogDirectory_ = QFileInfo(name).absolutePath();
        const image::FileOptions options{image::FileVariant::Desk, image::FileTypeFromDeskCode(fileType_)};
        // A failed save has shown its own box; the bar says whether it was written.
        form_->Progress->begin(true);
        const auto outcome = image::SaveImageFile(session_->image, *window_, name.toStdString(), options);
        form_->Progress->end(outcome.saved);
    }
    engine::EndCommand(*session_);
}

void Desk::FileDropped(const QString& name) {
    Edit_1Exit();  // an open page would show the bytes from before the load
    engine::BeginCommand(*session_);
    // The format is the content's, whatever type the file button shows: the button follows it,
    // so that the next start loads the file again the same way.
    const auto detection = image::DetectFileFormat(name.toStdString());
    if (detection.type) {
        fileType_ = image::DeskCodeOf(*detection.type);
        showFileType();
        earlierFiles_ = EarlierAfter(name, lastFile_, std::move(earlierFiles_));
        lastFile_ = name;
        dialogDirectory_ = QFileInfo(name).absolutePath();
        loadFile(name);
    } else {
        image::FileReport(*window_, image::FileVariant::Desk).notLoaded(detection.error, true);
        session_->link.FailureMarker = 1;
    }
    engine::EndCommand(*session_);
}

void Desk::EditClick() {
    form_->Memo1->hide();
    engine::EndCommand(*session_);
    auto& s = *session_;
    editor_.open(image::EditorImageEnd(s.image, s.device.ProgIdTag == 1, s.device.IdTop));
    form_->Edit_1->show();
    form_->Edit_1->raise();
    form_->Edit_Info->show();
    form_->Edit_Info->raise();
    form_->Edit_1->showPage();
    form_->Edit_1->setFocus();
    form_->Edit_Info->setText(FromView(editor_.info()));
}

void Desk::closeEditorQuietly() {
    // The checksum without a command frame: the frame would disable the very button whose
    // click is closing the editor, and that click must still reach its handler.
    auto& s = *session_;
    window_->setCaption(platform::Control::ChecksumButton,
                        image::ChecksumCaption(image::WindowChecksum(s.image)));
    // Only a typed byte makes the buffer the user's: looking at an empty buffer and closing
    // the editor must still leave Program Device asking before it writes the fill.
    if (editor_.changed()) s.image.BufferLoaded = 1;
}

void Desk::Edit_1Exit() {
    if (!form_->Edit_1->isVisible()) return;
    form_->Edit_1->hide();
    form_->Edit_Info->hide();
    form_->Chg_Edit_Add->hide();
    closeEditorQuietly();
}

void Desk::Edit_InfoClick() {
    form_->Chg_Edit_Add->clear();
    form_->Chg_Edit_Add->show();
    form_->Chg_Edit_Add->raise();
    form_->Chg_Edit_Add->setFocus();
}

void Desk::Chg_Edit_AddEnter() {
    const std::string text = form_->Chg_Edit_Add->text().toStdString();
    form_->Edit_1->setFocus();
    form_->Chg_Edit_Add->hide();
    if (!text.empty()) {
        const auto entry = image::ReadHex64(text);
        if (entry.value) {
            editor_.jumpTo(*entry.value);
            form_->Edit_1->showPage();
            form_->Edit_Info->setText(FromView(editor_.info()));
        }
    }
}

void Desk::Chg_Edit_AddExit() { form_->Chg_Edit_Add->hide(); }

}  // namespace desk
