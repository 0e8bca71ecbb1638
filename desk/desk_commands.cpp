// The device commands, the device list and the programmer search from the status line.

#include "algorithms/device_commands.h"
#include "algorithms/id_area.h"
#include "algorithms/identify_device.h"
#include "catalogue/device_list.h"
#include "catalogue/select_device.h"
#include "desk/desk.h"
#include "engine/command_frame.h"
#include "engine/voltage.h"
#include "link/link.h"

namespace desk {

struct ChipWrite {
    const char* refused;    // no device selected
    const char* verb;       // in the question: "<verb> it as ... anyway ?"
    const char* cancelled;  // the question answered No
};

namespace {

const ChipWrite Programming{NoDeviceProgramText, "Program", ProgramCancelledText};
const ChipWrite Erasing{NoDeviceEraseText, "Erase", EraseCancelledText};

std::string RowLabel(int deviceNumber) {
    const auto* row = catalogue::FindDevice(deviceNumber);
    return row ? DeviceRowLabel(row->RowText) : std::string(catalogue::NoDeviceCaption);
}

}  // namespace

void Desk::Program_EpromClick() {
    if (mayWriteChip(Programming)) deviceCommand(algorithms::ProgramCommand);
}
void Desk::Verify_EpromClick() { deviceCommand(algorithms::VerifyCommand); }
void Desk::Blank_ChkClick() { deviceCommand(algorithms::BlankCheckCommand); }
void Desk::Move_EpromClick() { deviceCommand(algorithms::MoveCommand); }
void Desk::CompareClick() { deviceCommand(algorithms::CompareCommand); }
void Desk::Erase_ButClick() {
    if (mayWriteChip(Erasing)) deviceCommand(algorithms::EraseCommand);
}

// Both checks come before the command frame, whose safe state already writes to the port.
// "No Device" keeps the previous part's family and a 1 MiB window: writing with them would
// program or erase a chip nobody chose.
bool Desk::mayWriteChip(const ChipWrite& write) {
    const int chosen = session_->device.DeviceNumber;
    if (catalogue::FindDevice(chosen) == nullptr) {
        showNotDone(write.refused);
        window_->message(write.refused, std::nullopt);
        return false;
    }
    if (identifiedDevice_ != 0 && identifiedDevice_ != chosen) {
        const std::string question = "Auto ID found a " + RowLabel(identifiedDevice_) +
                                     " in the socket, but " + RowLabel(chosen) + " is selected. " +
                                     write.verb + " it as " + RowLabel(chosen) + " anyway ?";
        if (!window_->confirm(question, std::nullopt)) {
            showNotDone(write.cancelled);
            return false;
        }
    }
    return true;
}

void Desk::showNotDone(std::string_view text) {
    window_->setCaption(platform::Control::StatusLine, text);
    form_->setStatusColour(qtkit::StatusColour::Failed);
}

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
    // What identification found now is what Program and Erase compare the chosen part with.
    identifiedDevice_ = s.options.AutoId == 1 && s.link.ProgrammerFound > 0 ? algorithms::AutoIdentify(s) : 0;
    form_->Device_Box2->show();
    form_->Device_Box2->raise();
    form_->Device_Filter->open(identifiedDevice_ > 0 ? catalogue::FindListRow(identifiedDevice_) : -1);
}

void Desk::Device_Box2Click(int row) {
    form_->Device_Box2->setCurrentRow(row);
    catalogue::ChooseDeviceRow(*session_, row);
}

void Desk::Flash_x16Click() { session_->engine.ByteOrder = form_->Lo_Hi->isChecked() ? 0 : 1; }

}  // namespace desk
