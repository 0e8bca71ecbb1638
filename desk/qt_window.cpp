/*
 * Maps the platform's abstract controls onto the Form's widgets and carries out what the command
 * layer asks of them: captions, visibility, list selection, progress and the status colour.
 * widgetOf is the one map from Control to widget; the per-control methods go through it and do
 * nothing when it returns null. commandStarted disables the command buttons and shows the address
 * panel, and commandEnded enables the button groups again by the frame state and picks the status
 * colour. That colour is chosen from statusKind_, set by status() and reset by setCaption, and
 * from the text and colour kept from the previous commandEnded.
 */
#include "desk/qt_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <algorithm>

#include "app/simulator_notice.h"
#include "quarnel/version.h"

namespace desk {

using platform::Control;

QtWindow::QtWindow(Form& form, qtkit::UserDialogs& dialogs)
    : qtkit::WindowAdapter<platform::Window>(form, dialogs, *form.Memo1), form_(form) {}

QWidget* QtWindow::widgetOf(Control control) const {
    switch (control) {
        case Control::StatusLine:
            return form_.StaticText3;
        case Control::ProgressButton:
            return form_.Quit_Func_But;
        case Control::Log:
            return form_.Memo1;
        case Control::VppButton:
            return form_.Vpp_But;
        case Control::DeviceButton:
            return form_.Device;
        case Control::DeviceList:
            return form_.Device_Box2;
        case Control::ChecksumButton:
            return form_.Chk_Sum_But;
        case Control::BufferStartButton:
            return form_.Start_Buf_Add;
        case Control::DeviceStartButton:
            return form_.Start_Add;
        case Control::DeviceEndButton:
            return form_.End_Add;
        case Control::HexStartButton:
            return form_.Start_Hex;
        case Control::HexEndButton:
            return form_.End_Hex;
        case Control::HexOffsetButton:
            return form_.Offset;
        case Control::AddressPanel:
            return form_.Panel6;
        case Control::CommandPanel:
            return form_.Panel7;
        case Control::EraseButton:
            return form_.Erase_But;
        case Control::ProgIdButton:
            return form_.Prog_ID;
        case Control::ProtectButton:
            return form_.Protect;
        case Control::Flash16Group:
            return form_.Flash_x16;
        case Control::BriskPicture:
            return form_.BriskPicture;
        case Control::TallowPicture:
            return form_.TallowPicture;
        case Control::MfgText:
            return form_.Mfg;
        case Control::DevText:
            return form_.Dev;
    }
    // Reached only for a value the switch does not list; callers then leave the control alone.
    return nullptr;
}

void QtWindow::setCaption(Control control, std::string_view text) {
    QWidget* widget = widgetOf(control);
    // The setter is picked by the widget's kind; a widget of none of these kinds ignores the text.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(FromView(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(FromView(text));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        memo->setPlainText(FromView(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(FromView(text));
    }
    // Any text written straight to the status line counts as a notice until status() says
    // otherwise.
    if (control == Control::StatusLine) {
        statusKind_ = platform::StatusKind::Notice;
        form_.StaticText3->repaint();
    }
}

void QtWindow::status(platform::StatusKind kind, std::string_view text) {
    setCaption(Control::StatusLine, text);
    // Must follow setCaption, which resets the kind to Notice; the other order would lose a Failed
    // or Stopped kind.
    statusKind_ = kind;
}

// A command of more than one pass (program, then verify) is one run on the bar: its time left
// covers the passes still to come, and does not start again at the verify.
void QtWindow::progress(const platform::Progress& p) {
    const auto passes = static_cast<std::uint64_t>(std::max(p.passes, 1));
    const auto pass = static_cast<std::uint64_t>(std::clamp(p.pass, 0, p.passes - 1));
    // Example: passes 2, pass 1, total 1000, done 250 reports 1250 of 2000, so the bar continues
    // past halfway instead of restarting at the verify.
    form_.Progress->report(pass * p.total + p.done, passes * p.total);
}

void QtWindow::setVisible(Control control, bool visible) {
    if (QWidget* widget = widgetOf(control)) {
        widget->setVisible(visible);
        // Raised so that a control shown in a place it shares with another widget is drawn on top.
        if (visible) widget->raise();
    }
}

void QtWindow::setEnabled(Control control, bool enabled) {
    if (QWidget* widget = widgetOf(control)) widget->setEnabled(enabled);
}

void QtWindow::showRows(Control control, int rows) {
    if (control == Control::CommandPanel) form_.showCommandRows(rows);
}

void QtWindow::selectRow(Control control, int row) {
    if (auto* list = qobject_cast<QListWidget*>(widgetOf(control))) {
        list->setCurrentRow(row);
        // An out-of-range row yields no item, so nothing is scrolled.
        if (auto* item = list->item(row)) list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
}

void QtWindow::setWindowEnabled(bool enabled) {
    // The buttons keep their own states underneath; the close box stays reachable.
    form_.setEnabled(enabled);
}

// The revision's title, with the program's name for the desktop's task list, and on the
// simulator the same mark as the title it replaces.
void QtWindow::setTitle(std::string_view title) {
    // The simulator's suffix is kept only if the title in place already ends with it, so each new
    // title carries it forward.
    const QString simulated = QString::fromLatin1(app::SimulatedTitleSuffix);
    form_.setWindowTitle(FromView(title) + QStringLiteral(" - quarndesk ") +
                         QString::fromLatin1(quarnel::Version) +
                         (form_.windowTitle().endsWith(simulated) ? simulated : QString()));
}

void QtWindow::commandStarted() {
    for (auto* button : form_.commandButtons()) button->setEnabled(false);
    form_.Memo1->hide();
    form_.Help1->hide();
    form_.Panel6->show();
    form_.setStatusColour(qtkit::StatusColour::Running);
}

void QtWindow::message(std::string_view text, std::optional<platform::BoxPlace> at) {
    // The takeMessage hook sees the message first; when it returns true the default box is not
    // shown.
    if (takeMessage && takeMessage(text, at)) return;
    basics().message(text, at);
}

void QtWindow::showProgress(std::uint64_t done, std::uint64_t total) { form_.Progress->report(done, total); }

void QtWindow::commandEnded() {
    // With no frameState hook set, a default-constructed state decides which groups come back.
    const FrameState state = frameState ? frameState() : FrameState{};
    // Device buttons are enabled only when a programmer was found; otherwise they keep whatever
    // state they already had.
    if (state.programmerFound)
        for (auto* button : form_.deviceButtons()) button->setEnabled(true);
    for (auto* button : form_.hexButtons()) button->setEnabled(state.hexWindow);
    for (auto* button : form_.bufferButtons()) button->setEnabled(true);
    for (QWidget* overlay : {static_cast<QWidget*>(form_.Mfg), static_cast<QWidget*>(form_.Dev),
                             static_cast<QWidget*>(form_.Help1), static_cast<QWidget*>(form_.FillBox),
                             static_cast<QWidget*>(form_.Fill_Edit), static_cast<QWidget*>(form_.File_Type)})
        overlay->hide();
    form_.Panel6->show();
    // The colour goes with what the line says: an action that left the last result's text in
    // place (the editor, the test panel, a checksum) must not turn a failure's text lime.
    const QString text = form_.StaticText3->text();
    qtkit::StatusColour colour = qtkit::StatusColour::Succeeded;
    const bool failureText =
        statusKind_ == platform::StatusKind::Failed || statusKind_ == platform::StatusKind::Stopped;
    if (state.failed || failureText)
        colour = qtkit::StatusColour::Failed;
    else if (text == endedText_)
        colour = endedColour_;
    // Kept for the next commandEnded's comparison.
    endedText_ = text;
    endedColour_ = colour;
    form_.setStatusColour(colour);
}

}  // namespace desk
