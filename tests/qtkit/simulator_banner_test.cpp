// The simulator's banner and the one offscreen warning quarnbatch keeps out of a service's journal.

#include "qtkit/simulator_banner.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <QtGlobal>

namespace {

// The message handler is a plain function pointer, so what it captures lives in this
// function-local static.
QStringList& Captured() {
    static QStringList lines;
    return lines;
}

void Capture(QtMsgType, const QMessageLogContext&, const QString& text) { Captured() << text; }

}  // namespace

TEST(SimulatorBanner, GoesAtTheTopOfAWindowsLayoutAndSaysNoChipIsTouched) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* status = new QLabel(QStringLiteral("Looking For Programmer"));
    layout->addWidget(status);
    // The banner is inserted at index 0, ahead of widgets already in the layout.
    QLabel* banner = qtkit::AddSimulatorBanner(window);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(layout->indexOf(banner), 0);
    EXPECT_EQ(layout->indexOf(status), 1);
    EXPECT_EQ(banner->text().toStdString(), "Simulated programmer \u2014 no chip is touched");
    EXPECT_EQ(status->text(), QStringLiteral("Looking For Programmer"));

    QWidget bare;  // no layout to put it in
    // Without a layout there is nowhere to put it, so nullptr comes back.
    EXPECT_EQ(qtkit::AddSimulatorBanner(bare), nullptr);
}

TEST(SimulatorBanner, OnlyTheSizeHintsWarningIsDropped) {
    // The previous handler is kept and put back below, so later tests log as before.
    const QtMessageHandler before = qInstallMessageHandler(Capture);
    // Installed after Capture, the filter passes other messages on to it, as the captured list
    // shows.
    qtkit::QuietOffscreenSizeHints();
    qWarning("This plugin does not support propagateSizeHints()");
    qWarning("another warning");
    qInfo("This plugin does not support propagateSizeHints()");  // not a warning: kept
    qInstallMessageHandler(before);
    EXPECT_EQ(Captured(), (QStringList{QStringLiteral("another warning"),
                                       QStringLiteral("This plugin does not support propagateSizeHints()")}));
}
