/*
 * Builds quarnwire's window, its view, the link, the image, the session and the editor, and turns
 * the window's signals into calls on the core's handlers. Each click goes through run(), which
 * hands it to the handler frame and then calls the configured commandEnded hook once nothing is
 * busy or closed. Device commands also clear stopped_ first and run inside handlers_.runCommand.
 * The Quit button, a put-off close and afterMessages set stopped_ and the image's QuitRequested,
 * so that a running command ends as stopped. Find Parts fills the part chooser from parts_, and
 * choosing an entry sets or clears the session's ROM.
 */
#include "wire/window/wire_controller.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "app/simulator_notice.h"
#include "image/entry.h"
#include "qtkit/simulator_banner.h"
#include "wire/ds250x_commands.h"
#include "wire/rom_search.h"
#include "wire/wire_frame.h"
#include "wire/wire_program.h"

namespace wire {

// Members are built in their declared order, which this list follows: the view needs the window,
// the link needs the view, and the session needs the link, the image and the view. Reordering the
// declarations in the header would hand these constructors unbuilt references.
WireController::WireController(platform::PortIo& port, platform::Clock& clock, platform::Priority& priority,
                               qtkit::UserDialogs& dialogs, WireConfig config)
    : window_(std::make_unique<WireWindow>()),
      dialogs_(dialogs),
      config_(std::move(config)),
      view_(std::make_unique<QtWireView>(*window_, dialogs)),
      link_(std::make_unique<qlink::Link>(port, clock, *view_, priority, qlink::Variant::Wire)),
      image_(image::WireBufferSize),
      session_(std::make_unique<WireSession>(*link_, image_, *view_)),
      editor_(image_),
      handlers_(*window_) {
    // On the simulator the view's timed waits are not real, since the simulated programmer's clock
    // does the waiting.
    view_->basics().setRealWaits(!config_.simulated);
    // Runs after each message pass of the view, so a close asked for during a command reaches the
    // command while it is still running.
    view_->basics().afterMessages = [this] { afterMessages(); };
    // The view reads this flag when a command ends, so a command stopped by Quit shows red.
    view_->stopped = [this] { return stopped_; };
    window_->Edit_1->setEditor(&editor_);
    window_->onCloseRequest = [this] { return closeRequested(); };
    window_->onActivated = [this] { activated(); };
    // The simulated programmer is marked in the title and by a banner, so it cannot be taken for a
    // real port.
    if (config_.simulated) {
        window_->setWindowTitle(window_->windowTitle() + app::SimulatedTitleSuffix);
        qtkit::AddSimulatorBanner(*window_);
    }
    connectHandlers();
    FormCreate(*session_);
}

WireController::~WireController() {
    // The window goes first, while everything its signals could reach is still whole; its
    // controls' signals no longer reach this half, whose window pointer is gone meanwhile.
    window_->onCloseRequest = nullptr;
    window_->onActivated = nullptr;
    // Only the connections into this controller are cut; the window's own internal ones, such as
    // the Pin Out toggle, go with the window.
    for (QObject* control : window_->findChildren<QObject*>()) control->disconnect(this);
    window_.reset();
}

// stopped_ is cleared before each command, so a Quit from an earlier command does not colour this
// one; runCommand marks the command as running, which is what Quit and a put-off close test.
void WireController::deviceCommand(void (*command)(WireSession&)) {
    run([this, command] {
        stopped_ = false;
        handlers_.runCommand([this, command] { command(*session_); });
    });
}

void WireController::programClicked() {
    run([this] {
        // The parts are add-only: a bit programmed to 0 stays 0. Nothing touches the port
        // before the user said Yes.
        if (!view_->confirm(ProgramQuestion(*session_), std::nullopt)) {
            // On No, the status line says nothing was written and turns red, and the device
            // command is never started.
            view_->setCaption(platform::Control::StatusLine, ProgramCancelledText);
            view_->setStatusColour(StatusColour::Red);
            return;
        }
        // On Yes, ProgramClick runs like any other device command, so Quit can stop it.
        deviceCommand(ProgramClick);
    });
}

void WireController::findPartsClicked() {
    run([this] {
        stopped_ = false;
        LineSearch found;
        // The search runs as a device command, so Quit can stop it. found is read only after
        // runCommand has returned.
        handlers_.runCommand([this, &found] { found = FindPartsClick(*session_); });
        parts_ = found.roms;
        QComboBox& choice = *window_->Part_Choice;
        // The chooser is rebuilt each time: item 0 is the only-part entry, and item n is
        // parts_[n-1], with the family's type name or "unknown".
        choice.clear();
        choice.addItem(
            QString::fromLatin1(OnlyPartChoice.data(), static_cast<qsizetype>(OnlyPartChoice.size())));
        for (const RomCode& rom : parts_) {
            const std::optional<size_t> type = TypeOfFamily(rom[0]);
            choice.addItem(QString::fromStdString(RomText(rom) + "  " +
                                                  std::string(type ? DeviceTypes[*type].name : "unknown")));
        }
        // The chooser is enabled only for two or more parts while the device buttons are enabled.
        // For example, one part found leaves it disabled at item 0 (Skip ROM), while three parts
        // enable it at item 1, the first part found.
        choice.setEnabled(parts_.size() > 1 && window_->Find_Parts->isEnabled());
        // One part answers Skip ROM as before; of several, the first found until another is chosen.
        choice.setCurrentIndex(parts_.size() > 1 ? 1 : 0);
        // Applied at once, because setCurrentIndex does not emit activated, which only a user's
        // choice does.
        partChosen(choice.currentIndex());
    });
}

void WireController::partChosen(int index) {
    // While a command runs, the addressed part is left as it is.
    if (handlers_.commandRunning()) return;
    // Item 0, or any index past the list, clears the ROM so that commands use Skip ROM. For
    // example, with two parts, index 3 clears it.
    if (index <= 0 || static_cast<size_t>(index) > parts_.size()) {
        session_->state.Rom.reset();
        return;
    }
    const RomCode& rom = parts_[static_cast<size_t>(index - 1)];
    session_->state.Rom = rom;
    // A known family code in the ROM's first byte selects that device type's row; an unknown
    // family keeps the current type.
    if (const std::optional<size_t> type = TypeOfFamily(rom[0]))
        run([this, row = static_cast<int>(*type)] { DeviceTypeClick(*session_, row); });
}

// The type is named by matching the image's DeviceEnd against each device type. When several
// match, the last one wins; when none does, the question says "part".
std::string ProgramQuestion(const WireSession& s) {
    std::string_view type = "part";
    for (const auto& t : DeviceTypes)
        if (t.deviceEnd == s.image.DeviceEnd) type = t.name;
    return "The " + std::string(type) +
           " is one-time programmable: a bit programmed to 0 can never be set back to 1. "
           "Program it from the buffer now ?";
}

void WireController::quitClicked() {
    // stopped_ is set only while a command runs, but QuitClick is always passed on to the core.
    if (handlers_.commandRunning()) stopped_ = true;
    QuitClick(*session_);
}

void WireController::afterMessages() {
    // A close asked for during a command holds the stop: the command's own reset cannot undo it.
    if (handlers_.closePutOff()) {
        // This runs on every message pass while the close is put off, so the stop is set again
        // even if the command clears it.
        if (handlers_.commandRunning()) stopped_ = true;
        session_->image.QuitRequested = StopQuit;
    }
}

void WireController::connectHandlers() {
    WireWindow& w = *window_;
    auto& s = *session_;
    // on wraps a buffer handler in run; command wraps a device handler in deviceCommand, which
    // also clears stopped_ and marks the command as running.
    const auto on = [this](QPushButton* b, auto handler) {
        connect(b, &QPushButton::clicked, this, [this, handler] { run(handler); });
    };
    const auto command = [this](QPushButton* b, void (*handler)(WireSession&)) {
        connect(b, &QPushButton::clicked, this, [this, handler] { deviceCommand(handler); });
    };
    // The Quit click must land while a command runs: it is not wrapped.
    connect(w.Quit_Func_But, &QPushButton::clicked, this, [this] { quitClicked(); });
    command(w.Blank_Chk, BlankCheckClick);
    // Program goes through programClicked, so the user confirms before the port is touched.
    connect(w.Program_Eprom, &QPushButton::clicked, this, [this] { programClicked(); });
    command(w.Verify_Eprom, VerifyClick);
    command(w.Move_Eprom, MoveClick);
    command(w.Compare, CompareClick);
    command(w.Status, StatusClick);
    command(w.Serial_Num, SerialNumClick);
    connect(w.Find_Parts, &QPushButton::clicked, this, [this] { findPartsClicked(); });
    // activated fires only on a user's choice, so findPartsClicked's own selection does not come
    // back here.
    connect(w.Part_Choice, &QComboBox::activated, this, [this](int index) { partChosen(index); });
    on(w.Chk_Sum_But, [&s] { ChecksumClick(s); });
    on(w.Device, [&s] { DeviceClick(s); });
    connect(w.Device_Type, &QListWidget::itemClicked, this, [this, &s](QListWidgetItem* item) {
        // The row index is passed as the device type index, because the list's rows were added in
        // DeviceTypes order.
        const int row = window_->Device_Type->row(item);
        run([&s, row] { DeviceTypeClick(s, row); });
    });
    connect(w.StaticText3, &qtkit::ClickLabel::clicked, this, [this, &s] {
        // Clicks on the status line are dropped while any handler is busy.
        if (!handlers_.busy()) run([&s] { StatusLineClick(s); });
    });
    on(w.Load_But, [this, &s] {
        // A cancelled dialog returns an empty name, which reaches LoadClick as no path; the core
        // decides what that means.
        const QString file = dialogs_.openFile(window_.get(), {});
        std::optional<std::filesystem::path> path;
        if (!file.isEmpty()) path = std::filesystem::path(file.toStdString());
        LoadClick(s, path);
    });
    on(w.Save_But, [this, &s] {
        const QString file = dialogs_.saveFile(window_.get(), {});
        std::optional<std::filesystem::path> path;
        if (!file.isEmpty()) path = std::filesystem::path(file.toStdString());
        SaveClick(s, path);
    });
    on(w.Fill, [this, &s] {
        FillClick(s);
        // The fill list may make the window larger, so the window is moved back onto the screen
        // and the list takes the focus.
        window_->FillBox->show();
        window_->keepOnScreen();
        window_->FillBox->setFocus();
    });
    connect(w.FillBox, &QListWidget::itemClicked, this, [this, &s](QListWidgetItem* item) {
        // Rows follow the list's build order: 00, FF, XX and Cancel. The XX row only opens the
        // two-digit entry and runs nothing.
        switch (window_->FillBox->row(item)) {
            case 0:
                run([&s] { FillWith(s, 0x00); });
                break;
            case 1:
                run([&s] { FillWith(s, 0xFF); });
                break;
            case 2:
                window_->Fill_Edit->clear();
                window_->Fill_Edit->show();
                window_->Fill_Edit->setFocus();
                break;
            default:
                run([&s] { FillCancel(s); });
                break;
        }
    });
    connect(w.Fill_Edit, &qtkit::EntryBox::entered, this, [this, &s] {
        const std::string text = window_->Fill_Edit->text().toStdString();
        // An empty entry cancels the fill and shows the checksum again.
        if (text.empty()) {
            run([&s] {
                ShowChecksum(s);
                FillCancel(s);
            });
            return;
        }
        // A value that FillValue refuses does nothing, and the entry stays open.
        if (const auto value = image::FillValue(image::ReadHex64(text)))
            run([&s, v = *value] { FillWith(s, v); });
    });
    on(w.Edit, [this] { openEditor(); });
    connect(w.Edit_1, &qtkit::HexEditorView::cellChanged, this, [this] { showEditInfo(); });
    // The editor closes when the focus leaves it (its page and its jump box) for another control.
    const auto leaving = [this] {
        // A null focus widget, meaning the focus left the application, also closes the editor.
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || !window_->EditPanel->isAncestorOf(now)) closeEditor();
    };
    connect(w.Edit_1, &qtkit::HexEditorView::left, this, leaving);
    connect(w.Chg_Edit_Add, &qtkit::EntryBox::left, this, leaving);
    connect(w.Edit_1, &qtkit::HexEditorView::escaped, this, [this] {
        closeEditor();
        window_->Edit->setFocus(Qt::OtherFocusReason);
    });
    connect(w.Chg_Edit_Add, &qtkit::EntryBox::entered, this, [this] {
        const std::string text = window_->Chg_Edit_Add->text().toStdString();
        // Text that does not read as hex leaves the position unchanged; the box is cleared either
        // way.
        if (const auto value = image::ReadHex64(text).value) editor_.jumpTo(*value);
        window_->Chg_Edit_Add->clear();
        window_->Edit_1->showPage();
        window_->Edit_1->setFocus();
        showEditInfo();
    });
    // Device start and end only show the range of the device type.
}

void WireController::openEditor() {
    // The editor is opened up to the session's EditorEnd, and the info line is filled straight
    // away.
    editor_.open(EditorEnd(*session_));
    window_->EditPanel->show();
    window_->keepOnScreen();
    window_->Edit_1->showPage();
    window_->Edit_1->setFocus();
    showEditInfo();
}

void WireController::closeEditor() {
    // Leaving and Escape can both arrive for one close; only the first hides the panel and
    // recomputes the checksum.
    if (!window_->EditPanel->isVisible()) return;
    window_->EditPanel->hide();
    run([this] { ChecksumClick(*session_); });
}

void WireController::showEditInfo() { window_->Edit_Info->setText(QString::fromStdString(editor_.info())); }

void WireController::activated() {
    // Activations during a handler are ignored, so neither the start-up nor a recalibration
    // interrupts it.
    if (handlers_.busy()) return;
    if (!started_) {
        // started_ is set before the timer fires, so a second activation in between cannot
        // schedule a second start-up.
        started_ = true;
        // After the activation event has been handled, like the form's own activation.
        QTimer::singleShot(0, this, [this] {
            run([this] {
                Startup(*session_);
                // The first line of the log says that no real chip is touched.
                if (!config_.simulatorNotice.empty())
                    view_->addLog(config_.simulatorNotice, platform::LogEnd::Top);
                // The simulator is offered only on a real port where no programmer was found, when
                // a restart hook exists and the user answers Yes.
                if (!config_.simulated && link_->ProgrammerFound == qlink::NotFound &&
                    config_.startSimulator &&
                    dialogs_.confirm(window_.get(), QString::fromLatin1(qtkit::OfferSimulatorText),
                                     std::nullopt))
                    config_.startSimulator();
            });
        });
    } else {
        Reactivated(*session_);
    }
}

bool WireController::closeRequested() {
    // While a handler runs, the close event is refused. afterMessages is called at once so that
    // the stop is set without waiting for the next message pass.
    if (handlers_.busy()) {
        // Stop the command at its next transaction and close once it has returned.
        handlers_.putOffClose();
        afterMessages();
        return false;
    }
    // The closed flag makes ending the waits and CloseWindow happen once, even when the close is
    // asked for again.
    if (!handlers_.closed()) {
        handlers_.setClosed();
        view_->basics().endWaits();
        CloseWindow(*session_);
    }
    return true;
}

}  // namespace wire
