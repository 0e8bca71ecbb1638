#pragma once
// The status line's colours, the same in every window: yellow while a command runs, lime after
// a command without failure, red after a failed or stopped one.

#include <QColor>

class QLabel;

namespace qtkit {

enum class StatusColour { Running, Succeeded, Failed };

QColor ColourOf(StatusColour colour);
void PaintStatusLine(QLabel& statusLine, StatusColour colour);

}  // namespace qtkit
