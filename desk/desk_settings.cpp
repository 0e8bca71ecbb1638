// Start-up, the settings file, Reset Defaults, help, button size, split mode, the Vpp button
// and the hidden test panel.

#include <QFile>
#include <QTextStream>
#include <QTimer>

#include "catalogue/select_device.h"
#include "desk/desk.h"
#include "engine/command_frame.h"
#include "engine/voltage.h"
#include "image/quit_codes.h"
#include "link/link.h"
#include "qtkit/screen_fit.h"
#include "qtkit/simulator_banner.h"

namespace desk {

namespace {

QString Hex4(unsigned value) {
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

void Desk::start() {
    if (started_) return;
    started_ = true;
    auto& s = *session_;
    window_->processMessages();
    form_->showCommandRows(1);
    s.link.ProgrammerFound = qlink::NotFound;
    s.image.BufferLoaded = 0;
    engine::BeginCommand(s);
    s.link.Lpt4Address = 0x278;
    // Whatever lies in the settings file's place, the start goes on: with the built-in values
    // where the file cannot be used, and the user told why.
    const SettingsFile settings = ReadSettingsFile(settingsPath());
    if (!settings.problem.empty())
        window_->message(settings.problem + ": the built-in settings are used.", std::nullopt);
    if (settings.lines) applySettings(*settings.lines);
    findProgrammer();
    for (auto note = restoredNotes_.rbegin(); note != restoredNotes_.rend(); ++note)
        window_->addLog(*note, platform::LogEnd::Top);
    if (!restoredNotes_.empty()) form_->Memo1->show();
    // The first line of the log says that no real chip is touched.
    if (!config_.simulatorNotice.empty()) window_->addLog(config_.simulatorNotice, platform::LogEnd::Top);
    engine::ApplyVpp(s);
    engine::EndCommand(s);
    if (s.device.DeviceCaption == "No Device") {
        form_->Device_Box2->show();
        form_->Device_Box2->raise();
    }
    // Started from the menu on a machine whose programmer is not there (or has no port): the
    // simulator is one answer away, and No leaves the window as the search left it.
    if (!config_.simulated && s.link.ProgrammerFound == qlink::NotFound && config_.startSimulator &&
        dialogs_.confirm(form_.get(), QString::fromLatin1(qtkit::OfferSimulatorText), std::nullopt))
        config_.startSimulator();
}

void Desk::applySettings(const SettingsLines& lines) {
    auto& s = *session_;
    auto& im = s.image;
    SettingsValues current;
    current.ProgramPulse = 0;
    current.ProgramPass = s.options.ProgramPass;
    current.PortDelay = 0;
    std::vector<int> rejected;
    const SettingsValues v = ReadSettings(lines, current, &rejected);
    if (!rejected.empty()) window_->message(RejectedLinesText(settingsPath(), rejected), std::nullopt);

    // Both byte-order buttons cleared, then the saved one checked.
    form_->Lo_Hi->setAutoExclusive(false);
    form_->Hi_Lo->setAutoExclusive(false);
    form_->Lo_Hi->setChecked(false);
    form_->Hi_Lo->setChecked(false);
    form_->Lo_Hi->setAutoExclusive(true);
    form_->Hi_Lo->setAutoExclusive(true);

    s.link.ProgramPulse = static_cast<uint16_t>(v.ProgramPulse);
    s.options.ProgramPass = static_cast<uint16_t>(v.ProgramPass);
    s.link.PortDelay = static_cast<uint16_t>(v.PortDelay);
    s.device.DeviceNumber = static_cast<int>(v.DeviceNumber);
    s.engine.ByteOrder = v.ByteOrder == 0 ? 0 : 1;
    (v.ByteOrder == 0 ? form_->Lo_Hi : form_->Hi_Lo)->setChecked(true);
    // The part comes back as the user chose it before: its notes (the adapter picture's empty
    // box, a note about the part, "No Device Was Selected." for none) are not held up in boxes
    // over a window that is not yet in its place, with the search still to come; the log says
    // them once the start-up is done.
    window_->takeMessage = [this](std::string_view text, std::optional<platform::BoxPlace> at) {
        if (at == platform::BoxPlace::AdapterPicture)
            restoredNotes_.push_back("The " + session_->device.DeviceCaption + " goes in the " +
                                     (form_->BriskPicture->isHidden() ? "Tallow" : "Brisk") +
                                     " adapter: choose it with the Device button to see how the adapter is "
                                     "fitted.");
        else
            restoredNotes_.emplace_back(text);
        return true;
    };
    catalogue::SelectDevice(s);
    window_->takeMessage = nullptr;

    fileType_ = static_cast<int>(v.FileType);
    im.SplitMode = static_cast<int>(v.SplitMode);
    s.device.VppCode = static_cast<int>(v.VppCode);
    s.options.AutoVerify = static_cast<int>(v.AutoVerify);
    s.options.SocketTest = static_cast<int>(v.SocketTest);
    s.options.AutoId = static_cast<int>(v.AutoId);
    im.BufferStart = static_cast<int32_t>(v.BufferStart);
    im.DeviceStart = static_cast<int32_t>(v.DeviceStart);
    im.DeviceEnd = static_cast<int32_t>(v.DeviceEnd);
    im.HexFileStart = static_cast<int32_t>(v.HexFileStart);
    im.HexFileEnd = static_cast<int32_t>(v.HexFileEnd);
    im.HexOffset = static_cast<int32_t>(v.HexOffset);
    s.options.LargeButtons = static_cast<int>(v.LargeButtons);

    if (s.options.LargeButtons != 0) {
        form_->applyScale(LargeScale);
        form_->Scale->setText(QStringLiteral("Small Buttons"));
        form_->showCommandRows(catalogue::CommandPanelRows(s.device));
    }
    // The saved place and size, never smaller than the layout (a damaged or short file would
    // otherwise leave a window too small to use), and whole on a screen (the screens may have
    // changed since).
    qtkit::PlaceOnScreen(*form_,
                         QRect(static_cast<int>(v.Left), static_cast<int>(v.Top), static_cast<int>(v.Width),
                               static_cast<int>(v.Height)),
                         form_->designSize());

    showFileType();
    showSplitCaption();
    showAutoVerifyCaption();
    engine::ShowAddressWindow(s);

    earlierFiles_ = v.EarlierFiles;
    if (!v.LastFile.empty()) {
        lastFile_ = QString::fromStdString(v.LastFile);
        loadFile(lastFile_);
    }
    if (lines.line(24).size() > 3) {
        s.link.Lpt4Address = static_cast<uint16_t>(v.Lpt4Address);
        form_->Chg_Lpt4->setText(QStringLiteral("LPT4=") + Hex4(s.link.Lpt4Address));
    }
    if (v.ListRow2 >= 0 && v.ListRow2 < form_->Device_Box2->count())
        form_->Device_Box2->setCurrentRow(static_cast<int>(v.ListRow2));
}

SettingsValues Desk::currentSettings() const {
    const auto& s = *session_;
    const auto& im = s.image;
    SettingsValues v;
    v.ProgramPulse = s.link.ProgramPulse;
    v.ProgramPass = s.options.ProgramPass;
    v.PortDelay = s.link.PortDelay;
    v.DeviceNumber = s.device.DeviceNumber;
    v.FileType = fileType_;
    v.SplitMode = im.SplitMode;
    v.VppCode = s.device.VppCode;
    v.AutoVerify = s.options.AutoVerify;
    v.SocketTest = s.options.SocketTest;
    v.AutoId = s.options.AutoId;
    v.BufferStart = im.BufferStart;
    v.DeviceStart = im.DeviceStart;
    v.DeviceEnd = im.DeviceEnd;
    v.HexFileStart = im.HexFileStart;
    v.HexFileEnd = im.HexFileEnd;
    v.HexOffset = im.HexOffset;
    v.Width = form_->width();
    v.Height = form_->height();
    v.Top = form_->y();
    v.Left = form_->x();
    v.LargeButtons = s.options.LargeButtons;
    v.ListRow = form_->Device_Box2->currentRow();
    v.LastFile = lastFile_.toStdString();
    v.EarlierFiles = earlierFiles_;
    v.Lpt4Address = s.link.Lpt4Address;
    v.ByteOrder = s.engine.ByteOrder;
    v.ListRow2 = v.ListRow;
    return v;
}

void Desk::DefaultClick() {
    const auto path = settingsPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    const QString question = QStringLiteral("Do you really want to delete ") +
                             QString::fromLatin1(SettingsFileName) +
                             QStringLiteral("\nand Exit this Program ?");
    if (!dialogs_.confirm(form_.get(), question, std::nullopt)) return;
    std::filesystem::remove(path, ec);
    session_->image.QuitRequested = image::QuitSettingsReset;
    settingsDeleted_ = true;  // the exit must not write it again
    QTimer::singleShot(0, form_.get(), &QWidget::close);
}

void Desk::Help_1Click() {
    engine::EndCommand(*session_);
    form_->Memo1->hide();
    QFile file;
    std::vector<std::filesystem::path> places{std::filesystem::path(HelpFileName)};
    places.insert(places.end(), config_.helpPlaces.begin(), config_.helpPlaces.end());
    for (const auto& place : places) {
        file.setFileName(QString::fromStdString(place.string()));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) break;
    }
    if (!file.isOpen()) return;  // no help file: nothing is shown
    form_->Help1->clear();
    form_->Panel6->hide();
    QTextStream in(&file);
    bool any = false;
    while (!in.atEnd()) {
        form_->Help1->appendPlainText(in.readLine());
        any = true;
    }
    if (!any) form_->Help1->appendPlainText(QString());
    form_->Help1->moveCursor(QTextCursor::Start);
    form_->Help1->show();
    form_->Help1->raise();
}

void Desk::ScaleClick() {
    auto& s = *session_;
    s.options.LargeButtons = s.options.LargeButtons == 0 ? 1 : 0;
    form_->applyScale(s.options.LargeButtons ? LargeScale : 1.0);
    form_->Scale->setText(s.options.LargeButtons ? QStringLiteral("Small Buttons")
                                                 : QStringLiteral("Large Buttons"));
    form_->showCommandRows(catalogue::CommandPanelRows(s.device));
}

void Desk::showSplitCaption() {
    static const char* const Captions[] = {"Byte Program", "Word Even/High", "Word Odd/Low"};
    const int mode = session_->image.SplitMode;
    if (mode >= 0 && mode <= 2) form_->Prg_Type_But->setText(QString::fromLatin1(Captions[mode]));
}

void Desk::Prg_Type_ButClick() {
    engine::BeginCommand(*session_);
    form_->Prg_Type->setCurrentRow(session_->image.SplitMode);
    form_->Prg_Type->show();
    form_->Prg_Type->raise();
}

void Desk::Prg_TypeClick(int row) {
    engine::BeginCommand(*session_);
    session_->image.SplitMode = row;
    form_->Prg_Type->hide();
    showSplitCaption();
    engine::EndCommand(*session_);
}

void Desk::Vpp_ButClick() {
    previousVppCode_ = session_->device.VppCode;
    engine::CycleVpp(*session_);
}

void Desk::showTestCaptions() {
    const auto& s = *session_;
    form_->Chg_Lpt4->setText(QStringLiteral("LPT4=") + Hex4(s.link.Lpt4Address));
    form_->Chg_Pass->setText(QStringLiteral("Program Pass=%1").arg(s.options.ProgramPass));
    form_->Chg_Pulse->setText(QStringLiteral("Program Pulse=%1").arg(s.link.ProgramPulse));
    form_->Chg_Delay->setText(QStringLiteral("Port Delay=%1").arg(s.link.PortDelay));
    form_->BkWds_Test->setText(s.options.SocketTest != 0 ? QStringLiteral("BackWards Test=On")
                                                         : QStringLiteral("BackWards Test=Off"));
    form_->Auto_ID->setText(s.options.AutoId != 0 ? QStringLiteral("Auto ID = On")
                                                  : QStringLiteral("Auto ID = Off"));
}

void Desk::Vpp_ButKeyPress(char key) {
    if (key != TestPanelKey && key != TestPanelKey - 'A' + 'a') return;
    engine::BeginCommand(*session_);
    testStep_ = 4;
    panelVppCode_ = session_->device.VppCode;
    form_->Vpp_Test->show();
    form_->Vpp_Test->raise();
    form_->Test->show();
    form_->Test->raise();
    form_->Panel6->hide();
    showTestCaptions();
}

void Desk::TestValueClick(EntryCode code) { showEntryBox(code); }

void Desk::Test_VppClick() {
    testStep_ = engine::NextTestVppStep(testStep_);
    form_->Test_Vpp->setText(FromView(engine::ApplyTestVpp(*session_, testStep_)));
}

void Desk::BkWds_TestClick() {
    auto& tag = session_->options.SocketTest;
    tag = tag == 1 ? 0 : 1;
    showTestCaptions();
}

void Desk::Auto_IDClick() {
    auto& tag = session_->options.AutoId;
    tag = tag == 1 ? 0 : 1;
    showTestCaptions();
}

void Desk::Quit_TestClick() {
    form_->Vpp_Test->hide();
    form_->Test->hide();
    form_->Edit_Add->hide();
    form_->Panel6->show();
    // The voltage of the device as it was when the panel opened; the test only changed latches.
    session_->device.VppCode = panelVppCode_;
    engine::ApplyVpp(*session_);
    engine::EndCommand(*session_);
}

}  // namespace desk
