// The window stack: frames, exact restore, nesting limit.
#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using test::screen_attr;
using test::screen_text;

// Checks that opening a window saves the screen, the text window and the cursor, and that removing
// it brings them back exactly. The fixture fills the screen with a pattern of letters and colours
// and moves the cursor off its corner, so that a wrong restore shows. Most tests take a snapshot,
// open and remove windows in pairs, and compare. The depth counts refused windows too, which keeps
// each remove matched to its make.
struct Windows : ::testing::Test {
    ScriptedTerminal term;
    void SetUp() override {
        attach_terminal(term);
        Init_Windows();
        // A screen worth restoring: every cell different.
        for (int r = 0; r < 25; ++r) {
            std::string row;
            for (int c = 0; c < 80; ++c) row += static_cast<char>('A' + (r + c) % 26);
            fwrite(0, r, r % 16, row);
        }
        goto_xy(12, 7);
    }
};

// What a removed window must give back. The colours are left out because remove_window does not
// restore them.
struct Snapshot {
    ScreenCells cells;
    TextWindow window;
    int x, y;
};

Snapshot snapshot() { return {console().cells, console().window, where_x(), where_y()}; }

void expect_same(const Snapshot& a, const Snapshot& b) {
    EXPECT_TRUE(a.cells == b.cells);
    EXPECT_EQ(a.window.left, b.window.left);
    EXPECT_EQ(a.window.top, b.window.top);
    EXPECT_EQ(a.window.right, b.window.right);
    EXPECT_EQ(a.window.bottom, b.window.bottom);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

TEST_F(Windows, InitWindowsGivesTheWholeScreenAndNoLevels) {
    set_window(5, 5, 10, 10);
    // Set by hand with no windows open: Init_Windows must drop the count without trying to restore
    // saved levels.
    console().depth = 3;
    Init_Windows();
    EXPECT_EQ(console().window.left, 1);
    EXPECT_EQ(console().window.top, 1);
    EXPECT_EQ(console().window.right, 80);
    EXPECT_EQ(console().window.bottom, 25);
    EXPECT_EQ(console().depth, 0);
}

// The frame takes the outer cells and the text window lies one cell inside: 58 to 79 leaves
// columns 59 to 78, 20 wide. The frame has its own colour, 15 on 1, while the inside is cleared in
// the current text colour, 14, on the same background.
TEST_F(Windows, FrameWindowAndRestore) {
    const Snapshot before = snapshot();
    text_color(14);
    make_window(58, 1, 79, 24, 15, 1);
    EXPECT_EQ(console().depth, 1);
    const std::string across(20, char(205));
    EXPECT_EQ(screen_text(58, 1, 22), char(213) + across + char(184));
    EXPECT_EQ(screen_text(58, 24, 22), char(212) + across + char(190));
    for (int r = 2; r <= 23; ++r) {
        EXPECT_EQ(screen_text(58, r, 1), std::string(1, char(179)));
        EXPECT_EQ(screen_text(79, r, 1), std::string(1, char(179)));
        EXPECT_EQ(screen_text(59, r, 20), std::string(20, ' '));
    }
    EXPECT_EQ(screen_attr(58, 1), 0x1F);
    EXPECT_EQ(screen_attr(79, 24), 0x1F);
    EXPECT_EQ(screen_attr(60, 5), 0x1E);  // cleared in the current colours
    // The cells beside the frame keep the fixture's pattern; row 5, column 57 has r = 4 and c =
    // 56, so (4 + 56) % 26 = 8, an I.
    EXPECT_EQ(screen_text(57, 5, 1), std::string(1, char('A' + (4 + 56) % 26)));
    EXPECT_EQ(screen_text(80, 5, 1), std::string(1, char('A' + (4 + 79) % 26)));
    EXPECT_EQ(console().window.left, 59);
    EXPECT_EQ(console().window.top, 2);
    EXPECT_EQ(console().window.right, 78);
    EXPECT_EQ(console().window.bottom, 23);
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);
    put("inside");
    remove_window();
    EXPECT_EQ(console().depth, 0);
    expect_same(snapshot(), before);
}

// The second window overlaps the first, so the first remove must bring back the covered part of
// its frame and text, with the cursor where first ended.
TEST_F(Windows, NestedWindowsRestoreInTwoSteps) {
    const Snapshot before = snapshot();
    make_window(10, 5, 40, 15, 15, 1);
    goto_xy(3, 2);
    put("first");
    const Snapshot inside_first = snapshot();
    make_window(20, 8, 60, 12, 14, 4);
    put("second");
    remove_window();
    expect_same(snapshot(), inside_first);
    remove_window();
    expect_same(snapshot(), before);
}

TEST_F(Windows, RemoveWithNoneOpenChangesNothing) {
    set_window(3, 3, 30, 10);
    goto_xy(4, 5);
    const Snapshot before = snapshot();
    remove_window();
    remove_window();
    expect_same(snapshot(), before);
    EXPECT_EQ(console().depth, 0);
}

// The window's background 1 and the new colour 3 both outlive it, giving 0x13.
TEST_F(Windows, ColoursAreNotRestored) {
    make_window(10, 5, 40, 15, 15, 1);
    text_color(3);
    remove_window();
    EXPECT_EQ(text_attr(), 0x13);
}

// With no cells between the corners, the horizontal line must come out empty and not spill into
// column 12.
TEST_F(Windows, FrameOfWidthTwoHasOnlyCorners) {
    make_window(10, 5, 11, 8, 15, 0);
    EXPECT_EQ(screen_text(10, 5, 2), (std::string{char(213), char(184)}));
    EXPECT_EQ(screen_text(10, 8, 2), (std::string{char(212), char(190)}));
    EXPECT_EQ(screen_text(12, 5, 1), std::string(1, char('A' + (4 + 11) % 26)));
}

// Seven levels can be open. The eighth call still raises the depth to 8 but frames nothing: it
// writes its message at the cursor in the current colours, not in the 15 on 4 it was given, and
// moves to the next row. The seventh window starts at 7,7, so its inside starts at 8,8.
TEST_F(Windows, EighthLevelIsRefusedWithAMessageAndKeepsPairsBalanced) {
    for (int i = 0; i < 7; ++i) make_window(1 + i, 1 + i, 70 - i, 20 - i, 15, 1);
    goto_xy(2, 3);
    text_color(14);
    const Snapshot seventh = snapshot();
    make_window(30, 8, 50, 12, 15, 4);
    EXPECT_EQ(console().depth, 8);
    const TextWindow& w = console().window;
    EXPECT_EQ(w.left, 8);
    EXPECT_EQ(screen_text(w.left + 1, w.top + 2, 23), " Window nesting error. ");
    EXPECT_EQ(screen_attr(w.left + 1, w.top + 2), 0x1E);
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 4);
    // Nothing was framed: the only change is the message.
    for (int i = 0; i < 2000; ++i) {
        const int col = i % 80 + 1, row = i / 80 + 1;
        // Skips the 23 message cells, columns 9 to 31 of row 10.
        if (row == w.top + 2 && col > w.left && col <= w.left + 23) continue;
        ASSERT_EQ(console().cells[i], seventh.cells[i]) << col << "," << row;
    }
    remove_window();  // pairs with the refused one: only the count goes down
    EXPECT_EQ(console().depth, 7);
    EXPECT_EQ(console().window.left, 8);
    // This one closes the seventh window, so the sixth is back, with its inside starting at column
    // 7.
    remove_window();
    EXPECT_EQ(console().depth, 6);
    EXPECT_EQ(console().window.left, 7);
}

// Of twelve windows only seven are saved. The first five removes just lower the count, the next
// seven restore, and the last two find nothing open, so the whole screen is the window again.
TEST_F(Windows, DepthBeyondEightNeverReadsPastTheLevels) {
    for (int i = 0; i < 12; ++i) make_window(10, 5, 40, 15, 15, 1);
    EXPECT_EQ(console().depth, 12);
    for (int i = 0; i < 14; ++i) remove_window();
    EXPECT_EQ(console().depth, 0);
    EXPECT_EQ(console().window.right, 80);
}

}  // namespace
}  // namespace t6
