#pragma once
// QuitRequested, the stop code of every device loop (Image::QuitRequested). 0 lets a loop run;
// it grows by one when the loop passes DeviceEnd or meets a failure, and the loops run while it
// is 0 or below. These are the values that stop a loop, or a program, from outside.

#include <cstdint>

namespace image {

// The Quit button, and a window close or a stop signal while a command runs: the loop stops
// after the address in hand.
inline constexpr int32_t QuitByUser = 5;
// Reset Defaults deleted the settings file: the exit that follows must not write it again.
inline constexpr int32_t QuitSettingsReset = 6;

}  // namespace image
