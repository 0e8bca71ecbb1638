#include "wire/window/qt_wire_view.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace wire {

using qtkit::FromView;

QtWireView::QtWireView(WireWindow& window, qtkit::UserDialogs& dialogs)
    : qtkit::WindowAdapter<WireView>(window, dialogs, *window.Memo1), window_(window) {}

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
    if (control == platform::Control::Log) window_.Memo1->setVisible(visible);
    if (control == platform::Control::AddressPanel) window_.Panel6->setVisible(visible);
}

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
    qtkit::PaintStatusLine(*window_.StaticText3, shown);
}

void QtWireView::setWiringVisible(bool visible) {
    window_.Pin_Out->setVisible(visible);
    if (visible) window_.Pin_Out->repaint();
}

void QtWireView::setTypeListVisible(bool visible) {
    window_.Device_Type->setVisible(visible);
    if (visible) window_.Device_Type->setFocus();
}

}  // namespace wire
