// yes, get_number and its conversion, the ordinary input line, get_key.
#include <gtest/gtest.h>

#include "console/console.h"
#include "design/run_end.h"
#include "tests/console_keys.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using test::screen_row;
using test::screen_text;

// Tests the prompts that sit on top of the key reader: the yes/no question, number entry, the
// plain input line and the single-key calls. Number entry edits the value as text, converts it and
// offers it again until the conversion succeeds, so its tests follow both the value and the cells.
// As the scripted keys are finite, a prompt that asks once more than expected ends in RunEnd
// instead of hanging.
struct Prompts : ::testing::Test {
    ScriptedTerminal term;
    void SetUp() override {
        attach_terminal(term);
        Init_Windows();
    }
};

// Each refused byte costs a tone, and an extended key counts as two, its 0 and its scan code.
// Ctrl-C is refused like the rest and does not end the run here.
TEST_F(Prompts, YesAnswersOnlyToYAndN) {
    struct Case {
        std::string keys;
        bool answer;
        int tones;
    };
    const std::vector<Case> cases = {
        {"Y", true, 0},     {"y", true, 0},         {"N", false, 0},
        {"n", false, 0},    {"<Enter><Esc>xY", true, 3}, {"<Up>n", false, 2},  // 0 and scan 72 ('H')
        {"<CtrlC>N", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        attach_terminal(term);
        term.tones = 0;
        goto_xy(20, 12);
        test::queue_keys(term, c.keys);
        EXPECT_EQ(yes(), c.answer);
        EXPECT_EQ(term.tones, c.tones);
        EXPECT_EQ(where_x(), 20);
        EXPECT_EQ(screen_row(12), "");  // nothing echoed
    }
}

// Values wrap to 16 bits instead of failing: 99999 - 2 * 65536 = -31073. Leading blanks are
// skipped but a trailing one fails, and a sign stands before the $ of a hex number.
TEST(ConvertNumber, Table) {
    struct Case {
        std::string text;
        bool ok;
        int16_t n;
    };
    const std::vector<Case> cases = {
        {"11", true, 11},       {"0", true, 0},         {"-5", true, -5},
        {"+7", true, 7},        {"  12", true, 12},     {"$1F", true, 31},
        {"$ff", true, 255},     {"-$10", true, -16},    {"99999", true, -31073},
        {"32767", true, 32767}, {"32768", true, -32768}, {"65536", true, 0},
        {"", false, 0},         {"12a", false, 0},      {"12 ", false, 0},
        {"-", false, 0},        {"$", false, 0},        {"$G", false, 0},
        {"1F", false, 0},       {" ", false, 0},        {"1-", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 77, so the check on n also proves that a failed conversion writes 0.
        int16_t n = 77;
        EXPECT_EQ(convert_number(c.text, n), c.ok) << c.text;
        EXPECT_EQ(n, c.n) << c.text;
    }
}

// Text that does not convert costs one tone, sets n to 0 and offers 0 for editing: after 12a the
// second Enter accepts that 0. The cells keep what was typed, so 99999 stays on the screen while n
// is -31073.
TEST_F(Prompts, GetNumber) {
    struct Case {
        int16_t start;
        std::string keys;
        int16_t n;
        int tones;
        std::string cells;  // 6 cells from the entry's column
    };
    const std::vector<Case> cases = {
        {11, "<Enter>", 11, 0, "11    "},
        {11, "7<Enter>", 7, 0, "7     "},
        {11, "$1F<Enter>", 31, 0, "$1F   "},
        {11, "99999<Enter>", -31073, 0, "99999 "},
        {11, "-12<Tab>", -12, 0, "-12   "},
        {11, "12a<Enter><Enter>", 0, 1, "0     "},
        {11, "<End><Bksp><Bksp><Enter>5<Enter>", 5, 1, "5     "},
        {-300, "<Enter>", -300, 0, "-300  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        attach_terminal(term);
        term.tones = 0;
        // The cursor is put elsewhere, so the entry's place must come from the arguments.
        goto_xy(1, 1);
        test::queue_keys(term, c.keys);
        int16_t n = c.start;
        get_number(n, 30, 4);
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(term.tones, c.tones);
        EXPECT_EQ(screen_text(30, 4, 6), c.cells);
        EXPECT_TRUE(term.keys.empty());
    }
}

// Running out of keys stops get_number at its second offer, showing that n is already 0 and the
// cursor is back on the first cell of the entry.
TEST_F(Prompts, EmptiedNumberIsOfferedAgainAsZero) {
    test::queue_keys(term, "<End><Bksp><Bksp><Enter>");
    int16_t n = 11;
    EXPECT_THROW(get_number(n, 30, 4), RunEnd);  // keys run out at the second offer
    EXPECT_EQ(term.tones, 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(screen_text(30, 4, 6), "0     ");
    EXPECT_EQ(where_x(), 30);
}

TEST_F(Prompts, GetNumberLeavesTheTerminatorInTc) {
    test::queue_keys(term, "<Up>");
    int16_t n = 3;
    get_number(n, 1, 1);
    EXPECT_EQ(last_terminator(), key::up);
}

// get_key joins the 0 and the scan code into one value, scan code + 128, so Up is 72 + 128 = 200.
TEST_F(Prompts, GetKeyTurnsExtendedKeysIntoOneCode) {
    test::queue_keys(term, "a<Up><Del><F10>");
    term.ext(key::up);  // a scan code of 128 or more stays as it is
    EXPECT_EQ(get_key(), 'a');
    EXPECT_EQ(get_key(), key::up);
    EXPECT_EQ(get_key(), key::del);
    EXPECT_EQ(get_key(), extended_key(scan::f10));
    EXPECT_EQ(get_key(), key::up);
    // The missing scan code must not end the run, as a plain read from an empty queue would.
    term.key(key::extended_prefix);  // a lone 0 with nothing behind it
    EXPECT_EQ(get_key(), 0);
}

// Unlike get_key, read_key hands out an extended key in two calls, 0 first, and returns Ctrl-C as
// an ordinary value.
TEST_F(Prompts, ReadKeyIsPlainAndEndsTheRunWhenInputEnds) {
    test::queue_keys(term, "<Up><CtrlC>");
    EXPECT_EQ(read_key(), key::extended_prefix);
    EXPECT_EQ(read_key(), scan::up);
    EXPECT_EQ(read_key(), key::ctrl_c);
    try {
        read_key();
        FAIL();
    } catch (const RunEnd& end) {
        EXPECT_EQ(end.exit_code, 1);
        EXPECT_EQ(end.message, "");
    }
}

TEST_F(Prompts, KeyPressedLooksWithoutTaking) {
    EXPECT_FALSE(key_pressed());
    term.key('x');
    EXPECT_TRUE(key_pressed());
    EXPECT_TRUE(key_pressed());
    EXPECT_EQ(read_key(), 'x');
}

TEST_F(Prompts, BeepSoundsTheTerminal) {
    beep();
    beep();
    EXPECT_EQ(term.tones, 2);
}

// Only 20 characters are taken; the alphabet stops at t. Backspace erases here, and on an empty
// line it leaves the prompt alone. An extended key must be dropped with its scan code, or Up would
// type an H.
TEST_F(Prompts, InputLine) {
    struct Case {
        std::string keys;
        std::string text;
        std::string row;  // what stays on the screen
    };
    const std::vector<Case> cases = {
        {"12<Enter>", "12", "> 12"},
        {"1<Bksp>3<Enter>", "3", "> 3"},
        {"<Bksp><Bksp>7<Enter>", "7", "> 7"},
        {"<Up>4<F1>2<Enter>", "42", "> 42"},
        {"abcdefghijklmnopqrstuvwxyz<Enter>", "abcdefghijklmnopqrst", "> abcdefghijklmnopqrst"},
        {"<Esc><Tab>5<Enter>", "5", "> 5"},
        {"<Enter>", "", ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        attach_terminal(term);
        text_color(14);
        goto_xy(1, 3);
        put("> ");
        test::queue_keys(term, c.keys);
        EXPECT_EQ(read_input_line(), c.text);
        EXPECT_EQ(screen_row(3), c.row);
        // Enter has moved the cursor to the start of the next row.
        EXPECT_EQ(where_x(), 1);
        EXPECT_EQ(where_y(), 4);
        // Column 3 is the first cell after the prompt; an empty line has no typed cell to check
        // there.
        if (!c.text.empty()) {
            EXPECT_EQ(test::screen_attr(3, 3), 0x0E);
        }
    }
}

// The plain line ends the run on Ctrl-C just as the line editor does, with the same message and
// exit code.
TEST_F(Prompts, InputLineCtrlCEndsTheRun) {
    test::queue_keys(term, "12<CtrlC>");
    try {
        read_input_line();
        FAIL();
    } catch (const RunEnd& end) {
        EXPECT_EQ(end.exit_code, 0);
        EXPECT_EQ(end.message, "Program terminated by user");
    }
    EXPECT_EQ(screen_row(25), "Program terminated by user");
}

}  // namespace
}  // namespace t6
