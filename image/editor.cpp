#include "image/editor.h"

#include <algorithm>
#include <cstdio>

#include "platform/hex_text.h"

namespace image {

namespace {

int HexDigitValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// Rounds down to a multiple of 16, also for negative values.
int64_t RowStart(int64_t offset) { return offset >= 0 ? offset / 16 * 16 : -((-offset + 15) / 16 * 16); }

}  // namespace

int64_t EditorImageEnd(const Image& image, bool hasIdArea, int idTop) {
    int64_t base = int64_t{image.DeviceTop} + image.BufferStart;
    if (hasIdArea) base += idTop + 1;
    const int64_t end = image.SplitMode == 0 ? base : 2 * base + 1;
    // The editor never shows or edits a byte outside the buffer.
    return std::min<int64_t>(end, int64_t{image.size()} - 1);
}

char EditorChar(uint8_t byte) { return byte >= 0x20 && byte <= 0x7F ? static_cast<char>(byte) : '.'; }

std::string EditorLine(const Image& image, int64_t rowOffset) {
    std::string line = platform::Hex(static_cast<uint64_t>(std::max<int64_t>(rowOffset, 0)), 6);
    line.resize(EditorLineLength, ' ');
    for (int c = 0; c < EditorColumns; ++c) {
        const int64_t at = rowOffset + c;
        if (!image.holds(at)) continue;
        const uint8_t byte = image.Buffer[static_cast<size_t>(at)];
        const std::string hex = platform::Hex(byte, 2);
        line[EditorHexColumn + 3 * c] = hex[0];
        line[EditorHexColumn + 1 + 3 * c] = hex[1];
        line[EditorAsciiColumn + c] = EditorChar(byte);
    }
    return line;
}

void Editor::open(int64_t imageEnd) {
    imageEnd_ = std::min<int64_t>(imageEnd, int64_t{image_.size()} - 1);
    const int64_t start = image_.BufferStart;
    pageStart_ = RowStart(start);
    row_ = 0;
    column_ = static_cast<int>(start - pageStart_);
    typed_.clear();
    undone_.clear();
    forgotten_ = false;
    highDigitTyped_ = false;
    showPage();
}

int64_t Editor::lastPageStart() const {
    // The aligned page whose last row holds the image's last byte.
    const int64_t lastRow = RowStart(imageEnd_);
    return lastRow - (pageBytes() - EditorColumns);
}

void Editor::showPage() {
    if (pageStart_ > lastPageStart()) pageStart_ = lastPageStart();
    if (pageStart_ < 0) {
        pageStart_ = 0;
        row_ = 0;
        column_ = 0;
    }
    lowNibble_ = false;
}

void Editor::changePage(int64_t delta) {
    pageStart_ += delta;
    showPage();
}

void Editor::wrap() {
    if (column_ < 0) {
        column_ = EditorColumns - 1;
        --row_;
    } else if (column_ >= EditorColumns) {
        column_ = 0;
        ++row_;
    }
    if (row_ < 0) {
        row_ = rows_ - 1;
        changePage(-pageBytes());
    } else if (row_ >= rows_) {
        row_ = 0;
        changePage(pageBytes());
    }
}

bool Editor::keyDown(EditorKey key) {
    const int64_t before = pageStart_;
    if (key != EditorKey::Other) highDigitTyped_ = false;
    bool paged = false;
    switch (key) {
        case EditorKey::PageUp:
            changePage(-pageBytes());
            paged = true;
            break;
        case EditorKey::PageDown:
            changePage(pageBytes());
            paged = true;
            break;
        case EditorKey::End:
            lowNibble_ = false;
            column_ = EditorColumns - 1;
            break;
        case EditorKey::Home:
            lowNibble_ = false;
            column_ = 0;
            break;
        case EditorKey::Left:
            if (lowNibble_)
                lowNibble_ = false;  // back to the high digit of the same byte
            else
                --column_;
            break;
        case EditorKey::Up:
            --row_;
            break;
        case EditorKey::Right:
            lowNibble_ = false;
            ++column_;
            break;
        case EditorKey::Down:
            ++row_;
            break;
        case EditorKey::Other:
            break;
    }
    // Runs for every key, so a column left past the row by the last typed character moves on
    // before the next one is stored.
    wrap();
    return paged || pageStart_ != before;
}

bool Editor::keyPress(char ch) {
    wrap();  // the cell a typed character lands in is always on the page
    const auto at = static_cast<size_t>(cellOffset());
    if (!image_.holds(cellOffset())) return false;
    uint8_t& byte = image_.Buffer[at];
    if (asciiSide_) {
        remember(cellOffset(), byte);
        highDigitTyped_ = false;
        byte = static_cast<uint8_t>(ch);
        ++column_;
        return true;
    }
    const int v = HexDigitValue(ch);
    if (v < 0) return false;
    if (!lowNibble_) {
        remember(cellOffset(), byte);
        byte = static_cast<uint8_t>(v * 16 + (byte & 0x0F));
        lowNibble_ = true;
        highDigitTyped_ = true;
    } else {
        // The low digit right after the high one finishes the same step.
        if (!highDigitTyped_ || typed_.empty() || typed_.back().offset != cellOffset())
            remember(cellOffset(), byte);
        byte = static_cast<uint8_t>((byte & 0xF0) + v);
        lowNibble_ = false;
        highDigitTyped_ = false;
        ++column_;
    }
    return true;
}

void Editor::remember(int64_t offset, uint8_t before) {
    typed_.push_back({offset, before});
    undone_.clear();
    if (typed_.size() > MaxUndo) {
        typed_.pop_front();
        forgotten_ = true;
    }
}

bool Editor::undo() { return step(typed_, undone_); }

bool Editor::redo() { return step(undone_, typed_); }

bool Editor::step(std::deque<Typed>& from, std::deque<Typed>& to) {
    highDigitTyped_ = false;
    if (from.empty()) return false;
    const Typed last = from.back();
    from.pop_back();
    if (image_.holds(last.offset)) {
        uint8_t& byte = image_.Buffer[static_cast<size_t>(last.offset)];
        to.push_back({last.offset, byte});
        byte = last.before;
    }
    goTo(last.offset);
    return true;
}

void Editor::goTo(int64_t offset) {
    // The caret goes to the cell; a cell off the page brings its row to the top of a new page.
    if (offset < pageStart_ || offset >= pageStart_ + pageBytes()) {
        pageStart_ = RowStart(offset);
        showPage();
    }
    row_ = static_cast<int>((offset - pageStart_) / EditorColumns);
    column_ = static_cast<int>((offset - pageStart_) % EditorColumns);
    lowNibble_ = false;
}

void Editor::setRows(int rows) {
    rows = std::max(rows, EditorRows);
    if (rows == rows_) return;
    // The caret stays on its byte; the page keeps its start unless the byte would leave it or
    // the page would run past the image's end.
    const int64_t cell = cellOffset();
    rows_ = rows;
    const bool nibble = lowNibble_;
    goTo(cell);
    if (pageStart_ > lastPageStart()) {
        showPage();
        goTo(cell);
    }
    lowNibble_ = nibble;
}

void Editor::click(int line, int column) {
    highDigitTyped_ = false;
    row_ = std::clamp(line, 0, rows_ - 1);
    int x = std::max(column - 7, 0);
    if (x < 48) {
        asciiSide_ = false;
        column_ = std::min(x / 3, EditorColumns - 1);
        lowNibble_ = x % 3 == 2;  // the click was on the second digit
    } else {
        asciiSide_ = true;
        lowNibble_ = false;
        x = std::max(x, 51);
        column_ = std::min(x - 51, EditorColumns - 1);
    }
}

void Editor::jumpTo(uint64_t address) {
    highDigitTyped_ = false;
    pageStart_ = static_cast<int64_t>(address & 0x1FFFFF0);
    showPage();
}

std::string Editor::line(int row) const {
    return EditorLine(image_, pageStart_ + int64_t{EditorColumns} * row);
}

std::vector<std::string> Editor::pageLines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(rows_));
    for (int r = 0; r < rows_; ++r) lines.push_back(line(r));
    return lines;
}

EditorCaret Editor::caret() const {
    // A column just past the row (after typing its last byte) shows on the next row's first cell.
    int row = row_;
    int column = column_;
    if (column >= EditorColumns) {
        column = 0;
        ++row;
    }
    if (row >= rows_) return {rows_ - 1, EditorLineLength};
    if (asciiSide_) return {row, EditorAsciiColumn + column};
    return {row, EditorHexColumn + 3 * column + (lowNibble_ ? 1 : 0)};
}

std::string Editor::info() const {
    const int64_t at = std::clamp<int64_t>(cellOffset(), 0, int64_t{image_.size()} - 1);
    const uint8_t byte = image_.Buffer[static_cast<size_t>(at)];
    return "Address=" + platform::Hex(static_cast<uint64_t>(at), 6) +
           "             Hex Data=" + platform::Hex(byte, 2) +
           "               Ascii Data=" + std::string(1, EditorChar(byte));
}

}  // namespace image
