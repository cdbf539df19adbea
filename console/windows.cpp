// The stack of framed windows: each level keeps the whole screen, the text
// window and the cursor from before it was opened.
#include <string>

#include "console/console.h"

namespace t6 {

namespace {
constexpr int deepest = 7;
constexpr char top_left = char(213), top_right = char(184), bottom_left = char(212),
               bottom_right = char(190), across = char(205), down = char(179);
}  // namespace

void Init_Windows() {
    console().window = TextWindow{1, 1, screen_cols, screen_rows};
    console().depth = 0;
}

void make_window(int x1, int y1, int x2, int y2, int f, int b) {
    ConsoleState& c = console();
    if (++c.depth > deepest) {
        put_line(" Window nesting error. ");
        return;
    }
    SavedLevel& level = c.levels[c.depth];
    level.cells = c.cells;
    level.bounds = c.window;
    level.cursor_x = c.cursor_x;
    level.cursor_y = c.cursor_y;
    draw_frame(x1, y1, x2, y2, f, b);
}

void remove_window() {
    ConsoleState& c = console();
    if (c.depth < 1) return;
    // Past a refused level nothing was saved: only the count goes down.
    if (c.depth <= deepest) {
        const SavedLevel& level = c.levels[c.depth];
        c.cells = level.cells;
        const TextWindow& w = level.bounds;
        set_window(w.left, w.top, w.right, w.bottom);
        c.window = w;
        goto_xy(level.cursor_x, level.cursor_y);
    }
    --c.depth;
}

void draw_frame(int x1, int y1, int x2, int y2, int f, int b) {
    text_background(b);
    set_window(1, 1, screen_cols, screen_rows);
    const int attr = b * 16 + f;
    const std::string edge(x2 - x1 - 1 > 0 ? x2 - x1 - 1 : 0, across);
    fwrite(x1 - 1, y1 - 1, attr, std::string(1, top_left) + edge + top_right);
    for (int r = y1 + 1; r <= y2 - 1; ++r) {
        fwrite(x1 - 1, r - 1, attr, std::string(1, down));
        fwrite(x2 - 1, r - 1, attr, std::string(1, down));
    }
    fwrite(x1 - 1, y2 - 1, attr, std::string(1, bottom_left) + edge + bottom_right);
    // A frame with no inside (width or height 2) keeps the whole screen as
    // its window rather than clearing it.
    set_window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    if (console().window.left == x1 + 1 && console().window.top == y1 + 1) clear_screen();
}

}  // namespace t6
