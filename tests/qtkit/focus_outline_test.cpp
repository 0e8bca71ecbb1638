// The keyboard focus ring: around the focused control of its own window, following it, and
// never in the way of the mouse.

#include "qtkit/focus_outline.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(FocusOutline, RingsTheFocusedControlAndFollowsIt) {
    QWidget window;
    window.resize(300, 200);
    auto* first = new QPushButton(QStringLiteral("First"), &window);
    first->setGeometry(20, 20, 100, 30);
    auto* second = new QLineEdit(&window);
    second->setGeometry(20, 100, 150, 24);
    auto* outline = new qtkit::FocusOutline(window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const int ring = 2 * qtkit::FocusOutline::Width;
    for (QWidget* control : {static_cast<QWidget*>(first), static_cast<QWidget*>(second)}) {
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(outline->target(), control);
        EXPECT_TRUE(outline->isVisible());
        EXPECT_EQ(outline->geometry(), control->geometry().adjusted(-ring, -ring, ring, ring));
        EXPECT_TRUE(outline->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The control itself is not covered: the ring's inside is cut out.
        EXPECT_FALSE(outline->mask().contains(QPoint(ring + 1, ring + 1)));
        EXPECT_TRUE(outline->mask().contains(QPoint(0, 0)));
    }

    // The control moves: the ring goes with it; it hides: so does the ring.
    second->move(40, 140);
    EXPECT_EQ(outline->geometry().topLeft(), QPoint(40 - ring, 140 - ring));
    first->setFocusPolicy(Qt::NoFocus);  // nothing else to take the focus over
    second->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(outline->isVisible());
}

TEST(FocusOutline, IgnoresTheFocusInAnotherWindow) {
    QWidget window;
    auto* outline = new qtkit::FocusOutline(window);
    QWidget other;
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &other);
    window.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    elsewhere->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(outline->target(), nullptr);
    EXPECT_FALSE(outline->isVisible());
}
