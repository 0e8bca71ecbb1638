// A window restored from saved settings is placed whole on a screen that is there now.

#include "qtkit/screen_fit.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

TEST(FitOnScreen, MovesAndShrinksASavedPlaceOntoTheScreenItOverlapsMost) {
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QSize minimum(680, 506);
    struct Case {
        const char* name;
        QRect wanted;
        QRect fitted;
    };
    // Traced: 3000..3800 passes the second screen's right edge at 3200, so x becomes
    // 3200-800=2400. 1800..2600 overlaps the first screen by 120 and the second by 680, so it
    // moves onto the second. A rect touching no screen lands on the first, clamped to x 0 and y
    // 1080-600=480.
    const Case cases[] = {
        {"on the first screen", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"over the right edge of the second", {3000, 100, 800, 600}, {2400, 100, 800, 600}},
        {"mostly on the second", {1800, 50, 800, 600}, {1920, 50, 800, 600}},
        {"far off every screen", {-5000, 9000, 800, 600}, {0, 480, 800, 600}},
        {"larger than its screen", {2000, -50, 2000, 1500}, {1920, 0, 1280, 1024}},
        {"smaller than the layout", {10, 10, 1, 1}, {10, 10, 680, 506}},
    };
    for (const Case& c : cases) EXPECT_EQ(qtkit::FitOnScreen(c.wanted, screens, minimum), c.fitted) << c.name;
    // No screen can take the minimum: the top left corner stays on the screen.
    EXPECT_EQ(qtkit::FitOnScreen({500, 500, 100, 100}, {QRect(0, 0, 400, 300)}, minimum),
              QRect(0, 0, 680, 506));
    // With no screens, the wanted rect comes back unchanged.
    EXPECT_EQ(qtkit::FitOnScreen({5, 5, 10, 10}, {}, minimum), QRect(5, 5, 10, 10));
}

TEST(PlaceOnScreen, PutsTheWindowOnTheScreenItIsShownOn) {
    QWidget window;
    window.show();
    // The 300×200 asked for is below the 320×240 minimum, so the window takes the minimum.
    qtkit::PlaceOnScreen(window, QRect(-4000, 20000, 300, 200), QSize(320, 240));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_EQ(window.size(), QSize(320, 240));
}

}  // namespace
