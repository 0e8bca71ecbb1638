/*
 * Builds the wiring instructions as plain strings, one per text line, for a caller to stack top to
 * bottom in a view. The drawing's columns only line up in a monospaced font.
 */
#include "wire/window/wiring_text.h"

namespace wire {

// Returns a new vector on each call. The order of the strings is the order of the lines on screen.
std::vector<std::string> WiringInstructions() {
    // The 66 '=' characters used both above and below the heading. Changing this width moves both
    // rules but does not recentre the heading line between them.
    const std::string rule(66, '=');
    // The spaces in the drawing carry meaning. The pin numbers, the resistor, the data line and
    // the ground run are aligned by column, so editing one line means checking the columns of the
    // lines next to it.
    return {
        rule,
        "                  = Dallas One Wire Eprom's =",
        rule,
        " You must make the following connections for this Part:",
        " Connect ground pin of Dallas Part to Zif socket pin 16.",
        " Connect Data   pin of Dallas Part to Zif socket pin 24.",
        " Connect a 10K ohm resistor between   Zif Socket pins 18 & 24.",
        "",
        "              Zif Socket (top view)             Dallas Part",
        "           +------[==]------+",
        "         1 |o              o| 32",
        "         2 |o              o| 31",
        "         3 |o              o| 30",
        "         4 |o              o| 29",
        "         5 |o              o| 28",
        "         6 |o              o| 27",
        "         7 |o              o| 26              +----------+",
        "         8 |o              o| 25              |          |",
        "         9 |o              o| 24 ----+--------| Data     |",
        "        10 |o              o| 23     |        |          |",
        "        11 |o              o| 22    +-+       |   Ground |--+",
        "        12 |o              o| 21    | |  10K  +----------+  |",
        "        13 |o              o| 20    | |                     |",
        "        14 |o              o| 19    +-+                     |",
        "        15 |o              o| 18 ----+                      |",
        "   +--- 16 |o              o| 17                            |",
        "   |       +-------+--------+                               |",
        "   |               |                                        |",
        "   +---------------|----------------------------------------+",
        "                   |",
        "                   +====== cable to the printer port (LPT)",
    };
}

}  // namespace wire
