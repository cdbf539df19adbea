// The cell screen and the Crt-like text window over it.
#include "console/console.h"

namespace t6 {

ConsoleState& console() {
    static ConsoleState c;
    return c;
}

// Resets the whole console state before storing the pointer, since the reset would wipe it. The
// terminal is not owned and must outlive its use here.
void attach_terminal(Terminal& t) {
    ConsoleState& c = console();
    c = ConsoleState{};
    c.terminal = &t;
}

namespace {

int window_width() { return console().window.right - console().window.left + 1; }
int window_height() { return console().window.bottom - console().window.top + 1; }

// Cells lie row by row: column 80 of row 25 is index 24 * 80 + 79 = 1999, the last one. There is
// no range check, so callers must stay on the screen.
Cell& cell_at(int screen_col, int screen_row) {  // 1-based
    return console().cells[(screen_row - 1) * screen_cols + (screen_col - 1)];
}

uint8_t blank_attr() { return static_cast<uint8_t>(text_attr()); }

void blank_rect(int x1, int y1, int x2, int y2) {  // screen coordinates
    const Cell blank{' ', blank_attr()};
    for (int r = y1; r <= y2; ++r)
        for (int c = x1; c <= x2; ++c) cell_at(c, r) = blank;
}

// The window's rows move up one; the bottom row comes in blank.
void scroll_window_up() {
    const TextWindow& w = console().window;
    // Going from the top down, each row is copied from the one below before that row is itself
    // overwritten.
    for (int r = w.top; r < w.bottom; ++r)
        for (int c = w.left; c <= w.right; ++c) cell_at(c, r) = cell_at(c, r + 1);
    blank_rect(w.left, w.bottom, w.right, w.bottom);
}

// Moves down without changing the column; on the bottom row the text scrolls and the cursor stays.
void line_feed() {
    ConsoleState& c = console();
    if (c.cursor_y < window_height()) {
        ++c.cursor_y;
    } else {
        scroll_window_up();
    }
}

// Bytes 7, 8, 10 and 13 act as tone, cursor left, line feed and carriage return; every other byte
// is drawn. Backspace stops at column 1 and erases nothing.
void emit(uint8_t ch) {
    ConsoleState& c = console();
    switch (ch) {
    case 7: sound_tone(); return;
    case 8: if (c.cursor_x > 1) --c.cursor_x; return;
    case 10: line_feed(); return;
    case 13: c.cursor_x = 1; return;
    default: break;
    }
    cell_at(c.window.left + c.cursor_x - 1, c.window.top + c.cursor_y - 1) = Cell{ch, blank_attr()};
    // Like the PC's console, writing the last column moves on at once, so the
    // bottom-right cell of a window scrolls it.
    if (++c.cursor_x > window_width()) {
        c.cursor_x = 1;
        line_feed();
    }
}

}  // namespace

int text_attr() {
    const ConsoleState& c = console();
    // The mask keeps the low four colour bits and bit 7 of fg, and bg fills bits 4 to 6: fg 7 on
    // bg 1 gives 23.
    return (c.fg & 0x8F) | ((c.bg & 7) << 4);
}

ScreenView screen_view() {
    const ConsoleState& c = console();
    // Window edge and cursor both count from 1, so subtracting 2 gives a 0-based screen position:
    // 1 + 1 - 2 = 0.
    return ScreenView{c.cells, c.window.left + c.cursor_x - 2, c.window.top + c.cursor_y - 2,
                      c.cursor_shape};
}

void present_screen() {
    if (console().terminal) console().terminal->present(screen_view());
}

void set_window(int x1, int y1, int x2, int y2) {
    // A window that is off the screen or inverted is ignored, leaving the old window and cursor in
    // place.
    if (x1 < 1 || y1 < 1 || x2 > screen_cols || y2 > screen_rows || x1 > x2 || y1 > y2) return;
    console().window = TextWindow{x1, y1, x2, y2};
    goto_xy(1, 1);
}

void clear_screen() {
    const TextWindow& w = console().window;
    blank_rect(w.left, w.top, w.right, w.bottom);
    goto_xy(1, 1);
}

// Blanks from the cursor to the window's right edge; the cursor does not move.
void clear_eol() {
    const ConsoleState& c = console();
    const int row = c.window.top + c.cursor_y - 1;
    blank_rect(c.window.left + c.cursor_x - 1, row, c.window.right, row);
}

void goto_xy(int x, int y) {
    if (x < 1 || y < 1 || x > window_width() || y > window_height()) return;
    console().cursor_x = x;
    console().cursor_y = y;
}

int where_x() { return console().cursor_x; }
int where_y() { return console().cursor_y; }

void text_color(int fg) { console().fg = fg; }
void text_background(int bg) { console().bg = bg; }

void put(std::string_view s) {
    for (char ch : s) emit(static_cast<uint8_t>(ch));
}

void put_char(char c) { emit(static_cast<uint8_t>(c)); }

// Text that exactly fills the row has already moved down, so the line feed here leaves an empty
// row after it.
void put_line(std::string_view s) {
    put(s);
    emit(13);
    emit(10);
}

void put_number(long value, int width) { put(right_aligned(value, width)); }

// Takes 0-based screen coordinates and ignores the window, the cursor and the current colours.
// Text past column 79 runs on into the next row: four characters from column 78 of row 0 end at
// column 1 of row 1.
void fwrite(int col, int row, int attr, std::string_view s) {
    s = s.substr(0, screen_cols);
    const int first = row * screen_cols + col;
    ConsoleState& c = console();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int at = first + static_cast<int>(i);
        // Nothing outside the screen's cells is ever written.
        if (at < 0) continue;
        if (at >= screen_cols * screen_rows) break;
        c.cells[at] = Cell{static_cast<uint8_t>(s[i]), static_cast<uint8_t>(attr)};
    }
}

void setcurs(int n) { console().cursor_shape = (n >= 1 && n <= 7) ? n : 6; }

}  // namespace t6
