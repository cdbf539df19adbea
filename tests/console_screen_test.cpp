// The cell screen: Crt-like output in a text window, fwrite and setcurs.
#include <gtest/gtest.h>

#include "console/console.h"
#include "design/run_end.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using test::screen_attr;
using test::screen_row;
using test::screen_text;

// Checks the screen of 80 by 25 cells through its two ways of writing. put works at the cursor, in
// the current colours, and wraps and scrolls within the text window; fwrite places text by column
// and row with its own attribute and leaves cursor, window and colours alone. Window and cursor
// positions count from 1, fwrite and the view from 0. Each test starts from a newly attached
// terminal, which gives blank cells in attribute 7.
struct Screen : ::testing::Test {
    ScriptedTerminal term;
    void SetUp() override { attach_terminal(term); }
};

TEST_F(Screen, StartsBlankLightGreyOnBlackWithTheWholeScreenAsWindow) {
    for (const Cell& c : console().cells) EXPECT_EQ(c, (Cell{' ', 7}));
    EXPECT_EQ(console().window.right, 80);
    EXPECT_EQ(console().window.bottom, 25);
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);
}

TEST_F(Screen, PutWritesAtTheCursorInTheCurrentColours) {
    text_color(15);
    text_background(1);
    goto_xy(5, 3);
    put("Hi");
    EXPECT_EQ(screen_text(5, 3, 2), "Hi");
    EXPECT_EQ(screen_attr(5, 3), 0x1F);
    EXPECT_EQ(where_x(), 7);
    EXPECT_EQ(where_y(), 3);
}

// A line feed keeps the column: after ab in columns 5 and 6, cd lands in 7 and 8 one row down. The
// carriage return then takes X to column 1 of that row.
TEST_F(Screen, CarriageReturnAndLineFeedAreSeparateMoves) {
    goto_xy(5, 2);
    put("ab\ncd\rX");
    EXPECT_EQ(screen_row(2), "    ab");
    EXPECT_EQ(screen_row(3), "X     cd");
    put_line("!");
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 4);
}

// The eighth character fills the last cell, and the window scrolls at once rather than at the next
// character: efgh moves up and ij goes to the empty row.
TEST_F(Screen, OutputWrapsAndScrollsInsideTheWindowOnly) {
    fwrite(0, 0, 7, "outside above");
    set_window(11, 2, 14, 3);  // 4 wide, 2 high
    EXPECT_EQ(where_x(), 1);
    put("abcdefgh");  // fills both rows; the last cell scrolls at once
    EXPECT_EQ(screen_text(11, 2, 4), "efgh");
    EXPECT_EQ(screen_text(11, 3, 4), "    ");
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 2);
    put("ij");
    EXPECT_EQ(screen_text(11, 3, 4), "ij  ");
    EXPECT_EQ(screen_row(1), "outside above");
    EXPECT_EQ(screen_text(10, 2, 1), " ");
    EXPECT_EQ(screen_text(15, 2, 1), " ");
}

// The new row takes the colours in force when it scrolls in, background 1 under the foreground 7
// of the start, so 0x17.
TEST_F(Screen, ScrollingBringsInBlankRowsInTheCurrentColours) {
    set_window(1, 1, 80, 25);
    goto_xy(1, 25);
    put("last");
    text_background(1);
    put_line();
    EXPECT_EQ(screen_row(24), "last");
    EXPECT_EQ(screen_attr(1, 25), 0x17);
    EXPECT_EQ(where_y(), 25);
}

// Three backspaces from column 3 stop at column 1; X then overwrites the a, and the b is still
// there.
TEST_F(Screen, BackspaceMovesLeftWithoutErasingAndStopsAtTheEdge) {
    put("ab\b\b\bX");
    EXPECT_EQ(screen_row(1), "Xb");
}

// The window is 10 wide and 5 high. Each refused pair is one step outside one edge, and 10,5 is
// the last cell still accepted.
TEST_F(Screen, GotoOutsideTheWindowIsIgnored) {
    set_window(10, 5, 19, 9);
    goto_xy(3, 2);
    for (auto [x, y] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 6}}) {
        goto_xy(x, y);
        EXPECT_EQ(where_x(), 3);
        EXPECT_EQ(where_y(), 2);
    }
    goto_xy(10, 5);
    EXPECT_EQ(where_x(), 10);
}

// Each entry breaks one rule: left below 1, right above 80, right before left, bottom above top,
// bottom below row 25. The earlier window must survive them all.
TEST_F(Screen, AnImpossibleWindowIsIgnored) {
    set_window(10, 5, 19, 9);
    for (auto w : {std::array{0, 1, 10, 10}, {1, 1, 81, 25}, {5, 5, 4, 9}, {1, 9, 10, 8}, {1, 1, 80, 26}}) {
        set_window(w[0], w[1], w[2], w[3]);
        EXPECT_EQ(console().window.left, 10);
        EXPECT_EQ(console().window.bottom, 9);
    }
}

// Clearing fills columns 3 to 8 of rows 2 to 4 with the current background. Later clear_eol blanks
// from the cursor, column 75, to the window's right edge at 80.
TEST_F(Screen, ClearScreenAndClearEolStayInTheWindow) {
    for (int r = 0; r < 25; ++r) fwrite(0, r, 7, std::string(80, '#'));
    set_window(3, 2, 8, 4);
    text_background(1);
    clear_screen();
    EXPECT_EQ(screen_text(1, 2, 10), "##      ##");
    EXPECT_EQ(screen_attr(3, 2), 0x17);
    EXPECT_EQ(screen_row(1), std::string(80, '#'));
    set_window(1, 1, 80, 25);
    goto_xy(75, 10);
    clear_eol();
    EXPECT_EQ(screen_text(73, 10, 8), "##      ");
    EXPECT_EQ(screen_row(11), std::string(80, '#'));
}

// The width is a minimum: 42 in 5 gets three blanks in front, while 123456 in 3 is written in
// full.
TEST_F(Screen, NumbersAreRightAlignedInTheirWidth) {
    put_number(42, 5);
    put_number(-7);
    put_number(123456, 3);
    EXPECT_EQ(screen_row(1), "   42-7123456");
}

TEST_F(Screen, TextAttributeIsBackgroundTimesSixteenPlusForeground) {
    text_color(14);
    text_background(1);
    EXPECT_EQ(text_attr(), 0x1E);
    // 9 is 1001 in binary; its low three bits give 1, so the attribute stays 0x1E.
    text_background(9);  // only three bits of background
    EXPECT_EQ(text_attr(), 0x1E);
}

struct FwriteCase {
    int col, row, attr;
    std::string text;
    std::vector<std::pair<int, Cell>> cells;  // cell index and its content
    int untouched_from;                       // every cell from here on stays blank
};

// A cell's index is row * 80 + column. Text runs on into the next row (ABC from column 78 reaches
// index 80), but a single call writes at most 80 characters: ninety from index 160 stop at 239.
// What would pass the last cell, 1999, is dropped.
TEST_F(Screen, FwriteTable) {
    const std::string ninety(90, 'z');
    const std::vector<FwriteCase> cases = {
        {0, 0, 15, "X", {{0, {'X', 15}}}, 1},
        {78, 0, 7, "ABC", {{78, {'A', 7}}, {79, {'B', 7}}, {80, {'C', 7}}}, 81},
        {0, 2, 0x1E, ninety, {{160, {'z', 0x1E}}, {239, {'z', 0x1E}}}, 240},
        {5, 5, 15, "", {}, 0},
        {78, 24, 15, "ABCD", {{1998, {'A', 15}}, {1999, {'B', 15}}}, 2000},
    };
    for (const FwriteCase& c : cases) {
        // Needed for each case, since the check on untouched cells expects a blank screen.
        attach_terminal(term);
        goto_xy(9, 9);
        fwrite(c.col, c.row, c.attr, c.text);
        SCOPED_TRACE(c.text.substr(0, 10));
        for (auto [at, cell] : c.cells) EXPECT_EQ(console().cells[at], cell) << at;
        for (int i = c.untouched_from; i < 2000; ++i)
            ASSERT_EQ(console().cells[i], (Cell{' ', 7})) << i;
        EXPECT_EQ(where_x(), 9);
        EXPECT_EQ(where_y(), 9);
    }
}

TEST_F(Screen, FwriteIgnoresTheWindowAndColours) {
    set_window(10, 10, 20, 20);
    text_color(2);
    fwrite(0, 0, 0x4F, "top");
    EXPECT_EQ(screen_text(1, 1, 3), "top");
    EXPECT_EQ(screen_attr(1, 1), 0x4F);
    EXPECT_EQ(text_attr(), 2);
    EXPECT_EQ(console().window.left, 10);
}

// A number out of range is not ignored: it sets shape 6 whatever the shape was before.
TEST_F(Screen, SetcursOutsideOneToSevenMeansSix) {
    for (auto [n, shape] : {std::pair{1, 1}, {7, 7}, {3, 3}, {0, 6}, {9, 6}, {-1, 6}, {8, 6}}) {
        setcurs(n);
        EXPECT_EQ(console().cursor_shape, shape) << n;
    }
}

// Column 3 in a window starting at 59 is screen column 61, which is 60 counted from 0; row 4 from
// row 2 is likewise 5, so 4.
TEST_F(Screen, TheViewGivesTheCursorOnTheScreen) {
    set_window(59, 2, 78, 23);
    goto_xy(3, 4);
    setcurs(7);
    const ScreenView v = screen_view();
    EXPECT_EQ(v.cursor_col, 60);
    EXPECT_EQ(v.cursor_row, 4);
    EXPECT_EQ(v.cursor_shape, 7);
}

}  // namespace
}  // namespace t6
