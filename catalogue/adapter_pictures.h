#pragma once
// The two adapter pictures shown beside the information box when an x16 EPROM that needs the
// Brisk (40-pin) or Tallow (48-pin) adapter is selected: a framed title, what to do, and a
// drawing of the adapter in the programmer's socket. Fixed-pitch text, lines joined by '\n'.

#include <string_view>

namespace catalogue {

std::string_view BriskPictureText();
std::string_view TallowPictureText();

}  // namespace catalogue
