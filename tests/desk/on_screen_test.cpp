// quarndesk on the screen it opens on, from a small laptop's (1280x720) to a desktop's: every
// control lies on the screen and inside the window in both button sizes, whatever size the user
// gave the window, and a window saved larger than the screen comes back whole with its title bar
// on the screen. ctest runs these once per screen size (tests/desk/CMakeLists.txt).

#include <QScreen>

#include "desk_harness.h"
#include "qtkit/screen_fit.h"
#include "support/window_checks.h"

namespace desk_tests {
namespace {

class OnTheScreen : public DeskTest {
protected:
    QRect available() { return desk->form().screen()->availableGeometry(); }
    // The controls off the screen or outside the window, and the frame when it leaves the screen.
    std::vector<std::string> outside() {
        auto& f = desk->form();
        QCoreApplication::processEvents();
        auto found = test_windows::ControlsOutside(f, available());
        if (!available().contains(f.frameGeometry())) found.push_back("the window's frame");
        return found;
    }
};

TEST_F(OnTheScreen, EveryControlLiesOnTheScreenInBothButtonSizes) {
    start();
    auto& f = desk->form();
    f.show();
    const QSize room = qtkit::RoomOnScreen(f);
    struct Case {
        const char* name;
        QSize size;  // the size the user gave the window at the small buttons
        bool maximised;
    } cases[] = {
        {"at the layout's size", f.designSize(), false},
        {"enlarged by the user", (f.designSize() + QSize(320, 200)).boundedTo(room), false},
        {"nearly as large as the screen", room - QSize(10, 10), false},
        {"maximised", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.maximised) {
            f.showMaximized();
        } else {
            f.showNormal();
            f.resize(c.size);
        }
        QCoreApplication::processEvents();
        const QSize users = f.size();
        for (const char* state : {"start-up", "editor open"}) {
            SCOPED_TRACE(state);
            if (std::string(state) == "editor open") desk->EditClick();
            EXPECT_EQ(outside(), std::vector<std::string>{});
            desk->ScaleClick();  // large buttons
            EXPECT_EQ(f.Scale->text(), "Small Buttons");
            EXPECT_EQ(outside(), std::vector<std::string>{});
            EXPECT_LE(f.scale(), desk::LargeScale);
            EXPECT_GT(f.scale(), 1.0);
            desk->ScaleClick();  // and back: the size the user had
            EXPECT_EQ(f.size(), users);
            EXPECT_EQ(outside(), std::vector<std::string>{});
            if (std::string(state) == "editor open") desk->Edit_1Exit();
        }
    }
}

TEST_F(OnTheScreen, AWindowSavedLargerThanTheScreenComesBackWholeWithItsTitleBarOnIt) {
    desk::SettingsValues saved;
    saved.DeviceNumber = 22;
    saved.LargeButtons = 1;
    saved.Left = 40;
    saved.Top = -30;
    saved.Width = 1191;  // a large-button window of an enlarged window, taller than a laptop's screen
    saved.Height = 1500;
    writeSettings(desk::FormatSettings(saved));
    build();
    desk->form().show();
    desk->start();
    auto& f = desk->form();
    EXPECT_EQ(f.Scale->text(), "Small Buttons");
    EXPECT_EQ(outside(), std::vector<std::string>{});
    EXPECT_GE(f.frameGeometry().top(), available().top());
    // Smaller than the screen: kept at its size, where it was.
    const QSize smaller = (f.designSize() + QSize(10, 10)).boundedTo(qtkit::RoomOnScreen(f));
    desk.reset();
    simulator.reset();
    saved.Left = 0;
    saved.Top = 30;
    saved.Width = smaller.width();
    saved.Height = smaller.height();
    writeSettings(desk::FormatSettings(saved));
    build();
    desk->form().show();
    desk->start();
    EXPECT_EQ(desk->form().size(), smaller);
    EXPECT_EQ(desk->form().pos(), QPoint(0, 30));
    EXPECT_EQ(outside(), std::vector<std::string>{});
}

}  // namespace
}  // namespace desk_tests
