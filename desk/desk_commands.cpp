// The device commands, the device list and the programmer search from the status line.

#include "algorithms/device_commands.h"
#include "algorithms/id_area.h"
#include "algorithms/identify_device.h"
#include "catalogue/select_device.h"
#include "desk/desk.h"
#include "engine/command_frame.h"
#include "engine/voltage.h"
#include "link/link.h"

namespace desk {

void Desk::Program_EpromClick() { deviceCommand(algorithms::ProgramCommand); }
void Desk::Verify_EpromClick() { deviceCommand(algorithms::VerifyCommand); }
void Desk::Blank_ChkClick() { deviceCommand(algorithms::BlankCheckCommand); }
void Desk::Move_EpromClick() { deviceCommand(algorithms::MoveCommand); }
void Desk::CompareClick() { deviceCommand(algorithms::CompareCommand); }
void Desk::Erase_ButClick() { deviceCommand(algorithms::EraseCommand); }

void Desk::Prog_IDClick() { deviceCommand(algorithms::ProgramIdArea); }
void Desk::ProtectClick() { deviceCommand(algorithms::ProtectDevice); }

void Desk::Auto_VerifyClick() {
    auto& autoVerify = session_->options.AutoVerify;
    autoVerify = autoVerify == 1 ? 0 : 1;
    showAutoVerifyCaption();
}

void Desk::showAutoVerifyCaption() {
    form_->Auto_Verify->setText(session_->options.AutoVerify == 1 ? QStringLiteral("Auto Verify On")
                                                                  : QStringLiteral("Auto Verify Off"));
}

void Desk::findProgrammer() {
    qlink::FindProgrammer(session_->link, [this] { engine::ApplyVpp(*session_); });
}

void Desk::StaticText3Click() {
    if (session_->link.ProgrammerFound == qlink::NotFound) findProgrammer();
    engine::EndCommand(*session_);
}

void Desk::DeviceClick() {
    form_->Flash_x16->hide();
    engine::BeginCommand(*session_);
    auto& s = *session_;
    if (s.options.AutoId == 1 && s.link.ProgrammerFound > 0) algorithms::AutoIdentify(s);
    form_->Device_Box2->show();
    form_->Device_Box2->raise();
    form_->Device_Box2->setFocus();
}

void Desk::Device_Box2Click(int row) {
    form_->Device_Box2->setCurrentRow(row);
    catalogue::ChooseDeviceRow(*session_, row);
}

void Desk::Flash_x16Click() { session_->engine.ByteOrder = form_->Lo_Hi->isChecked() ? 0 : 1; }

}  // namespace desk
