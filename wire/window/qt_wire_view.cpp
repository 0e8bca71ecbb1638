#include "wire/window/qt_wire_view.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "qtkit/window_look.h"

namespace wire {

using qtkit::FromView;

namespace {

// The box layout that holds `widget` directly, searched from `layout` down.
QBoxLayout* HolderOf(QLayout* layout, QWidget* widget) {
    if (layout == nullptr) return nullptr;
    if (layout->indexOf(widget) >= 0) return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = HolderOf(layout->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}

// Puts `added` into the layout of `beside`, right after it (or before it); a widget outside any
// box layout keeps its place and `added` goes in as its sibling.
void PutBeside(QWidget* beside, QWidget* added, bool before = false) {
    QWidget* parent = beside->parentWidget();
    added->setParent(parent);
    QBoxLayout* holder = parent != nullptr ? HolderOf(parent->layout(), beside) : nullptr;
    if (holder != nullptr) holder->insertWidget(holder->indexOf(beside) + (before ? 0 : 1), added);
}

}  // namespace

QtWireView::QtWireView(WireWindow& window, qtkit::UserDialogs& dialogs)
    : qtkit::WindowAdapter<WireView>(window, dialogs, *window.Memo1),
      window_(window),
      log_(window.Memo1),
      progress_(new qtkit::ProgressMeter) {
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setMinimumWidth(160);
    progress_->setToolTip(QStringLiteral("How far the command has come..."));
    PutBeside(window.Quit_Func_But, progress_);
    auto* jumpLabel = new QLabel(QStringLiteral("Go to &Address:"));
    jumpLabel->setObjectName(QStringLiteral("Chg_Edit_Label"));
    qtkit::PaintWindowText(*jumpLabel);  // it stands on the navy window
    PutBeside(window.Chg_Edit_Add, jumpLabel, true);
    window.Chg_Edit_Add->setLabel(jumpLabel);
}

void QtWireView::setCaption(platform::Control control, std::string_view text) {
    switch (control) {
        case platform::Control::StatusLine:
            window_.StaticText3->setText(FromView(text));
            window_.StaticText3->repaint();
            break;
        case platform::Control::ProgressButton:
            window_.Quit_Func_But->setText(FromView(text));
            break;
        case platform::Control::ChecksumButton:
            window_.Chk_Sum_But->setText(FromView(text));
            break;
        case platform::Control::DeviceButton:
            window_.Device->setText(FromView(text));
            break;
        case platform::Control::DeviceStartButton:
            window_.Start_Add->setText(FromView(text));
            break;
        case platform::Control::DeviceEndButton:
            window_.End_Add->setText(FromView(text));
            break;
        default:
            break;  // quarndesk's controls; quarnwire has none of them
    }
}

void QtWireView::setVisible(platform::Control control, bool visible) {
    if (control == platform::Control::Log) log_->setVisible(visible);
    if (control == platform::Control::AddressPanel) window_.Panel6->setVisible(visible);
}

// Every frame opens a run of the progress bar; one that never moves (a checksum, a fill)
// leaves it empty. The frame's status colour at its end says how the run ended.
void QtWireView::commandStarted() { progress_->begin(false); }

void QtWireView::showProgress(std::uint64_t done, std::uint64_t total) { progress_->report(done, total); }

void QtWireView::commandEnded() {
    window_.FillBox->hide();
    window_.Fill_Edit->hide();
}

void QtWireView::setWireText(WireText which, std::string_view text) {
    switch (which) {
        case WireText::TimerLabel:
            window_.Label1->setText(FromView(text));
            break;
        case WireText::MoveLine:
            window_.StaticText4->setText(FromView(text));
            break;
    }
}

void QtWireView::setGroupEnabled(ButtonGroup group, bool enabled) {
    switch (group) {
        case ButtonGroup::Quit:
            window_.Quit_Func_But->setEnabled(enabled);
            break;
        case ButtonGroup::DeviceCommands:
            for (auto* b : window_.deviceButtons()) b->setEnabled(enabled);
            // The part to address is chosen between commands, never during one, and only among
            // the parts a search found.
            window_.Part_Choice->setEnabled(enabled && window_.Part_Choice->count() > 1);
            break;
        case ButtonGroup::BufferCommands:
            for (auto* b : window_.bufferButtons()) b->setEnabled(enabled);
            break;
    }
}

void QtWireView::setStatusColour(StatusColour colour) {
    qtkit::StatusColour shown = qtkit::StatusColour::Failed;
    switch (colour) {
        case StatusColour::Yellow:
            shown = qtkit::StatusColour::Running;
            break;
        case StatusColour::Lime:
            shown = stopped && stopped() ? qtkit::StatusColour::Failed : qtkit::StatusColour::Succeeded;
            break;
        case StatusColour::Red:
            shown = qtkit::StatusColour::Failed;
            break;
    }
    if (colour != StatusColour::Yellow) progress_->end(shown == qtkit::StatusColour::Succeeded);
    qtkit::PaintStatusLine(*window_.StaticText3, shown);
}

void QtWireView::setWiringVisible(bool visible) {
    window_.Pin_Out->setVisible(visible);
    if (visible) window_.Pin_Out->repaint();
}

void QtWireView::setTypeListVisible(bool visible) {
    window_.Device_Type->setVisible(visible);
    if (visible) {
        window_.keepOnScreen();
        window_.Device_Type->setFocus();
    }
}

}  // namespace wire
