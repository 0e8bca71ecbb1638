#pragma once
// The banner every window shows while it drives the simulated programmer, so that no one takes
// a simulated "programmed" for a real chip: a stripe of its own that no dialog, log or editor
// covers, beside the window's usual texts.

#include <QString>
#include <string>
#include <vector>

class QLabel;
class QWidget;

namespace qtkit {

// "Simulated programmer — no chip is touched".
QString SimulatorBannerText();

// A new banner label, a child of `parent`; the caller places it.
QLabel* MakeSimulatorBanner(QWidget* parent);

// Puts a banner at the top of `window`'s layout (a vertical box layout). Returns it, or null
// when the window has no such layout.
QLabel* AddSimulatorBanner(QWidget& window);

// What quarndesk and quarnwire ask when no programmer answered their first search on a real port.
inline constexpr const char* OfferSimulatorText =
    "No Quarnel programmer answered on this computer's parallel ports.\n\n"
    "Start on the simulated programmer instead? Every command then runs on a simulated chip; no real "
    "chip is touched.";

// Replaces this process by the same program (/proc/self/exe) with `args` (its argv as it was
// started, program name first) followed by `extra` (a later --port holds). Returns only when
// that failed, with the system's reason.
std::string StartAgain(std::vector<std::string> args, const std::vector<std::string>& extra);

// quarnbatch under -platform offscreen (a service) would log "This plugin does not support
// propagateSizeHints()" at every start: the offscreen platform cannot apply a window's size
// limits and says so. Nothing is wrong, so that one message is dropped; every other goes on.
void QuietOffscreenSizeHints();

}  // namespace qtkit
