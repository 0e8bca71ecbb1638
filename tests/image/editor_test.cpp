#include "image/editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using image::EditorKey;

// A 32 KiB device (27C256) in byte mode with the buffer all 0xFF, editor open at offset 0.
struct EditorFixture : ::testing::Test {
    EditorFixture() {
        im.DeviceTop = 0x7FFF;
        im.DeviceEnd = 0x7FFF;
        std::fill(im.Buffer.begin(), im.Buffer.end(), 0xFF);
    }
    void open() { editor.open(image::EditorImageEnd(im, false, 0)); }

    image::Image im;
    image::Editor editor{im};
};

TEST(EditorLine, ShowsAddressHexAndPrintableCharacters) {
    image::Image im;
    for (int i = 0; i < 16; ++i) im.Buffer[0x120 + i] = static_cast<uint8_t>(0x1E + i);
    im.Buffer[0x12F] = 0x7F;
    im.Buffer[0x12E] = 0x80;
    const std::string line = image::EditorLine(im, 0x120);
    EXPECT_EQ(line, "000120  1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 80 7F   .. !\"#$%&'()*+.\x7F");
    EXPECT_EQ(line.size(), 74u);
}

TEST(EditorImageEnd, CoversIdAreaAndWordLanesButNeverPassesTheBuffer) {
    image::Image im;
    im.DeviceTop = 0x1FFF;
    im.BufferStart = 0x10;
    EXPECT_EQ(image::EditorImageEnd(im, false, 0), 0x200F);
    EXPECT_EQ(image::EditorImageEnd(im, true, 0x3F), 0x204F);
    im.SplitMode = 1;
    EXPECT_EQ(image::EditorImageEnd(im, false, 0), 2 * 0x200F + 1);
    im.DeviceTop = 0x3FFFFF;
    EXPECT_EQ(image::EditorImageEnd(im, false, 0), 0x3FFFFF);
}

TEST_F(EditorFixture, TypingTwoHexDigitsReplacesHighThenLowNibbleAndMovesOn) {
    open();
    editor.keyDown(EditorKey::Other);
    editor.keyPress('4');
    EXPECT_EQ(im.Buffer[0], 0x4F);
    EXPECT_TRUE(editor.lowNibble());
    editor.keyDown(EditorKey::Other);
    editor.keyPress('1');
    EXPECT_EQ(im.Buffer[0], 0x41);
    EXPECT_EQ(editor.column(), 1);
    EXPECT_EQ(editor.line(0).substr(0, 13), "000000  41 FF");
    EXPECT_EQ(editor.line(0)[58], 'A');
}

TEST_F(EditorFixture, NonHexKeysInTheHexColumnChangeNothing) {
    open();
    for (char ch : std::string("G :")) EXPECT_FALSE(editor.keyPress(ch));
    EXPECT_EQ(im.Buffer[0], 0xFF);
    EXPECT_FALSE(editor.lowNibble());
}

TEST_F(EditorFixture, CharacterColumnStoresTheTypedCode) {
    open();
    editor.click(2, 58 + 3);  // row 2, byte 3 of the character column
    EXPECT_TRUE(editor.asciiSide());
    editor.keyPress('z');
    EXPECT_EQ(im.Buffer[0x23], 'z');
    EXPECT_EQ(editor.column(), 4);
    EXPECT_EQ(editor.caret().column, 58 + 4);
}

TEST_F(EditorFixture, ClickPicksByteAndDigit) {
    open();
    editor.click(5, 8 + 3 * 7 + 1);  // second digit of byte 7
    EXPECT_EQ(editor.row(), 5);
    EXPECT_EQ(editor.column(), 7);
    EXPECT_TRUE(editor.lowNibble());
    EXPECT_FALSE(editor.asciiSide());
    editor.click(1, 0);  // the address column picks the first byte
    EXPECT_EQ(editor.column(), 0);
    EXPECT_FALSE(editor.lowNibble());
    EXPECT_EQ(editor.caret().column, 8);
}

TEST_F(EditorFixture, TypingPastTheLastCellOfAPageMovesToTheNextPage) {
    open();
    editor.click(15, 8 + 3 * 15);
    editor.keyPress('1');
    editor.keyPress('2');
    EXPECT_EQ(im.Buffer[0xFF], 0x12);
    editor.keyDown(EditorKey::Other);  // the next key wraps before it is stored
    editor.keyPress('3');
    EXPECT_EQ(editor.pageStart(), 0x100);
    EXPECT_EQ(im.Buffer[0x100], 0x3F);
}

TEST_F(EditorFixture, ArrowsWrapAcrossRowsAndPages) {
    open();
    editor.click(15, 8 + 3 * 15);
    EXPECT_TRUE(editor.keyDown(EditorKey::Right));
    EXPECT_EQ(editor.pageStart(), 0x100);
    EXPECT_EQ(editor.row(), 0);
    EXPECT_EQ(editor.column(), 0);
    EXPECT_TRUE(editor.keyDown(EditorKey::Left));
    EXPECT_EQ(editor.pageStart(), 0);
    EXPECT_EQ(editor.row(), 15);
    EXPECT_EQ(editor.column(), 15);
    editor.keyDown(EditorKey::Home);
    EXPECT_EQ(editor.column(), 0);
    editor.keyDown(EditorKey::End);
    EXPECT_EQ(editor.column(), 15);
    EXPECT_FALSE(editor.keyDown(EditorKey::Up));
    EXPECT_EQ(editor.row(), 14);
}

// A view with room for more lines shows a longer page: the keys page and wrap by the page shown,
// the last page still ends on the image's last row, and the caret keeps its byte as the page
// grows or shrinks. Fewer than 16 lines are never shown.
TEST_F(EditorFixture, ALongerPageMovesByItsOwnLinesAndKeepsTheCaretsByte) {
    for (const int rows : {16, 23, 40}) {
        SCOPED_TRACE(rows);
        open();
        editor.setRows(rows);
        const int64_t page = 16 * rows;
        ASSERT_EQ(editor.pageLines().size(), static_cast<size_t>(rows));
        editor.click(rows - 1, 8 + 3 * 15);
        EXPECT_EQ(editor.cellOffset(), page - 1);
        editor.keyDown(EditorKey::Right);  // past the last cell: the next page
        EXPECT_EQ(editor.pageStart(), page);
        EXPECT_EQ(editor.cellOffset(), page);
        editor.keyDown(EditorKey::PageDown);
        EXPECT_EQ(editor.pageStart(), 2 * page);
        editor.keyDown(EditorKey::Left);  // before the first cell: the page before
        EXPECT_EQ(editor.pageStart(), page);
        EXPECT_EQ(editor.cellOffset(), 2 * page - 1);
        editor.jumpTo(0x7FF0);
        EXPECT_EQ(editor.pageLines().back().substr(0, 6), "007FF0");
        EXPECT_EQ(editor.pageStart(), 0x8000 - page);
    }
    open();
    editor.jumpTo(0x1000);
    editor.click(5, 8 + 3 * 2);
    const int64_t cell = editor.cellOffset();
    for (const int rows : {40, 16, 60, 3}) {
        editor.setRows(rows);
        EXPECT_EQ(editor.rows(), std::max(rows, 16));
        EXPECT_EQ(editor.cellOffset(), cell) << rows;
        EXPECT_LE(editor.pageStart(), cell);
    }
    // Near the image's end a longer page keeps to the last page, the caret still on its byte.
    editor.setRows(16);
    editor.jumpTo(0x7F00);
    editor.click(15, 8);
    editor.setRows(40);
    EXPECT_EQ(editor.pageStart(), 0x8000 - 16 * 40);
    EXPECT_EQ(editor.cellOffset(), 0x7FF0);
}

TEST_F(EditorFixture, LeftFromTheLowDigitStaysOnTheByte) {
    open();
    editor.click(0, 8 + 3 * 4 + 1);
    editor.keyDown(EditorKey::Left);
    EXPECT_EQ(editor.column(), 4);
    EXPECT_FALSE(editor.lowNibble());
    editor.keyDown(EditorKey::Left);
    EXPECT_EQ(editor.column(), 3);
}

TEST_F(EditorFixture, PagingStopsAtBothEndsOfTheImage) {
    open();
    editor.click(3, 8 + 3 * 3);
    editor.keyDown(EditorKey::PageUp);
    EXPECT_EQ(editor.pageStart(), 0);
    EXPECT_EQ(editor.row(), 0);
    EXPECT_EQ(editor.column(), 0);
    editor.jumpTo(0x7F00);
    EXPECT_EQ(editor.pageStart(), 0x7F00);
    editor.keyDown(EditorKey::PageDown);
    EXPECT_EQ(editor.pageStart(), 0x7F00);
    EXPECT_EQ(editor.line(15).substr(0, 6), "007FF0");
}

TEST_F(EditorFixture, JumpClearsTheLastDigitAndStopsAtTheLastPage) {
    open();
    editor.jumpTo(0x1237);
    EXPECT_EQ(editor.pageStart(), 0x1230);
    EXPECT_EQ(editor.line(0).substr(0, 6), "001230");
    editor.jumpTo(0xFFFFFF);
    EXPECT_EQ(editor.pageStart(), 0x7F00);
}

// With a Buffer Start off a 16-byte boundary the page still starts on one, so the cell under
// the caret is always the byte the page shows there.
TEST_F(EditorFixture, UnalignedBufferStartOpensOnItsOwnCell) {
    im.BufferStart = 0x105;
    open();
    EXPECT_EQ(editor.pageStart(), 0x100);
    EXPECT_EQ(editor.column(), 5);
    EXPECT_EQ(editor.cellOffset(), 0x105);
    editor.keyPress('0');
    editor.keyPress('0');
    EXPECT_EQ(im.Buffer[0x105], 0x00);
    EXPECT_EQ(editor.line(0).substr(8 + 3 * 5, 2), "00");
    // The last page of this image (ends at 0x8104) is the aligned page whose last row holds it.
    editor.jumpTo(0x9000);
    EXPECT_EQ(editor.pageStart(), 0x8010);
    EXPECT_EQ(editor.line(15).substr(0, 6), "008100");
}

TEST_F(EditorFixture, WholeBufferImageEndsOnTheBuffersLastPage) {
    im.DeviceTop = 0x3FFFFF;
    open();
    editor.jumpTo(0x1FFFFF0);
    EXPECT_EQ(editor.pageStart(), 0x3FFF00);
    editor.click(15, 8 + 3 * 15);
    editor.keyPress('0');
    editor.keyPress('1');
    EXPECT_EQ(im.Buffer[0x3FFFFF], 0x01);
    editor.keyDown(EditorKey::Other);  // wraps to the next page, which is pulled back
    EXPECT_EQ(editor.pageStart(), 0x3FFF00);
    EXPECT_TRUE(editor.keyPress('7'));
    EXPECT_EQ(im.Buffer[0x3FFF00], 0x7F);
}

TEST_F(EditorFixture, UndoTakesBackTypedBytesOneByOneSinceTheEditorOpened) {
    open();
    editor.keyPress('4');
    editor.keyPress('1');  // one step: both digits of 0x41 at offset 0
    editor.keyPress('5');  // the high digit alone at offset 1
    editor.click(0, image::EditorAsciiColumn + 5);
    editor.keyPress('Z');  // the character column at offset 5
    editor.keyDown(EditorKey::PageDown);
    editor.click(0, image::EditorHexColumn);
    editor.keyPress('0');
    editor.keyPress('0');  // 0x00 at 0x100, on the next page
    ASSERT_EQ(im.Buffer[0x100], 0x00);

    struct Step {
        int64_t offset;
        uint8_t restored;
        int64_t pageStart;
    };
    for (const Step step : {Step{0x100, 0xFF, 0x100}, Step{5, 0xFF, 0}, Step{1, 0xFF, 0}, Step{0, 0xFF, 0}}) {
        ASSERT_TRUE(editor.undo()) << step.offset;
        EXPECT_EQ(im.Buffer[static_cast<size_t>(step.offset)], step.restored) << step.offset;
        EXPECT_EQ(editor.cellOffset(), step.offset);  // the caret on the byte given back
        EXPECT_EQ(editor.pageStart(), step.pageStart);
        EXPECT_FALSE(editor.lowNibble());
    }
    EXPECT_FALSE(editor.undo());
    EXPECT_EQ(std::count(im.Buffer.begin(), im.Buffer.begin() + 0x8000, 0xFF), 0x8000);

    // A new editing session starts with nothing to undo.
    editor.keyPress('A');
    open();
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(im.Buffer[0], 0xAF);
}

TEST_F(EditorFixture, RedoTypesUndoneBytesAgainUntilSomethingNewIsTyped) {
    open();
    EXPECT_FALSE(editor.changed());
    editor.keyDown(EditorKey::PageDown);
    EXPECT_FALSE(editor.changed());  // moving about changes nothing
    editor.jumpTo(0);
    editor.keyPress('4');
    editor.keyPress('1');
    editor.keyPress('7');
    EXPECT_TRUE(editor.changed());
    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.undo());
    EXPECT_FALSE(editor.changed());  // everything taken back: the buffer is as it was
    EXPECT_EQ(im.Buffer[0], 0xFF);
    EXPECT_FALSE(editor.undo());

    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(im.Buffer[0], 0x41);
    EXPECT_EQ(editor.cellOffset(), 0);
    EXPECT_TRUE(editor.changed());
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(im.Buffer[1], 0x7F);
    EXPECT_FALSE(editor.redo());

    // Undo then type something new: the undone byte cannot come back over it.
    ASSERT_TRUE(editor.undo());
    editor.keyPress('3');
    EXPECT_FALSE(editor.canRedo());
    EXPECT_FALSE(editor.redo());
    EXPECT_EQ(im.Buffer[1], 0x3F);

    // Redo across pages brings the page of the byte back.
    editor.keyDown(EditorKey::PageDown);
    editor.keyPress('0');
    ASSERT_TRUE(editor.undo());
    editor.keyDown(EditorKey::PageUp);
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(editor.pageStart(), 0x100);
    EXPECT_EQ(im.Buffer[0x101], 0x0F);

    open();
    EXPECT_FALSE(editor.changed());
    EXPECT_FALSE(editor.canRedo());
}

TEST_F(EditorFixture, InfoDescribesTheCurrentCell) {
    im.Buffer[0x12] = 0x41;
    open();
    editor.click(1, 8 + 3 * 2);
    EXPECT_EQ(editor.info(), "Address=000012             Hex Data=41               Ascii Data=A");
    im.Buffer[0x12] = 0x1F;
    EXPECT_EQ(editor.info(), "Address=000012             Hex Data=1F               Ascii Data=.");
}

TEST(EditorSmallBuffer, ImageShorterThanAPageShowsFromZero) {
    image::Image im(image::WireBufferSize);
    im.DeviceTop = 0x7F;
    image::Editor editor(im);
    editor.open(image::EditorImageEnd(im, false, 0));
    EXPECT_EQ(editor.pageStart(), 0);
    editor.keyDown(EditorKey::PageDown);
    EXPECT_EQ(editor.pageStart(), 0);
}

}  // namespace
