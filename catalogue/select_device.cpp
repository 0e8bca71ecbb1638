#include "catalogue/select_device.h"

#include <cstdio>
#include <string>

#include "catalogue/adapter_pictures.h"
#include "catalogue/device_list.h"
#include "engine/bus_table.h"
#include "engine/command_frame.h"
#include "engine/voltage.h"

namespace catalogue {

using platform::Control;

namespace {

// The picture memo stays beside the box, which opens at a fixed place so that it does not
// cover the drawing; the address panel makes room for the picture until the box is closed.
void ShowAdapterPicture(engine::Session& session, Control picture, std::string_view text) {
    auto& window = session.window();
    window.setCaption(picture, text);
    window.setVisible(picture, true);
    window.setVisible(Control::AddressPanel, false);
    window.message("", platform::BoxPlace::AdapterPicture);
    window.setVisible(picture, false);
    window.setVisible(Control::AddressPanel, true);
}

void ShowNote(engine::Session& session, Note note) {
    auto& window = session.window();
    switch (note) {
        case Note::None:
            break;
        case Note::BriskPicture:
            ShowAdapterPicture(session, Control::BriskPicture, BriskPictureText());
            break;
        case Note::TallowPicture:
            ShowAdapterPicture(session, Control::TallowPicture, TallowPictureText());
            break;
        case Note::QuarnelIIMessage:
            window.message(QuarnelIIOnlyText);
            break;
        case Note::Flash16Group:
            window.setVisible(Control::Flash16Group, true);
            break;
        case Note::Pin1Message:
            window.setVisible(Control::Flash16Group, true);
            window.message(RemovePin1Text);
            break;
    }
}

void ApplyRow(engine::Session& session, const DeviceRow& row) {
    auto& device = session.device;
    device.FamilyCode = row.FamilyCode;
    session.image.DeviceEnd = row.DeviceEnd;
    device.DeviceCaption = std::string(row.Caption);
    session.window().setCaption(Control::DeviceButton, device.DeviceCaption);
    device.VppCode = row.VppCode;

    // The extras were cleared before; a row only switches its own on.
    device.AddressStrobe = row.AddressStrobe;
    device.BlankValue = row.BlankValue;
    device.EraseTag = row.EraseBut ? 1 : 0;
    device.ProgIdTag = row.ProgId ? 1 : 0;
    device.IdTop = row.IdTop;
    device.ProtectTag = row.Protect ? 1 : 0;
    // Only the sector-write parts set it; the rest leave the last value, which nothing reads.
    if (row.SectorSize != 0) device.SectorSize = row.SectorSize;

    ShowNote(session, row.note);
}

std::string StatusText(const qlink::Link& link) {
    if (link.ProgrammerFound == qlink::NotFound) return "The Quarnel was Not Found";
    char port[8];
    std::snprintf(port, sizeof port, "%04X", static_cast<unsigned>(link.PortBase));
    return std::string("The Quarnel was Found at ") + port;
}

// The extra command buttons: all hidden, then the panel sized and the device's own shown.
// Program ID and Erase share one place on the panel; no row has both.
void ShowDeviceButtons(engine::Session& session) {
    auto& window = session.window();
    const auto& device = session.device;
    window.setVisible(Control::ProtectButton, false);
    window.setVisible(Control::EraseButton, false);
    window.setVisible(Control::ProgIdButton, false);
    window.showRows(Control::CommandPanel, CommandPanelRows(session.device));
    if (device.ProtectTag == 1) window.setVisible(Control::ProtectButton, true);
    if (device.ProgIdTag == 1) {
        window.setVisible(Control::ProgIdButton, true);
        window.setVisible(Control::EraseButton, false);
    }
    if (device.EraseTag == 1) {
        window.setVisible(Control::EraseButton, true);
        window.setVisible(Control::ProgIdButton, false);
    }
}

}  // namespace

int CommandPanelRows(const engine::DeviceState& device) {
    if (device.ProtectTag == 1) return 3;
    if (device.EraseTag == 1 || device.ProgIdTag == 1) return 2;
    return 1;
}

void SelectDevice(engine::Session& session) {
    auto& device = session.device;
    auto& image = session.image;
    auto& link = session.link;
    auto& window = session.window();

    image.DeviceStart = 0;
    link.DelayUnit = link.ProgramPulse;
    device.ProtectTag = 0;
    device.ProgIdTag = 0;
    device.EraseTag = 0;
    device.IdTop = 0;
    device.BlankValue = 0xFF;
    device.AddressStrobe = false;
    window.status(platform::StatusKind::Notice, StatusText(link));

    if (const DeviceRow* row = FindDevice(device.DeviceNumber)) {
        ApplyRow(session, *row);
    } else if (device.DeviceNumber == 0) {
        // FamilyCode and VppCode stay as they were.
        image.DeviceEnd = NoDeviceEnd;
        device.DeviceCaption = NoDeviceCaption;
        window.setCaption(Control::DeviceButton, device.DeviceCaption);
        window.message(NoDeviceText);
    }
    // Any other number (only an edited settings file holds one) keeps the previous device.

    image.DeviceTop = image.DeviceEnd;
    // Only the EPROM families time their pulses in calibrated units; the later families count
    // raw port reads until a Program Pulse value is typed in.
    if (!engine::CalibratedPulses(device.FamilyCode)) link.DelayUnit = 1;

    ShowDeviceButtons(session);
    // ByteOrder follows the byte-order radio buttons, which always show Lo/Hi for 0 and
    // Hi/Lo for any other value.
    session.engine.ByteOrder = session.engine.ByteOrder == 0 ? 0 : 1;

    engine::ApplyVpp(session);
    engine::ShowAddressWindow(session);
}

void ChooseDeviceRow(engine::Session& session, int row) {
    const bool inList = row >= 0 && row < static_cast<int>(DeviceList.size());
    session.device.DeviceNumber = inList ? RowNumber(DeviceList[row].RowText) : 0;
    session.window().setVisible(Control::DeviceList, false);
    SelectDevice(session);
    engine::EndCommand(session);
}

}  // namespace catalogue
