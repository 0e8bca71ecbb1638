/*
 * Reports start-up problems on stderr and, only when someone can answer, in a modal box as well,
 * then hands back exit status 2 for the program to end with.
 */
#include "qtkit/start_errors.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

namespace qtkit {

namespace {

// The exit status of a program that could not start as asked.
constexpr int StartErrorStatus = 2;

}  // namespace

bool Interactive() {
    // Without an application object there is no platform to ask, so no box could be shown.
    if (QGuiApplication::instance() == nullptr) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void PrintNote(const QString& program, const QString& text) {
    // Empty lines are skipped; each remaining line is prefixed with the program name.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(line));
    // Flushed at once, so the note is out before a box blocks or the program exits.
    std::fflush(stderr);
}

int ReportStartError(const QString& program, const QString& text) {
    PrintNote(program, text);
    if (Interactive()) QMessageBox::critical(nullptr, program, text);
    return StartErrorStatus;
}

}  // namespace qtkit
