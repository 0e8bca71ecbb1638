#pragma once
// The buffer's page editor, without any widget: 256 bytes a page, shown as 16 lines of
// address, hex bytes and characters (more lines, and as many more bytes a page, where the view
// has room for them), a current cell moved by keys and mouse clicks, typing
// that goes straight into the buffer, and a jump to a typed address. The Qt views of
// quarndesk and quarnwire only draw `pageLines()`, put the caret where `caret()` says and
// hand keys and clicks to it.
//
// Pages always start on a multiple of 16, so the byte under the caret is the one the page
// shows in that place: the editor opens on the 16-byte row that holds BufferStart with the
// caret on BufferStart's own cell, and the last page of an image is the aligned page whose
// last row holds the image's last byte (up to 15 bytes after it show, all inside the buffer).

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "image/image.h"

namespace image {

inline constexpr int EditorRows = 16;
inline constexpr int EditorColumns = 16;
inline constexpr int EditorPageBytes = EditorRows * EditorColumns;
inline constexpr int EditorLineLength = 74;
inline constexpr int EditorHexColumn = 8;     // first hex digit of byte 0 in a line
inline constexpr int EditorAsciiColumn = 58;  // character of byte 0 in a line

// The keys the editor moves by.
enum class EditorKey { PageUp, PageDown, Home, End, Left, Right, Up, Down, Other };

// Where the caret stands in the page text: line and character within the line.
struct EditorCaret {
    int line = 0;
    int column = EditorHexColumn;
};

// The last buffer offset the editor shows: DeviceTop + BufferStart (plus IdTop + 1 for a device
// with an identification area), doubled plus one in the word lanes, and never past the buffer.
int64_t EditorImageEnd(const Image& image, bool hasIdArea, int idTop);

// One page line: 6-digit address, 16 hex bytes, 16 characters (74 characters, no line end).
std::string EditorLine(const Image& image, int64_t rowOffset);
// The character column's view of a byte: itself for 0x20..0x7F, otherwise '.'.
char EditorChar(uint8_t byte);

class Editor {
public:
    explicit Editor(Image& image) : image_(image) {}

    // EditClick: the page of BufferStart, caret on BufferStart's cell. `imageEnd` bounds paging.
    void open(int64_t imageEnd);
    // The cell and page are kept inside the image and the buffer, and the nibble restarts.
    void showPage();
    // The page's lines: as many as the view shows, never fewer than 16. Page Up and Down and
    // the wrap past the first or last line move by the page shown; the caret stays on its byte.
    void setRows(int rows);
    int rows() const { return rows_; }
    int64_t pageBytes() const { return int64_t{rows_} * EditorColumns; }

    // Edit_1KeyDown: movement keys, then the wrap of row and column into the neighbouring page.
    // Returns true when the page changed (the view redraws every line).
    bool keyDown(EditorKey key);
    // Edit_1KeyPress: a typed character. Returns true when a byte changed (the view redraws the
    // current line).
    bool keyPress(char ch);
    // Edit_1MouseDown: a click on `line` at character `column` of the page text.
    void click(int line, int column);
    // Chg_Edit_AddKeyPress's Enter with a value: the page of that address (a multiple of 16).
    void jumpTo(uint64_t address);
    // Ctrl+Z: the byte typed last since the editor opened back as it was, the caret on its cell
    // (the page moves to it when needed). The two digits of a hex byte typed one after the
    // other are one step. Returns false when nothing typed is left to undo.
    bool undo();
    bool canUndo() const { return !typed_.empty(); }
    // Ctrl+Y / Ctrl+Shift+Z: the byte undone last typed again, the caret on its cell. Typing
    // anything new forgets what was undone. Returns false when nothing undone is left.
    bool redo();
    bool canRedo() const { return !undone_.empty(); }
    // Whether the buffer holds a byte typed since the editor opened (and not taken back): only
    // then does closing the editor count as loading the buffer. Opening and closing the editor
    // on an empty buffer must not let a chip be programmed from it without the question.
    bool changed() const { return !typed_.empty() || forgotten_; }

    // What the view shows.
    std::vector<std::string> pageLines() const;
    std::string line(int row) const;
    // "Address=000100             Hex Data=41               Ascii Data=A" for the current cell.
    std::string info() const;
    EditorCaret caret() const;
    int64_t cellOffset() const { return pageStart_ + EditorColumns * row_ + column_; }

    int64_t pageStart() const { return pageStart_; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool asciiSide() const { return asciiSide_; }
    bool lowNibble() const { return lowNibble_; }
    int64_t imageEnd() const { return imageEnd_; }

private:
    int64_t lastPageStart() const;
    void wrap();  // a column or row that left the page moves to the next cell, row or page
    void changePage(int64_t delta);

    // A byte typed over, and what it held before (after an undo: what it held after typing).
    struct Typed {
        int64_t offset;
        uint8_t before;
    };
    void goTo(int64_t offset);  // the caret on a cell, its page shown
    // Undo and redo: the last byte of `from` back as it was, what it held then onto `to`.
    bool step(std::deque<Typed>& from, std::deque<Typed>& to);
    static constexpr size_t MaxUndo = 100000;
    void remember(int64_t offset, uint8_t before);

    Image& image_;
    std::deque<Typed> typed_;
    std::deque<Typed> undone_;
    bool forgotten_ = false;       // steps beyond MaxUndo were dropped: the buffer stays changed
    bool highDigitTyped_ = false;  // the last key typed the high digit of the current byte
    int64_t pageStart_ = 0;
    int64_t imageEnd_ = 0;
    int rows_ = EditorRows;
    int row_ = 0;
    int column_ = 0;
    bool asciiSide_ = false;
    bool lowNibble_ = false;
};

}  // namespace image
