#pragma once
// Applying a device selection in quarndesk: every per-device value the rest of the program
// works from, the extra command buttons, the command panel's rows, and the pictures and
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

// The rows of the command panel that the selected device's buttons fill: the Program button
// alone (1), with Erase or Program ID below it (2), or with Protect as well (3).
int CommandPanelRows(const engine::DeviceState& device);

// The information boxes of the selection.
inline constexpr const char* NoDeviceText = "No Device Was Selected.";
inline constexpr const char* QuarnelIIOnlyText = "Only Supported on The Quarnel II";
inline constexpr const char* RemovePin1Text =
    "You Must Remove Pin #1 Of This Device From The Adapter Before Using, SOIC Device Only....";
inline constexpr const char* NoDeviceCaption = "No Device";
// The DeviceEnd of "No Device": a 1 MiB window.
inline constexpr int32_t NoDeviceEnd = 0xFFFFF;

}  // namespace catalogue
