// The page editor's view as both windows use it: the same keys, clicks and focus report in
// either window's look.

#include "qtkit/hex_editor_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "image/editor.h"

namespace {

struct Look {
    const char* window;
    qtkit::HexEditorLook look;
};

class HexEditorViewTest : public ::testing::TestWithParam<Look> {
protected:
    HexEditorViewTest() : image(image::WireBufferSize), editor(image) {
        auto* layout = new QVBoxLayout(&host);
        view = new qtkit::HexEditorView(&host, GetParam().look);
        other = new QLineEdit(&host);
        layout->addWidget(view);
        layout->addWidget(other);
        view->setEditor(&editor);
        editor.open(0x3FFF);
        host.resize(900, 400);
        host.show();
        host.activateWindow();
        windowActive = QTest::qWaitForWindowActive(&host);
        view->showPage();
        view->setFocus();
    }
    QString line(int row) const { return view->toPlainText().split('\n').value(row); }

    image::Image image;
    image::Editor editor;
    QWidget host;
    qtkit::HexEditorView* view = nullptr;
    QLineEdit* other = nullptr;
    bool windowActive = false;
};

TEST_P(HexEditorViewTest, KeysAndClicksEditThroughTheModelAndLeavingIsReported) {
    // The look is the window's: quarndesk's small font, quarnwire's desktop size.
    const qreal desktopSize = QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSizeF();
    const qreal wanted = GetParam().look.pointSize > 0 ? GetParam().look.pointSize : desktopSize;
    // ... in which the page's lines fill the view's height: a taller view shows more of them,
    // never fewer than 16.
    EXPECT_EQ(view->font().pointSizeF(), wanted);
    const int rows = view->rows();
    EXPECT_EQ(editor.rows(), rows);
    EXPECT_EQ(view->toPlainText().split('\n').size(), rows);
    EXPECT_LE(QFontMetricsF(view->font()).lineSpacing() * rows, view->viewport()->height());
    EXPECT_GT(QFontMetricsF(view->font()).lineSpacing() * (rows + 1), view->viewport()->height() - 8);
    host.resize(300, 150);  // too small even for 16: 16, scrolled
    QCoreApplication::processEvents();
    EXPECT_EQ(view->rows(), 16);
    EXPECT_EQ(view->toPlainText().split('\n').size(), 16);
    host.resize(900, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->rows(), rows);
    EXPECT_EQ(view->font().pointSizeF(), wanted);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(view->font().fixedPitch() || view->font().styleHint() == QFont::TypeWriter);

    ASSERT_TRUE(windowActive);
    image.Buffer[0] = 0xFF;
    QSignalSpy changed(view, &qtkit::HexEditorView::cellChanged);
    QTest::keyClick(view, Qt::Key_4);
    QTest::keyClick(view, Qt::Key_1);
    EXPECT_EQ(image.Buffer[0], 0x41);
    EXPECT_EQ(line(0).mid(image::EditorAsciiColumn, 1), "A");
    EXPECT_EQ(changed.count(), 2);
    QTest::keyClick(view, Qt::Key_G);  // not a hex digit
    EXPECT_EQ(image.Buffer[1], 0x00);

    // The character column takes printable characters; a control key types nothing.
    editor.click(0, image::EditorAsciiColumn + 2);
    view->placeCaret();
    ASSERT_TRUE(editor.asciiSide());
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(image.Buffer[2], 0x00);
    QTest::keyClicks(view, "Z");
    EXPECT_EQ(image.Buffer[2], 'Z');
    EXPECT_EQ(editor.cellOffset(), 3);

    // A click on the first hex digit of byte 5 puts the caret there.
    QTextCursor digit(view->document()->findBlockByNumber(0));
    digit.setPosition(image::EditorHexColumn + 3 * 5);
    const QRect place = view->cursorRect(digit);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(place.left() + 2, place.center().y()));
    EXPECT_FALSE(editor.asciiSide());
    EXPECT_EQ(editor.cellOffset(), 5);

    QSignalSpy left(view, &qtkit::HexEditorView::left);
    other->setFocus();
    EXPECT_EQ(left.count(), 1);
}

TEST_P(HexEditorViewTest, TheDigitToTypeIsMarkedNotHiddenByTheCaret) {
    // The marked character is the one the next key replaces: the high digit, then the low one.
    auto marked = [this] {
        const auto selections = view->extraSelections();
        return selections.isEmpty() ? QString() : selections.front().cursor.selectedText();
    };
    auto markedAt = [this] {
        const auto selections = view->extraSelections();
        return selections.isEmpty() ? -1 : selections.front().cursor.selectionStart();
    };
    image.Buffer[0] = 0x5A;
    view->showPage();
    EXPECT_LE(view->cursorWidth(), 1);
    EXPECT_EQ(marked(), "5");
    EXPECT_EQ(markedAt(), image::EditorHexColumn);
    QTest::keyClick(view, Qt::Key_3);
    EXPECT_EQ(marked(), "A");
    EXPECT_EQ(markedAt(), image::EditorHexColumn + 1);
    ASSERT_EQ(view->extraSelections().size(), 2);  // and the byte's twin in the character column
    EXPECT_EQ(view->extraSelections()[1].cursor.selectedText(), ":");  // 0x3A
}

TEST_P(HexEditorViewTest, WheelAndPageKeysTurnPagesAndCtrlZTakesTypingBack) {
    ASSERT_TRUE(windowActive);
    const int64_t page = editor.pageBytes();  // the lines the view has room for
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(editor.pageStart(), page);
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(editor.pageStart(), 0);

    // A notch away from the user shows the next page, towards the user the one before; a
    // touchpad's small steps add up to a notch.
    auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(20, 20), view->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(editor.pageStart(), page);
    EXPECT_EQ(line(0).left(6).toLongLong(nullptr, 16), page);
    for (int i = 0; i < 3; ++i) wheel(40);
    EXPECT_EQ(editor.pageStart(), 0);

    // Typing, then Ctrl+Z: byte by byte back, the caret on each.
    QTest::keyClicks(view, "12AB");
    EXPECT_EQ(image.Buffer[0], 0x12);
    EXPECT_EQ(image.Buffer[1], 0xAB);
    wheel(-120);  // away from the typed page
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(image.Buffer[1], 0x00);
    EXPECT_EQ(editor.pageStart(), 0);  // back on the page of the byte
    EXPECT_EQ(editor.cellOffset(), 1);
    EXPECT_TRUE(line(0).startsWith("000000  12 00"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(image.Buffer[0], 0x00);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);  // nothing left: nothing changes
    EXPECT_EQ(image.Buffer[0], 0x00);
    EXPECT_EQ(editor.cellOffset(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, HexEditorViewTest,
                         ::testing::Values(Look{"quarndesk", {8}}, Look{"quarnwire", {}}),
                         [](const auto& info) { return std::string(info.param.window); });

}  // namespace
