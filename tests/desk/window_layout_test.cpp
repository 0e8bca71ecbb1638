// quarndesk's window at other sizes and on other screens: a larger window gives its room to the
// log and the editor, a restored window lies whole on a screen, and every caption keeps its
// button at any text resolution.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include "desk_harness.h"
#include "qtkit/progress_meter.h"
#include "qtkit/screen_fit.h"
#include "support/window_checks.h"

namespace desk_tests {
namespace {

TEST(WindowLayout, ALargerWindowGivesItsRoomToTheLogAndTheEditor) {
    desk::Form form;
    form.show();
    const QSize design = form.designSize();
    const QRect memo = form.Memo1->geometry(), editor = form.Edit_1->geometry(),
                panel = form.Panel6->geometry(), buttons = form.Panel1->geometry(),
                bottom = form.StaticText4->geometry(), progress = form.Progress->geometry();
    form.resize(design + QSize(200, 150));
    EXPECT_EQ(form.Memo1->geometry(), memo.adjusted(0, 0, 200, 150));
    EXPECT_EQ(form.Edit_1->geometry(), editor.adjusted(0, 0, 200, 150));
    EXPECT_EQ(form.Panel6->geometry(), panel.translated(200, 150));  // at the lower right
    EXPECT_EQ(form.Progress->geometry(), progress.translated(200, 150));
    EXPECT_EQ(form.Panel1->geometry(), buttons);  // the button column stays
    EXPECT_EQ(form.StaticText4->geometry(), bottom.adjusted(0, 150, 200, 150));

    // The large buttons scale the whole window, its extra room included, as far as the screen
    // takes it; straight back to the small ones, the window has its size again.
    const QSize users = (design + QSize(200, 150)).boundedTo(qtkit::RoomOnScreen(form));
    form.resize(users);
    form.applyScale(desk::LargeScale);
    EXPECT_EQ(form.size(), (QSizeF(users) * form.scale())
                               .toSize()
                               .boundedTo(qtkit::RoomOnScreen(form))
                               .expandedTo(form.designSize()));
    EXPECT_NEAR(form.width() - form.Panel6->geometry().right(),
                (design.width() - panel.right()) * form.scale(), 2);
    form.applyScale(1.0);
    EXPECT_EQ(form.size(), users);
    const QSize extra = users - design;
    EXPECT_EQ(form.Memo1->geometry(), memo.adjusted(0, 0, extra.width(), extra.height()));

    // Never smaller than the layout.
    form.resize(100, 100);
    EXPECT_EQ(form.Memo1->geometry(), memo);
}

// Run once more with QT_FONT_DPI=192 (a desktop with a doubled text scale): the fonts follow the
// text resolution inversely, so every caption still fits its button.
TEST(WindowLayout, EveryCaptionFitsItsButtonAtTheScreensTextResolution) {
    desk::Form form;
    form.show();
    form.Edit_1->show();
    for (const double scale : {1.0, desk::LargeScale}) {
        form.applyScale(scale);
        QCoreApplication::processEvents();
        for (auto* button : form.findChildren<QPushButton*>()) {
            const QString caption = button->text().remove(QLatin1Char('&'));
            EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(caption), button->width())
                << button->objectName().toStdString() << " at " << form.logicalDpiY() << " dpi";
        }
        // A page line of the editor (74 characters) fits the editor without scrolling sideways.
        EXPECT_LE(QFontMetrics(form.Edit_1->font()).horizontalAdvance(QString(74, QLatin1Char('0'))),
                  form.Edit_1->viewport()->width());
    }
}

// The editor takes the log's and the help's room, not the right column's: at every size and in
// both button sizes its page covers no control, its jump box covers no row, and its lines fill
// the page.
TEST(WindowLayout, TheEditorGrowsWithTheWindowAndCoversNoControl) {
    desk::Form form;
    form.show();
    for (QWidget* editor :
         {static_cast<QWidget*>(form.Edit_Info), static_cast<QWidget*>(form.Edit_1),
          static_cast<QWidget*>(form.Chg_Edit_Label), static_cast<QWidget*>(form.Chg_Edit_Add)})
        editor->show();
    for (const double scale : {1.0, desk::LargeScale}) {
        form.applyScale(scale);
        for (const QSize extra : {QSize(0, 0), QSize(300, 120), QSize(900, 500)}) {
            form.resize(form.designSize() + extra);
            QCoreApplication::processEvents();
            const std::string at = std::to_string(scale) + " +" + std::to_string(extra.width()) + "x" +
                                   std::to_string(extra.height());
            const QRect page = form.Edit_1->geometry();
            for (auto* control : form.findChildren<QWidget*>()) {
                const bool counts = qobject_cast<QAbstractButton*>(control) != nullptr ||
                                    qobject_cast<qtkit::ProgressMeter*>(control) != nullptr ||
                                    control == form.Chg_Edit_Label || control == form.Chg_Edit_Add;
                if (!counts || !control->isVisible() || form.Edit_1->isAncestorOf(control)) continue;
                const QRect place(control->mapTo(&form, QPoint(0, 0)), control->size());
                EXPECT_FALSE(page.intersects(place)) << control->objectName().toStdString() << " at " << at;
            }
            // The page's lines fill its height (one more would not fit), and a line fits its width.
            const QFontMetricsF metrics(form.Edit_1->font());
            const QSize room = form.Edit_1->viewport()->size();
            const int rows = form.Edit_1->rows();
            EXPECT_GE(rows, 16) << at;
            EXPECT_LE(metrics.lineSpacing() * rows, room.height()) << at;
            EXPECT_GT(metrics.lineSpacing() * (rows + 1), room.height() - 12) << at;  // the margins aside
            EXPECT_LE(metrics.horizontalAdvance(QString(74, QLatin1Char('0'))), room.width()) << at;
        }
    }
}

TEST_F(DeskTest, EveryTextIsReadableOnItsBackground) {
    build();
    auto& f = desk->form();
    f.show();
    desk->start();
    desk->EditClick();
    desk->Edit_InfoClick();  // the jump box and its label too
    QCoreApplication::processEvents();
    auto unreadable = test_windows::UnreadableLabels(f);
    EXPECT_TRUE(unreadable.empty()) << unreadable.front();
    desk->Chg_Edit_AddExit();
    desk->Edit_1Exit();
    desk->Vpp_ButKeyPress('t');  // the test panel's title on its blue
    QCoreApplication::processEvents();
    unreadable = test_windows::UnreadableLabels(f);
    EXPECT_TRUE(unreadable.empty()) << unreadable.front();
}

TEST_F(DeskTest, AWindowSavedOffTheScreenIsRestoredWholeOnIt) {
    desk::SettingsValues saved;
    saved.DeviceNumber = 22;
    saved.Left = -3000;
    saved.Top = 20000;
    saved.Width = 700;
    saved.Height = 540;  // taller than the layout, with the simulator's banner too
    writeSettings(desk::FormatSettings(saved));
    build();
    desk->form().show();
    desk->start();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(desk->form().frameGeometry()))
        << desk->form().frameGeometry().x() << "," << desk->form().frameGeometry().y();
    EXPECT_EQ(desk->form().size(), QSize(700, 540));
}

}  // namespace
}  // namespace desk_tests
