#pragma once
// Telling the user when nobody may be at the screen. A program started under -platform
// offscreen (a service, a test) has no one to close a box: whatever a box would say goes to
// stderr, and a start-up error ends the program at once with a non-zero status.

#include <QString>
#include <string_view>

namespace qtkit {

// True when a person can answer a box: a real display, not the offscreen or minimal platform.
// Call after the application object exists.
bool Interactive();

// "program: text" on stderr, one line per line of the text.
void PrintNote(const QString& program, const QString& text);

// A start-up error (a bad option, an unreadable file): on stderr always, and in a box as well
// when someone is at the screen (a program started from a desktop menu has no terminal).
// Returns the exit status the program ends with.
int ReportStartError(const QString& program, const QString& text);

}  // namespace qtkit
