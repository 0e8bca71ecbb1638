/*
 * Keeps the two adapter pictures as raw string literals in an unnamed namespace and hands each out
 * through its own accessor, so callers only ever get a view of constant text. Each line break
 * inside a literal becomes a '\n' in the text, and that is what joins the picture's lines.
 */
#include "catalogue/adapter_pictures.h"

namespace catalogue {

namespace {

// The pictures are drawn for a fixed-pitch memo about 64 characters wide; keep every line
// within that, and the title frames as long as the title.

constexpr std::string_view Brisk = R"(==========================================
= BRISK - 40 PIN ADAPTER FOR THE QUARNEL =
==========================================
 You must use this Adapter for this Part #......

Too use the Brisk on the Quarnel, insert the adapter in
the Quarnels Zif socket as shown in the figure below.

 +---------------------------------------------+
 |                                             |
 | +------------------------------+            |
 | | +----------------------+     |    The     |
 | | | 40 Pin Zif           |     |  Quarnel   |
 | | | Socket               |     |            |
 | | |                      |     |            |  Cable to
 | | *--Pin 1---------------+     |            |==========
 | |                              |            |  Printer Port
 | | +-------+ +-------+ BRISK    |            |  of Computer
 | | | 74245 | | 74245 |          |            |
 | | +-------+ +-------+          |            |
 | +------------------------------+            |
 |    QN Zif -->o                              |
 |    Socket                                   |
 +---------------------------------------------+)";

// Laid out as Brisk is, with the same frame and socket drawing. It differs in the name in its
// title, one more instruction line, and pin 1, marked by '*', at the top-left corner of the socket
// rather than the bottom-left. The text starts with the title frame right after the opening
// delimiter and ends on the last frame row, with no newline at either end.
constexpr std::string_view Tallow = R"(===========================================
= Tallow - 48 PIN ADAPTER FOR THE QUARNEL =
===========================================
 You must use this Adapter for this Part #......

Too use the Tallow on the Quarnel, insert the adapter
in the Quarnels Zif socket as shown in the figure
below. Insert ALL PARTS to the Back End of the socket.

 +---------------------------------------------+
 |                                             |
 | +------------------------------+            |
 | | Pin 1--*--------------+      |    The     |
 | |        | 48 Pin Zif   |      |  Quarnel   |
 | |        | Socket       |      |            |
 | |        |              |      |            |  Cable to
 | |        +--------------+      |            |==========
 | |                              |            |  Printer Port
 | | +-------+ +-------+ Tallow   |            |  of Computer
 | | | 74245 | | 74245 |          |            |
 | | +-------+ +-------+          |            |
 | +------------------------------+            |
 |    QN Zif -->o                              |
 |    Socket                                   |
 +---------------------------------------------+)";

}  // namespace

// Returns a view of a literal with static storage, so the view stays valid for the whole run and
// no text is copied.
std::string_view BriskPictureText() { return Brisk; }
std::string_view TallowPictureText() { return Tallow; }

}  // namespace catalogue
