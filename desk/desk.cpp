#include "desk/desk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "app/simulator_notice.h"
#include "engine/command_frame.h"
#include "image/quit_codes.h"
#include "link/shutdown.h"

namespace desk {

bool OncePriority::report(bool ok) {
    if (ok) return true;
    if (refused_) return true;  // already told this run; the programs go on at normal priority
    refused_ = true;
    return false;
}

Desk::Desk(platform::PortIo& port, platform::Clock& clock, platform::Priority& priority,
           qtkit::UserDialogs& dialogs, DeskConfig config)
    : form_(std::make_unique<Form>()),
      window_(std::make_unique<QtWindow>(*form_, dialogs)),
      priority_(priority),
      session_(std::make_unique<engine::Session>(port, clock, *window_, priority_, qlink::Variant::Desk)),
      dialogs_(dialogs),
      config_(std::move(config)),
      editor_(session_->image),
      handlers_(*form_) {
    workDir_ = config_.workDir;
    if (workDir_.empty()) {
        // A start folder that was deleted meanwhile leaves the settings beside the program's
        // relative place; writing them then fails with a message.
        std::error_code ec;
        workDir_ = std::filesystem::current_path(ec);
        if (ec) workDir_ = ".";
    }
    dialogDirectory_ = QString::fromStdString(workDir_.string());
    window_->basics().setRealWaits(!config_.simulated);
    window_->frameState = [this] { return frameState(); };
    window_->basics().afterMessages = [this] { afterMessages(); };
    if (config_.simulated) {
        form_->setWindowTitle(form_->windowTitle() + app::SimulatedTitleSuffix);
        form_->showSimulatorBanner();
    }
    form_->onCloseRequest = [this] { return closeRequested(); };
    form_->onFirstShow = [this] { QTimer::singleShot(0, this, [this] { run([this] { start(); }); }); };
    form_->Edit_1->setEditor(&editor_);
    form_->canDrop = [this] {
        return !handlers_.busy() && !handlers_.closed() && form_->Load_But->isEnabled();
    };
    form_->onFileDropped = [this](const QString& name) { run([this, name] { FileDropped(name); }); };

    // FormCreate: the values the window starts with.
    auto& s = *session_;
    s.image.SplitMode = 0;
    s.device.DeviceCaption = "No Device";
    s.device.VppCode = 1;
    s.image.HexFileStart = 0;
    s.image.HexFileEnd = 0x3FFFFF;
    s.image.HexOffset = 0;
    s.options.ProgramPass = 1;
    window_->clearLog();
    connectControls();
}

Desk::~Desk() {
    // The form goes first, while everything its signals could reach is still whole.
    form_->Help_1->removeEventFilter(this);
    form_->Vpp_But->removeEventFilter(this);
    form_->onCloseRequest = nullptr;
    form_->onFirstShow = nullptr;
    form_->onFileDropped = nullptr;
    form_.reset();
}

template <class Fn>
void Desk::run(Fn&& handler) {
    handlers_.run(std::forward<Fn>(handler));
    // The program is idle again: what must survive a kill (the simulated chip, the trace) is
    // written now.
    if (!handlers_.busy() && !handlers_.closed() && config_.commandEnded) config_.commandEnded(*window_);
}

void Desk::deviceCommand(void (*command)(engine::Session&)) {
    // The progress bar: a command without steps of its own (an erase) shows that it works.
    form_->Progress->begin(true);
    handlers_.runCommand([this, command] { command(*session_); });
    form_->Progress->end(!session_->engine.Stopped && session_->link.FailureMarker == 0);
}

void Desk::connectControls() {
    Form& f = *form_;
    auto on = [this](QAbstractButton* button, void (Desk::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { run([this, handler] { (this->*handler)(); }); });
    };
    on(f.Program_Eprom, &Desk::Program_EpromClick);
    on(f.Verify_Eprom, &Desk::Verify_EpromClick);
    on(f.Blank_Chk, &Desk::Blank_ChkClick);
    on(f.Move_Eprom, &Desk::Move_EpromClick);
    on(f.Compare, &Desk::CompareClick);
    on(f.Erase_But, &Desk::Erase_ButClick);
    on(f.Prog_ID, &Desk::Prog_IDClick);
    on(f.Protect, &Desk::ProtectClick);
    on(f.Auto_Verify, &Desk::Auto_VerifyClick);
    on(f.Quit_Func_But, &Desk::Quit_Func_ButClick);
    on(f.Chk_Sum_But, &Desk::Chk_Sum_ButClick);
    on(f.Fill, &Desk::FillClick);
    on(f.File_But, &Desk::File_ButClick);
    on(f.Load_But, &Desk::Load_ButClick);
    on(f.Save_But, &Desk::Save_ButClick);
    on(f.Device, &Desk::DeviceClick);
    on(f.Help_1, &Desk::Help_1Click);
    on(f.Scale, &Desk::ScaleClick);
    on(f.Prg_Type_But, &Desk::Prg_Type_ButClick);
    on(f.Vpp_But, &Desk::Vpp_ButClick);
    on(f.Test_Vpp, &Desk::Test_VppClick);
    on(f.BkWds_Test, &Desk::BkWds_TestClick);
    on(f.Auto_ID, &Desk::Auto_IDClick);
    on(f.Default, &Desk::DefaultClick);
    on(f.Quit_Test, &Desk::Quit_TestClick);
    on(f.Edit, &Desk::EditClick);
    on(f.Lo_Hi, &Desk::Flash_x16Click);
    on(f.Hi_Lo, &Desk::Flash_x16Click);

    const std::pair<QPushButton*, EntryCode> windowButtons[] = {
        {f.Start_Buf_Add, EntryCode::BufferStart}, {f.Start_Add, EntryCode::DeviceStart},
        {f.End_Add, EntryCode::DeviceEnd},         {f.Start_Hex, EntryCode::HexFileStart},
        {f.End_Hex, EntryCode::HexFileEnd},        {f.Offset, EntryCode::HexOffset}};
    for (auto [button, code] : windowButtons)
        connect(button, &QPushButton::clicked, this,
                [this, code = code] { run([this, code] { AddressButtonClick(code); }); });
    const std::pair<QPushButton*, EntryCode> testButtons[] = {{f.Chg_Lpt4, EntryCode::Lpt4Address},
                                                              {f.Chg_Pass, EntryCode::ProgramPass},
                                                              {f.Chg_Pulse, EntryCode::ProgramPulse},
                                                              {f.Chg_Delay, EntryCode::PortDelay}};
    for (auto [button, code] : testButtons)
        connect(button, &QPushButton::clicked, this,
                [this, code = code] { run([this, code] { TestValueClick(code); }); });

    connect(f.StaticText3, &ClickLabel::clicked, this, [this] { run([this] { StaticText3Click(); }); });
    connect(f.Edit_Add, &EntryBox::entered, this, [this] { run([this] { Edit_AddEnter(); }); });
    connect(f.Fill_Edit, &EntryBox::entered, this, [this] { run([this] { Fill_EditEnter(); }); });
    connect(f.FillBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        run([this, item] { FillBoxClick(form_->FillBox->row(item)); });
    });
    connect(f.File_Type, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        run([this, item] { File_TypeClick(form_->File_Type->row(item)); });
    });
    connect(f.Device_Box2, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        run([this, item] { Device_Box2Click(form_->Device_Box2->row(item)); });
    });
    // Enter on a highlighted row (the one identification found, say) picks it as a click does.
    connect(f.Device_Box2, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (form_->Device_Box2->isVisible())
            run([this, item] { Device_Box2Click(form_->Device_Box2->row(item)); });
    });
    connect(f.Device_Filter, &DeviceFilter::chosen, this, [this](int row) {
        if (!form_->Device_Box2->isHidden()) run([this, row] { Device_Box2Click(row); });
    });
    // A double click picks the split mode; a single click only highlights.
    connect(f.Prg_Type, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        run([this, item] { Prg_TypeClick(form_->Prg_Type->row(item)); });
    });

    connect(f.Edit_1, &HexEditorView::cellChanged, this,
            [this] { form_->Edit_Info->setText(FromView(editor_.info())); });
    connect(f.Edit_1, &HexEditorView::left, this, [this] {
        // Leaving for the jump box keeps the editor open; any other control closes it. Where the
        // focus went is read now: the clicked button's own command may move it again.
        QWidget* now = QApplication::focusWidget();
        if (now == form_->Chg_Edit_Add || now == form_->Edit_1) return;
        QTimer::singleShot(0, this, [this] { run([this] { Edit_1Exit(); }); });
    });
    connect(f.Edit_1, &HexEditorView::escaped, this, [this] {
        run([this] { Edit_1Exit(); });
        form_->Edit->setFocus(Qt::OtherFocusReason);  // back on the button that opened it
    });
    connect(f.Edit_Info, &ClickLabel::clicked, this, [this] { run([this] { Edit_InfoClick(); }); });
    connect(f.Chg_Edit_Add, &EntryBox::entered, this, [this] { run([this] { Chg_Edit_AddEnter(); }); });
    connect(f.Chg_Edit_Add, &EntryBox::left, this, [this] { run([this] { Chg_Edit_AddExit(); }); });

    f.Help_1->installEventFilter(this);
    f.Vpp_But->installEventFilter(this);
}

bool Desk::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == form_->Help_1 || watched == form_->Vpp_But)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text.at(0).isLetter()) {
            const char key = static_cast<char>(text.at(0).toLatin1());
            run([this, key] { Vpp_ButKeyPress(key); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

FrameState Desk::frameState() const {
    const auto& s = *session_;
    return FrameState{s.link.ProgrammerFound > 0, fileType_ == 1 || fileType_ == 2,
                      s.link.FailureMarker != 0};
}

void Desk::afterMessages() {
    // A close asked for during a command stops every loop the command still runs.
    if (handlers_.closePutOff()) stopRunning();
}

void Desk::stopRunning() {
    // A device command stopped from outside ends as failed; other handlers only stop their loops.
    if (handlers_.commandRunning())
        engine::StopCommand(*session_);
    else
        session_->image.QuitRequested = image::QuitByUser;
}

bool Desk::closeRequested() {
    if (handlers_.closed()) return true;
    if (handlers_.busy()) {
        // Stop the command as the Quit button does; the window closes once it has returned.
        handlers_.putOffClose();
        stopRunning();
        return false;
    }
    exitSequence();
    return true;
}

void Desk::exitSequence() {
    // FormCloseQuery: end a wait, release the port, keep the settings.
    window_->basics().endWaits();
    qlink::ShutDown(session_->link);
    if (session_->image.QuitRequested < image::QuitSettingsReset && !settingsDeleted_) {
        if (auto error = WriteSettingsFile(settingsPath(), currentSettings()))
            dialogs_.inform(form_.get(),
                            QStringLiteral("The settings were not saved: ") + QString::fromStdString(*error),
                            std::nullopt);
    }
    handlers_.setClosed();
    QCoreApplication::processEvents();
    emit finished();
}

void Desk::Quit_Func_ButClick() {
    if (handlers_.commandRunning()) engine::StopCommand(*session_);
    engine::RequestQuit(*session_);
}

}  // namespace desk
