/*
 * Builds the simulator banner label and puts it at the top of a window's box layout. It also
 * replaces the running program with itself plus extra arguments, and installs a message handler
 * that drops one warning of the offscreen platform. That handler passes every other message to the
 * handler that was in place before it, kept in a file-level variable.
 */
#include "qtkit/simulator_banner.h"

#include <unistd.h>

#include <QBoxLayout>
#include <QLabel>
#include <QWidget>
#include <QtGlobal>
#include <cerrno>
#include <cstring>

namespace qtkit {

namespace {

// The handler in place before DropSizeHintsMessage; every message not dropped goes on to it.
QtMessageHandler previousHandler = nullptr;

void DropSizeHintsMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Matched by text alone, so any warning containing it is dropped.
    if (type == QtWarningMsg && text.contains(QStringLiteral("does not support propagateSizeHints()")))
        return;
    if (previousHandler != nullptr) previousHandler(type, context, text);
}

}  // namespace

QString SimulatorBannerText() { return QStringLiteral("Simulated programmer \u2014 no chip is touched"); }

QLabel* MakeSimulatorBanner(QWidget* parent) {
    auto* banner = new QLabel(SimulatorBannerText(), parent);
    // The object name lets the style sheet below apply to this label only.
    banner->setObjectName(QStringLiteral("SimulatorBanner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setAutoFillBackground(true);
    // Black on orange: apart from every status colour (yellow, lime, red) and panel colour.
    banner->setStyleSheet(
        QStringLiteral("QLabel#SimulatorBanner { background-color: #FF8C00; color: black; font-weight: bold; "
                       "border: 1px solid black; padding: 1px; }"));
    banner->setToolTip(
        QStringLiteral("Started on the built-in simulated programmer: every command runs on a simulated "
                       "chip. Start the menu entry without \"(simulator)\", or give --port ppdev, to use "
                       "the programmer on the parallel port."));
    return banner;
}

QLabel* AddSimulatorBanner(QWidget& window) {
    // The cast is null for a window without a layout, or with a layout that is not a box layout;
    // then no banner is created.
    auto* layout = qobject_cast<QBoxLayout*>(window.layout());
    if (layout == nullptr) return nullptr;
    QLabel* banner = MakeSimulatorBanner(&window);
    // Index 0 puts the banner above every other item of the layout.
    layout->insertWidget(0, banner);
    return banner;
}

std::string StartAgain(std::vector<std::string> args, const std::vector<std::string>& extra) {
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> pointers;
    // execv takes mutable char pointers ended by a null. args is this function's own copy, so its
    // strings stay alive and writable for the call.
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    ::execv("/proc/self/exe", pointers.data());
    // Reached only when execv failed; errno holds the reason.
    return std::strerror(errno);
}

void QuietOffscreenSizeHints() {
    // A later call installs nothing, so the filter is not chained to itself.
    if (previousHandler == nullptr) previousHandler = qInstallMessageHandler(DropSizeHintsMessage);
}

}  // namespace qtkit
