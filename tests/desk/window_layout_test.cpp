// quarndesk's window at other sizes and on other screens: a larger window gives its room to the
// log and the editor, a restored window lies whole on a screen, and every caption keeps its
// button at any text resolution.

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include "desk_harness.h"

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

    // The large buttons scale the whole window, its extra room included.
    form.applyScale(desk::LargeScale);
    EXPECT_EQ(form.size(), (QSizeF(design + QSize(200, 150)) * desk::LargeScale).toSize());
    EXPECT_NEAR(form.width() - form.Panel6->geometry().right(),
                (design.width() - panel.right()) * desk::LargeScale, 2);
    form.applyScale(1.0);
    EXPECT_EQ(form.size(), design + QSize(200, 150));
    EXPECT_EQ(form.Memo1->geometry(), memo.adjusted(0, 0, 200, 150));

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
