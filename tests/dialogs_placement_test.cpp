// Cursor placement, layout display, field placement and the text routines,
// driven through the scripted terminal.
#include <gtest/gtest.h>

#include "design/design_check.h"
#include "design/run_end.h"
#include "dialogs/dialogs.h"
#include "tests/console_keys.h"
#include "tests/dialog_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using namespace test;

// Queues keys on a scripted terminal, runs one placement or drawing routine, then compares the
// screen cells, the cursor and the design it leaves behind. The keys have to be queued before the
// call, because the routine reads them as it runs; when they give out it throws RunEnd, which some
// tests use to stop a dialog halfway and look at its screen. The fixture's design starts fresh for
// each test, but loops over cases share one terminal and so reset it on every pass. Screen columns
// and rows count from 1.
struct Placing : ScriptedDialog {
    Design d = start_design();
    void arrows(int scan_code, int times) {
        for (int i = 0; i < times; ++i) term.ext(scan_code);
    }
    int cursor_col() const { return console().cursor_x; }
    int cursor_row() const { return console().cursor_y; }
};

// Clamping happens as part of a move and covers both coordinates, whichever arrow was pressed.
// From column 100 a single Left gives 99, which is cut to 79; from column 0, row 1 a single Up
// ends at column 2, row 5, though Up changes only the row.
TEST_F(Placing, ArrowsMoveAndAreClampedToThePlacementArea) {
    struct Case {
        const char* what;
        int16_t col, row;
        int scan_code, times;
        int16_t want_col, want_row;
    } cases[] = {
        {"left at column 2", 2, 10, scan::left, 1, 2, 10},
        {"right at column 79", 79, 10, scan::right, 1, 79, 10},
        {"up at row 5", 30, 5, scan::up, 1, 30, 5},
        {"down at row 23", 30, 23, scan::down, 1, 30, 23},
        {"down through the bottom", 30, 20, scan::down, 6, 30, 23},
        {"left from column 100", 100, 6, scan::left, 1, 79, 6},
        {"up from row 1 outside", 0, 1, scan::up, 1, 2, 5},
        {"right twice", 40, 12, scan::right, 2, 42, 12},
        {"up three", 40, 12, scan::up, 3, 40, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so the terminal and windows are set up again to keep the
        // last case's readout and cursor out of this one.
        attach_terminal(term);
        Init_Windows();
        arrows(c.scan_code, c.times);
        term.key(key::enter);
        int16_t col = c.col, row = c.row;
        cursor_placement(d, col, row);
        EXPECT_EQ(col, c.want_col);
        EXPECT_EQ(row, c.want_row);
        EXPECT_EQ(cursor_col(), c.want_col);
        EXPECT_EQ(cursor_row(), c.want_row);
        // The readout shows the clamped position, white on black.
        EXPECT_EQ(screen_text(1, 1, 3), (c.want_col < 10 ? "  " : c.want_col < 100 ? " " : "") +
                                            std::to_string(c.want_col));
        // The row is right-aligned in three cells from column 6, so 5 reads as two blanks and a 5.
        // Two blanks are enough padding because a clamped row never exceeds 23.
        EXPECT_EQ(screen_text(6, 1, 3), (c.want_row < 10 ? "  " : " ") + std::to_string(c.want_row));
        EXPECT_EQ(screen_attr(1, 1), 15);
        EXPECT_EQ(screen_attr(8, 1), 15);
        EXPECT_EQ(term.tones, 0);
        // An empty queue shows that Enter ended the dialog and that each arrow before it was read.
        EXPECT_TRUE(term.keys.empty());
    }
}

// Without a move nothing is clamped: Enter returns the position exactly as it was passed in,
// whereas one Left from column 100 would have brought it to 79.
TEST_F(Placing, EnterFirstKeepsEvenAPositionOutsideTheArea) {
    term.key(key::enter);
    int16_t col = 100, row = 1;
    cursor_placement(d, col, row);
    EXPECT_EQ(col, 100);
    EXPECT_EQ(row, 1);
    // Two three-cell numbers with two blank cells between them: 100 in columns 1 to 3, and the 1
    // right-aligned in columns 6 to 8.
    EXPECT_EQ(screen_text(1, 1, 8), "100    1");
}

TEST_F(Placing, LettersAndOtherKeysDoNotMove) {
    // The scan codes of the arrows as plain letters, and other extended keys.
    term.type("HPMK");
    term.ext(scan::home);
    term.ext(scan::pgdn);
    term.key(key::ctrl_c);  // Ctrl-C is only a key here
    term.key(key::enter);
    int16_t col = 40, row = 12;
    cursor_placement(d, col, row);
    EXPECT_EQ(col, 40);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(screen_text(1, 1, 8), " 40   12");
}

// ^H is Left here where the terminal's Left key sends it; elsewhere it is
// Backspace, which moves nothing.
TEST_F(Placing, BackspaceIsLeftWhereTheLeftKeySendsIt) {
    for (const bool left_is_backspace : {false, true}) {
        SCOPED_TRACE(left_is_backspace);
        attach_terminal(term);
        Init_Windows();
        term.left_is_backspace = left_is_backspace;
        term.key(key::backspace);
        term.key(key::backspace);
        term.key(key::enter);
        int16_t col = 40, row = 12;
        cursor_placement(d, col, row);
        // Two presses at one column each take 40 to 38; with the flag off, both are ignored.
        EXPECT_EQ(col, left_is_backspace ? 38 : 40);
        EXPECT_EQ(row, 12);
    }
}

TEST_F(Placing, DrawsTitleRulesBlockCursorAndClosingText) {
    d.title = "Twenty chars, exact.";  // 20 characters: from column 30
    ASSERT_EQ(d.title.size(), 20u);
    term.key(key::enter);
    int16_t col = 50, row = 15;
    cursor_placement(d, col, row);
    EXPECT_EQ(screen_text(30, 1, 20), d.title);
    EXPECT_EQ(screen_text(29, 1, 1), " ");
    // The two rules frame the placement area, rows 5 to 23. Each one runs from column 2 to 78,
    // leaving columns 1 and 79 blank.
    for (int r : {4, 24}) {
        EXPECT_EQ(screen_text(1, r, 1), " ");
        EXPECT_EQ(screen_text(2, r, 77), std::string(77, char(196)));
        EXPECT_EQ(screen_text(79, r, 1), " ");
        EXPECT_EQ(screen_attr(2, r), 9);
        EXPECT_EQ(screen_attr(78, r), 9);
    }
    EXPECT_EQ(screen_row(3), "Type in the prompt:");
    EXPECT_EQ(console().cursor_shape, 7);
    EXPECT_EQ(cursor_col(), 50);
    EXPECT_EQ(cursor_row(), 15);
}

TEST_F(Placing, MovingAcrossTextBlanksEveryCellItLeaves) {
    goto_xy(10, 10);
    put("ABCDEFG");
    arrows(scan::right, 3);
    term.key(key::enter);
    int16_t col = 10, row = 10;
    cursor_placement(d, col, row);
    // Three steps from column 10 blank cells 10, 11 and 12. The D in column 13 survives because
    // the cursor has arrived there but not left.
    EXPECT_EQ(screen_text(10, 10, 7), "   DEFG");
    EXPECT_EQ(col, 13);
}

TEST_F(Placing, NoKeyLeftEndsTheRun) {
    int16_t col = 40, row = 12;
    EXPECT_THROW(cursor_placement(d, col, row), RunEnd);
}

// The keys follow the dialog's three stages: Enter accepts the prompt's place, the text and Enter
// give the prompt, and the last Enter accepts the input's place where the cursor already stands,
// just after the prompt.
TEST_F(Placing, FieldPlacementStoresPromptAndInputPositions) {
    // Prompt of 12 characters at column 5, row 6.
    term.key(key::enter);
    term.type("Twelve chars");
    term.key(key::enter);
    term.key(key::enter);
    d.next_field = 2;
    d.fields[1].declaration = "Amount : real;";
    int16_t col = 5, row = 6;
    field_placement(d, 1, "Amount :", add_placement_texts, col, row);
    const Field& f = d.fields[1];
    EXPECT_EQ(f.prompt, "Twelve chars");
    // The end column is the first one after the prompt: 5 + 12 = 17.
    EXPECT_EQ(f.prompt_end_col, 17);
    // Rows are stored in the field one lower than on the screen, so screen row 6 is kept as 5.
    // Columns are stored unchanged, and the caller's row stays 6.
    EXPECT_EQ(f.prompt_row, 5);
    EXPECT_EQ(f.input_col, 17);
    EXPECT_EQ(f.input_row, 5);
    EXPECT_EQ(col, 17);
    EXPECT_EQ(row, 6);
    EXPECT_EQ(screen_text(5, 6, 12), "Twelve chars");
}

TEST_F(Placing, FieldPlacementInstructionsOnTheMessageRows) {
    struct Case {
        const PlacementTexts* texts;
        const char* label;
        const char* first;
        const char* second;
    } cases[] = {
        {&add_placement_texts, "Amount :", "Move cursor to location for Amount : and press ENTER",
         "Now move cursor to location for Amount : input and press ENTER"},
        {&change_placement_texts, "Amount ", "Move cursor to new location for Amount  and press ENTER",
         "Now move cursor to new location for Amount  input and press ENTER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Design here = start_design();
        here.next_field = 2;
        // Stop at the first placement's key: the first instruction shows.
        attach_terminal(term);
        Init_Windows();
        // Text is left on row 3 so that the check below proves the dialog clears it, not merely
        // that the row was never written.
        goto_xy(1, 3);
        put("old text on row 3");
        int16_t col = 40, row = 12;
        EXPECT_THROW(field_placement(here, 1, c.label, *c.texts, col, row), RunEnd);
        EXPECT_EQ(screen_row(2), c.first);
        EXPECT_EQ(screen_row(3), "");
        // Stop at the second placement.
        attach_terminal(term);
        Init_Windows();
        term.key(key::enter);
        term.type("Sum");
        term.key(key::enter);
        col = 40, row = 12;
        EXPECT_THROW(field_placement(here, 1, c.label, *c.texts, col, row), RunEnd);
        EXPECT_EQ(screen_row(2), c.second);
        EXPECT_EQ(screen_row(3), "");
        // The caller's column has already moved past the prompt, 40 + 3 = 43, when the second
        // placement runs out of keys.
        EXPECT_EQ(col, 43);
    }
}

// The entry screen of the written program ends at column 77: a place where
// the prompt, a char's reading cell after it, or the input area would run
// past it is refused with the tone, and the cursor stays there for another
// try with the prompt kept. An area no column fits (a String80) is taken
// at column 2.
TEST_F(Placing, PlacesRunningPastTheLastColumnAreRefused) {
    struct Case {
        const char* what;
        const char* declaration;
        int length;
        int16_t col, row;
        // Key script for queue_keys: names in angle brackets are keys, a number after the star
        // repeats one, and other text is typed as it stands.
        std::string keys;
        // In the first case 40 letters from column 60 would run past 77, so the first tone sounds.
        // Left 22 times gives column 38, and the prompt then ends before 78. An input area of 20
        // at column 78 is refused with the second tone; 20 columns to the left, at 58, it ends
        // exactly at 77.
        int prompt_end, input_col, tones;
    } cases[] = {
        {"a long prompt, then its area", "X : String20;", 20, 60, 10,
         "<Enter>" + std::string(40, 'p') + "<Enter><Left*22><Enter><Enter>" + "<Enter><Left*20><Enter>", 78, 58, 2},
        {"a prompt ending at 77, its area too", "X : String1;", 1, 77, 10, "<Enter>P<Enter><Enter><Left><Enter>", 78, 77,
         1},
        {"a String80 only at column 2", "B : String80;", 80, 3, 10, "<Enter>Book:<Enter><Enter><Left*6><Enter>", 8,
         2, 1},
        {"a char read after its prompt", "C : char;", 1, 75, 10,
         "<Enter>Ok?<Enter><Left><Enter><Enter>" + std::string("<Enter><Left*4><Enter>"), 77, 73, 2},
        {"an Integer's 7 columns", "N : Integer;", 150, 2, 10, "<Enter>N:<Enter><Right*68><Enter><Left><Enter>", 4,
         71, 1},
        {"an empty prompt anywhere", "X : String1;", 1, 79, 10, "<Enter><Enter><Enter><Left*2><Enter>", 79, 77, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tones are compared as an exact count for each case, so none may carry over from the one
        // before.
        restart();
        Design here = start_design();
        here.places_before = 5;
        here.places_after = 1;
        here.next_field = 2;
        here.fields[1].declaration = c.declaration;
        here.fields[1].length = static_cast<int16_t>(c.length);
        queue_keys(term, c.keys);
        int16_t col = c.col, row = c.row;
        field_placement(here, 1, "X :", add_placement_texts, col, row);
        EXPECT_EQ(here.fields[1].prompt_end_col, c.prompt_end);
        EXPECT_EQ(here.fields[1].input_col, c.input_col);
        EXPECT_EQ(col, c.input_col);
        EXPECT_EQ(term.tones, c.tones);
        EXPECT_TRUE(term.keys.empty());
        // Cross-checks the dialog against the design's own check: a place accepted here must also
        // give an empty fault text there.
        EXPECT_TRUE(entry_screen_fault(here, 1).empty()) << entry_screen_fault(here, 1);
    }
}

TEST_F(Placing, LayoutDisplayDrawsPromptsAndEveryFormula) {
    d.title = "Stock";
    d.next_field = 3;
    // A prompt is stored by the column after its end and drawn backwards from it, so its start
    // depends on its length. The stored row 5 appears on screen row 6.
    d.fields[1] = Field{"Item : String10;", "", "Item name", 10, 20, 5, 20, 5, 0};
    d.fields[2] = Field{"Cost : real;", "", "Cost", 200, 14, 7, 30, 7, 0};
    d.fields[3] = Field{"Ghost : real;", "", "Ghost", 200, 15, 8, 30, 8, 0};  // not defined
    d.formula_count = 3;
    d.formulas[1] = Formula{"Cost*2", 40, 9};
    d.formulas[2] = Formula{"", 40, 10};
    // Formulas are drawn up to formula_count, independent of next_field, so number 3 appears
    // although field 3 does not. An empty one, like number 2, leaves its row blank.
    d.formulas[3] = Formula{"Cost*3", 40, 11};  // numbered above the last field
    // Stale text on row 20 has to disappear, which shows that the layout is drawn on a cleared
    // screen.
    goto_xy(1, 20);
    put("left over");
    layout_display(d, d.next_field);
    // The title starts at column 40 less half its length, rounded down: 40 - 2 = 38 for five
    // characters.
    EXPECT_EQ(screen_text(38, 1, 5), "Stock");
    EXPECT_EQ(screen_row(6), std::string(10, ' ') + "Item name");  // 20 - 9 = column 11
    EXPECT_EQ(screen_row(8), std::string(9, ' ') + "Cost");
    EXPECT_EQ(screen_row(9), "");
    EXPECT_EQ(screen_row(10), std::string(39, ' ') + "Cost*2");
    EXPECT_EQ(screen_row(11), "");
    EXPECT_EQ(screen_row(12), std::string(39, ' ') + "Cost*3");
    EXPECT_EQ(screen_row(20), "");
    EXPECT_EQ(screen_text(2, 4, 77), std::string(77, char(196)));
    EXPECT_EQ(screen_attr(2, 24), 9);
}

TEST(TextRoutines, RepeatChar) {
    struct Case {
        int n;
        std::string want;
    } cases[] = {
        {0, ""}, {-3, ""}, {1, "x"}, {5, "xxxxx"}, {80, std::string(80, 'x')}, {200, std::string(80, 'x')},
    };
    // The count is held between 0 and 80: -3 gives an empty string, and 200 gives 80 characters.
    for (const Case& c : cases) EXPECT_EQ(repeat_char(c.n, 'x'), c.want) << c.n;
}

TEST(TextRoutines, ClampPosition) {
    struct Case {
        int16_t col, row, want_col, want_row;
    } cases[] = {
        {1, 4, 2, 5}, {2, 5, 2, 5}, {79, 23, 79, 23}, {80, 24, 79, 23}, {-5, 100, 2, 23}, {40, 12, 40, 12},
    };
    // Each case is taken by value because clamp_position writes its result back into the
    // arguments.
    for (Case c : cases) {
        clamp_position(c.col, c.row);
        EXPECT_EQ(c.col, c.want_col);
        EXPECT_EQ(c.row, c.want_row);
    }
}

TEST_F(Placing, ClearMessageRowsAndMoveCursor) {
    goto_xy(1, 2);
    put("instruction");
    goto_xy(1, 3);
    put("Type in the prompt:");
    goto_xy(1, 4);
    put("stays");
    clear_message_rows();
    EXPECT_EQ(screen_row(2), "");
    EXPECT_EQ(screen_row(3), "");
    EXPECT_EQ(screen_row(4), "stays");
    // Clearing also leaves the cursor at the start of row 2, ready for the next instruction.
    EXPECT_EQ(cursor_col(), 1);
    EXPECT_EQ(cursor_row(), 2);

    move_cursor(30, 7);
    // A target off the screen in either coordinate is ignored as a whole, not clamped, so the
    // cursor keeps the 30, 7 set before the loop.
    for (auto [c, r] : {std::pair{0, 7}, {81, 7}, {30, 0}, {30, 26}}) {
        move_cursor(c, r);
        EXPECT_EQ(cursor_col(), 30);
        EXPECT_EQ(cursor_row(), 7);
    }
    erase_cell(4, 4);
    // Only the cell at column 4 is blanked, the y of "stays"; the text after it does not close up.
    EXPECT_EQ(screen_row(4), "sta s");
}

}  // namespace
}  // namespace t6
