// The line editor: key scripts with the text, cursor, Tc, tones and cells
// they must leave; the cases it shares with the programs' editor.
#include <gtest/gtest.h>

#include "console/console.h"
#include "design/run_end.h"
#include "tests/console_keys.h"
#include "tests/line_edit_cases.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using test::screen_attr;
using test::screen_row;
using test::screen_text;

// The console is shared by all tests in the process, so each one attaches its own scripted
// terminal before the windows are set up and anything is drawn.
struct Editor : ::testing::Test {
    ScriptedTerminal term;
    void SetUp() override {
        attach_terminal(term);
        Init_Windows();
    }
};

struct EditCase {
    std::string start;
    int maxlen;
    std::string keys;
    std::string text;
    // The key that ended the edit. Arrow keys are reported as their scan code plus 128, so Up is
    // 200.
    int tc;
    int tones;
    std::string cells;  // the screen from the field's first cell, 12 cells
};

// EditLine counts columns and rows from 1 and fwrite counts them from 0, hence the minus ones in
// the fwrite calls.
constexpr int field_x = 10, field_y = 3;

TEST_F(Editor, KeyScripts) {
    // A character typed first replaces the old text: 7 over "11" gives "7". After a movement key
    // it is inserted instead: Right, then 7, gives "171". In a full field an insert pushes out the
    // last character, so X at the start of "ABC" gives "XAB", while typing behind the end is
    // refused with a tone. Moving or deleting beyond either end is silent.
    const std::vector<EditCase> cases = {
        {"11", 5, "<Enter>", "11", key::enter, 0, "11          "},
        {"11", 5, "7<Enter>", "7", key::enter, 0, "7           "},
        {"11", 5, "<Right>7<Enter>", "171", key::enter, 0, "171         "},
        {"ABC", 3, "<Home>X<Enter>", "XAB", key::enter, 0, "XAB         "},
        {"ABC", 3, "<End>X<Enter>", "ABC", key::enter, 1, "ABC         "},
        {"", 5, "abcdefg<Enter>", "abcde", key::enter, 2, "abcde       "},
        {"", 5, "{|}~A<Enter>", "A", key::enter, 4, "A           "},
        {"AB", 5, "<Bksp><End><Del><Enter>", "AB", key::enter, 0, "AB          "},
        {"AB", 5, "<Esc>", "AB", key::esc, 0, "AB          "},
        {"AB", 5, "<Tab>", "AB", key::tab, 0, "AB          "},
        {"AB", 5, "<Up>", "AB", key::up, 0, "AB          "},
        {"AB", 5, "<Down>", "AB", key::down, 0, "AB          "},
        {"ABC", 5, "<Right><Del><Enter>", "AC", key::enter, 0, "AC          "},
        {"ABC", 5, "<CtrlD><CtrlG><Enter>", "AC", key::enter, 0, "AC          "},
        {"ABC", 5, "<End><Bksp>X<Enter>", "ABX", key::enter, 0, "ABX         "},
        {"ABC", 5, "<End><Left><Left>Z<Enter>", "AZBC", key::enter, 0, "AZBC        "},
        {"ABC", 5, "<CtrlF><CtrlS><CtrlS><CtrlA>Z<Enter>", "ZABC", key::enter, 0, "ZABC        "},
        {"ABC", 5, "<End><Right><Right>Z<Enter>", "ABCZ", key::enter, 0, "ABCZ        "},
        {"ABCDE", 5, "<Right><Right><CtrlY><Enter>", "AB", key::enter, 0, "AB          "},
        {"AB", 5, "<Ins><F1><PgDn>X<Enter>", "XAB", key::enter, 0, "XAB         "},
        {"AB", 5, "<Home><Enter>", "AB", key::enter, 0, "AB          "},
        {"ABCDEFG", 5, "<Enter>", "ABCDEFG", key::enter, 0, "ABCDEFG     "},
        {"ABCDEFG", 5, "Z<Enter>", "ZFG", key::enter, 0, "ZFG  FG     "},  // excess stays shown
        {"", 7, "<Enter>", "", key::enter, 0, "            "},
        {"", 7, "ab c<Enter>", "ab c", key::enter, 0, "ab c        "},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.start + " / " + c.keys);
        attach_terminal(term);
        // The terminal is shared by the cases and adds up its tones, so the count starts afresh
        // for each.
        term.tones = 0;
        // An empty field is first filled with character 254. The expected cells contain none of
        // it, so the editor must clear the filler even when Enter is the only key.
        if (c.start.empty()) fwrite(field_x - 1, field_y - 1, 7, std::string(c.maxlen, char(254)));
        test::queue_keys(term, c.keys);
        std::string s = c.start;
        int tc = 0;
        EditLine(s, c.maxlen, field_x, field_y, legal_chars(), term_keys(), tc);
        EXPECT_EQ(s, c.text);
        EXPECT_EQ(tc, c.tc);
        EXPECT_EQ(term.tones, c.tones);
        EXPECT_EQ(screen_text(field_x, field_y, 12), c.cells);
        // The closing blanks leave the cursor behind the field.
        EXPECT_EQ(where_x(), field_x + std::max(static_cast<int>(s.size()), c.maxlen));
        EXPECT_EQ(where_y(), field_y);
        // Every scripted key must have been used, so an edit that ends too early fails here.
        EXPECT_TRUE(term.keys.empty());
    }
}

// The cases both line editors share.
TEST_F(Editor, SharedCases) {
    for (const test::LineEditCase& c : test::line_edit_cases) {
        SCOPED_TRACE(c.what);
        // Only the text, the terminator and the use of all keys are compared here; tones and cells
        // are left to KeyScripts.
        attach_terminal(term);
        test::queue_keys(term, c.keys);
        std::string s = c.start;
        int tc = 0;
        EditLine(s, c.maxlen, field_x, field_y, legal_chars(), term_keys(), tc);
        EXPECT_EQ(s, c.text);
        EXPECT_EQ(tc, c.tc);
        EXPECT_TRUE(term.keys.empty());
    }
}

TEST_F(Editor, FirstCharacterBlanksTheWholeField) {
    fwrite(field_x - 1, field_y - 1, 7, std::string(7, char(254)));
    test::queue_keys(term, "a");
    std::string s;
    int tc = 0;
    // The script runs out after one key, so the next read throws. That stops the edit before its
    // closing blanks, which would otherwise hide whether the first character itself cleared the
    // filler.
    EXPECT_THROW(EditLine(s, 7, field_x, field_y, legal_chars(), term_keys(), tc), RunEnd);
    EXPECT_EQ(screen_text(field_x, field_y, 8), "a       ");
}

TEST_F(Editor, CtrlYBlanksMaxlenCellsFromTheCursorEvenPastTheField) {
    // The row of # marks makes every blanked cell visible. With the cursor on the third cell,
    // Ctrl-Y blanks four cells, the third to the sixth, and the marks resume at the seventh.
    fwrite(0, field_y - 1, 7, std::string(30, '#'));
    test::queue_keys(term, "<Right><Right><CtrlY><Enter>");
    std::string s = "ABCD";
    int tc = 0;
    EditLine(s, 4, field_x, field_y, legal_chars(), term_keys(), tc);
    EXPECT_EQ(s, "AB");
    // Ctrl-Y ran two cells past the field; the end blanked the rest of it.
    EXPECT_EQ(screen_text(field_x, field_y, 8), "AB    ##");
}

TEST_F(Editor, WritesInTheCurrentColoursRelativeToTheWindow) {
    make_window(20, 5, 60, 15, 15, 1);
    text_color(14);
    test::queue_keys(term, "x<Enter>");
    std::string s;
    int tc = 0;
    // Position 2, 2 inside the window is column 22, row 7 of the screen, since 20 + 2 = 22 and 5 +
    // 2 = 7. The attribute 0x1E joins the window's background 1 with the text colour 14 set after
    // it was made.
    EditLine(s, 3, 2, 2, legal_chars(), term_keys(), tc);
    EXPECT_EQ(screen_text(22, 7, 1), "x");
    EXPECT_EQ(screen_attr(22, 7), 0x1E);
}

TEST_F(Editor, TerminatorIsMatchedAndReportedInUpperCase) {
    KeySet term_q;
    term_q.set('Q');
    CharSet letters;
    // The small q is in the set of legal characters too, so this also shows that the terminator
    // test comes first: q ends the edit and is not typed.
    for (int c = 'a'; c <= 'z'; ++c) letters.set(c);
    test::queue_keys(term, "abq");
    std::string s;
    int tc = 0;
    EditLine(s, 5, 1, 1, letters, term_q, tc);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(tc, 'Q');
}

TEST_F(Editor, GeneratorCallSharesTcWhichStartsAsEnter) {
    // This is read before any edit_line call of the test. Each later call overwrites the shared
    // value, so a caller must read it before editing the next line.
    EXPECT_EQ(last_terminator(), key::enter);
    test::queue_keys(term, "<Down>");
    std::string s = "x";
    edit_line(s, 5, 1, 1);
    EXPECT_EQ(last_terminator(), key::down);
    test::queue_keys(term, "<Enter>");
    edit_line(s, 5, 1, 1);
    EXPECT_EQ(last_terminator(), key::enter);
}

TEST_F(Editor, CtrlCEndsTheRunWithTheMessageOnTheBottomRow) {
    make_window(10, 5, 40, 15, 15, 1);
    text_color(14);
    // The bottom row is filled with marks in another colour, so the later checks prove that the
    // whole row was cleared to attribute 7 and not just the part under the message.
    fwrite(0, 24, 0x4F, std::string(80, '#'));
    test::queue_keys(term, "ab<CtrlC>");
    std::string s;
    int tc = 0;
    try {
        EditLine(s, 5, 2, 2, legal_chars(), term_keys(), tc);
        FAIL() << "no end";
    } catch (const RunEnd& end) {
        EXPECT_EQ(end.exit_code, 0);
        EXPECT_EQ(end.message, "Program terminated by user");
    }
    EXPECT_EQ(screen_row(25), "Program terminated by user");
    EXPECT_EQ(screen_attr(1, 25), 7);
    EXPECT_EQ(screen_attr(80, 25), 7);
    // The message is written with the window widened to the full screen, while the depth of 1
    // shows that the window made above was not closed. The text typed so far also stays on the
    // screen, at column 12, row 7.
    EXPECT_EQ(console().window.right, 80);
    EXPECT_EQ(console().depth, 1);  // windows stay as they were
    EXPECT_EQ(screen_text(12, 7, 2), "ab");
}

TEST_F(Editor, EndOfInputEndsTheRunWithExitCodeOne) {
    test::queue_keys(term, "ab");
    std::string s;
    int tc = 0;
    try {
        EditLine(s, 5, 1, 1, legal_chars(), term_keys(), tc);
        FAIL() << "no end";
    } catch (const RunEnd& end) {
        // Running out of input is kept apart from Ctrl-C, which ends with code 0 and a message;
        // here the code is 1 and the message is empty.
        EXPECT_EQ(end.exit_code, 1);
        EXPECT_EQ(end.message, "");
    }
}

TEST_F(Editor, TheScreenIsPresentedBeforeEveryKeyRead) {
    test::queue_keys(term, "abc<Enter>");
    std::string s;
    int tc = 0;
    EditLine(s, 5, 1, 1, legal_chars(), term_keys(), tc);
    // Three letters and Enter are four reads, so exactly four presents: none is skipped and the
    // closing blanks add none.
    EXPECT_EQ(term.presents, 4);
}

}  // namespace
}  // namespace t6
