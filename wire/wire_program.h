#pragma once
// quarnwire's window-level handlers without the widgets: creation and start-up, the device
// type, the status-line search, the buffer's load, save, fill and editor bounds, and closing.
// The Qt window turns clicks into these calls; tests call them directly.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "image/file_types.h"
#include "wire/wire_session.h"

namespace wire {

// FormCreate: the DS2502 layout, the log cleared.
void FormCreate(WireSession& s);
// The first activation: the search on LPT1 to LPT3, the 1-Wire idle state, the wiring
// instructions shown. Later activations only forget the calibration.
void Startup(WireSession& s);
void Reactivated(WireSession& s);

// DeviceClick opens the frame and shows the list; DeviceTypeClick applies a row (0..2).
void DeviceClick(WireSession& s);
void DeviceTypeClick(WireSession& s, int row);
// The caption of End_Add for the current type: "Device End=" and four hex digits.
std::string DeviceEndCaption(const WireSession& s);

// StaticText3Click: searches again while no programmer is known.
void StatusLineClick(WireSession& s);

// Load_ButClick and Save_ButClick; no file when the dialog was cancelled.
image::LoadOutcome LoadClick(WireSession& s, const std::optional<std::filesystem::path>& file);
image::SaveOutcome SaveClick(WireSession& s, const std::optional<std::filesystem::path>& file);

// FillClick opens the frame (the window shows FillBox); FillWith fills all 16 KiB, shows the
// checksum and closes the frame; FillCancel only closes it.
void FillClick(WireSession& s);
void FillWith(WireSession& s, uint8_t value);
void FillCancel(WireSession& s);

// The last buffer offset the editor pages to: the whole layout of the type, so the status
// bytes and the ROM read into the buffer can be looked at.
int64_t EditorEnd(const WireSession& s);

// Closing the window: the port released when a programmer was found.
void CloseWindow(WireSession& s);

}  // namespace wire
