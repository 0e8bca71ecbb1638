#pragma once
// Applying a device selection in quarndesk: every per-device value the rest of the program
// works from, the extra command buttons, the command panel's height, and the pictures and
// messages some parts need.

#include "engine/session.h"

namespace catalogue {

// SelectDevice: applies session.device.DeviceNumber (Device_Box2's Tag). A device row sets its
// values; 0 (a header or blank row, or nothing saved) selects "No Device"; any other number
// changes nothing but the resets and the tail (DelayUnit, buttons, voltage, window).
void SelectDevice(engine::Session& session);

// Device_Box2Click on list row `row` (0-based): the row's number into DeviceNumber, the list
// hidden, SelectDevice, EndCommand. A row index outside the list reads as number 0.
void ChooseDeviceRow(engine::Session& session, int row);

// The command panel's height for the buttons the selected device shows: the Program button
// alone, with Erase or Program ID below it, or with Protect as well; taller with large buttons.
int CommandPanelHeight(const engine::Session& session);

// The information boxes of the selection.
inline constexpr const char* NoDeviceText = "No Device Was Selected.";
inline constexpr const char* QuarnelIIOnlyText = "Only Supported on The Quarnel II";
inline constexpr const char* RemovePin1Text =
    "You Must Remove Pin #1 Of This Device From The Adapter Before Using, SOIC Device Only....";
inline constexpr const char* NoDeviceCaption = "No Device";
// The DeviceEnd of "No Device": a 1 MiB window.
inline constexpr int32_t NoDeviceEnd = 0xFFFFF;

}  // namespace catalogue
