#pragma once
// The look quarndesk was designed with, for every window of the suite: a navy window with a
// compact 8-point font, fixed-pitch memos, white texts on the navy, and the command buttons
// grouped on raised panels of plain colours (red for programming, lime for the device
// commands, yellow for the buffer editing, aqua for the files and addresses, blue for the
// views). The status line's colours are status_line.h's.

#include <QColor>
#include <QFont>

class QFrame;
class QLabel;
class QWidget;

namespace qtkit {

inline constexpr qreal WindowPointSize = 8;
inline constexpr qreal FixedPointSize = 8;

// The panel colours, by what their buttons do.
inline constexpr const char* ProgramPanelColour = "red";
inline constexpr const char* DevicePanelColour = "lime";
inline constexpr const char* BufferPanelColour = "yellow";
inline constexpr const char* FilePanelColour = "aqua";
inline constexpr const char* ViewPanelColour = "blue";

QColor WindowColour();  // navy
// The fixed-pitch font of the memos, lists and the editor.
QFont FixedFont(qreal pointSize = FixedPointSize);

// A top-level window: navy, with the compact font.
void PaintWindow(QWidget& window);
// A raised panel of `colour` behind its buttons (the panel needs its object name).
void PaintPanel(QFrame& panel, const char* colour);
// A text that stands on the navy window.
void PaintWindowText(QLabel& label);

}  // namespace qtkit
