// Variable definition, the type menu and the decimal places question on the
// scripted terminal.
#include <gtest/gtest.h>

#include <vector>

#include "design/run_end.h"
#include "dialogs/dialogs.h"
#include "tests/dialog_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using namespace test;

// A design holding `count` String10 fields named Fld1, Fld2, ...
Design design_with(int count) {
    // Slots are numbered from 1, and next_field ends as the number of the first free slot:
    // design_with(2) fills fields[1] and fields[2] and leaves next_field at 3, which is where the
    // next definition goes.
    Design d = start_design();
    for (int i = 1; i <= count; ++i) {
        d.fields[i].declaration = "Fld" + std::to_string(i) + " : String10;";
        d.fields[i].length = 10;
    }
    d.next_field = static_cast<int16_t>(count + 1);
    return d;
}

// Adds nothing to ScriptedDialog; it gives these tests a suite name of their own.
struct Defining : ScriptedDialog {};

// "Used" counts the field being defined and "Avail" is what remains of 50, so with 46 fields
// before the pass the row reads 47 and 3. The tone starts one pass later, when 2 or fewer would
// remain.
TEST_F(Defining, CountersAndTonesOfThePasses) {
    struct Case {
        int defined;  // fields before the pass
        int tones;
        const char* counters;
    } cases[] = {
        {0, 0, "Used =   1. Avail =  49. Variable name = zz"},
        {46, 0, "Used =  47. Avail =   3. Variable name = zz"},
        {47, 1, "Used =  48. Avail =   2. Variable name = zz"},
        {48, 1, "Used =  49. Avail =   1. Variable name = zz"},
        {49, 1, "Used =  50. Avail =   0. Variable name = zz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defined);
        restart();
        Design d = design_with(c.defined);
        line("zz");
        term.key(key::enter);                       // the type offered
        term.type(c.defined == 49 ? "y" : "n");  // after the fiftieth, yes ends too
        // The sort key is a question only when there are at least two fields to choose from, so a
        // design that was empty before this pass gets no such key press.
        if (c.defined >= 1) term.key(key::enter);    // the sort key as held
        variable_definition(d);
        EXPECT_EQ(term.tones, c.tones);
        EXPECT_EQ(screen_row(3), c.counters);
        EXPECT_EQ(screen_row(4), "Another variable? (Y/N)");
        EXPECT_EQ(d.next_field, c.defined + 2);
        EXPECT_EQ(d.fields[c.defined + 1].declaration, "zz : String25;");
        // An empty queue shows that every scripted answer was asked for. The opposite error, one
        // question too many, would run out of keys and end in RunEnd.
        EXPECT_TRUE(term.keys.empty());
        // type_menu returns at depth 2, so a depth of 0 here means that variable_definition has
        // closed the menu's windows as well.
        EXPECT_EQ(console().depth, 0);
    }
}

// Passes 48, 49 and 50 run within one call. The "y" after x50 cannot open another pass because
// next_field is already 51, so the Enter that follows answers the sort key question.
TEST_F(Defining, ThreeLastPassesEachSoundTheTone) {
    Design d = design_with(47);
    for (const char* name : {"x48", "x49", "x50"}) {
        line(name);
        term.key(key::enter);
        term.type("y");
    }
    term.key(key::enter);  // sort key
    variable_definition(d);
    EXPECT_EQ(term.tones, 3);
    EXPECT_EQ(d.next_field, 51);
    EXPECT_EQ(d.fields[50].declaration, "x50 : String25;");
}

// With next_field at 51 on entry no pass is run: the counters row stays blank, no tone sounds, and
// the 7 is read as the sort key.
TEST_F(Defining, FullDesignGoesStraightToTheKey) {
    Design d = design_with(50);
    line("7");  // the sort key, the only question
    variable_definition(d);
    EXPECT_EQ(d.next_field, 51);
    EXPECT_EQ(d.key_field, 7);
    EXPECT_EQ(screen_row(3), "");
    EXPECT_EQ(term.tones, 0);
}

// Reserved words and existing names are refused whatever their case: fLD1 clashes with Fld1. The
// refused text is offered for editing, so one added letter is enough to make each of these names
// acceptable, even the empty one, which becomes "x".
TEST_F(Defining, RefusedNamesToneAndReopenWithTheText) {
    const char* names[] = {"sort", "Sort", "STRING", "Fld1", "fLD1", ""};
    for (std::string name : names) {
        SCOPED_TRACE("[" + name + "]");
        restart();
        Design d = design_with(1);
        line(name);
        term.ext(scan::end);  // keeps the refused text and adds to it
        line("x");
        term.key(key::enter);
        term.type("n");
        term.key(key::enter);
        variable_definition(d);
        EXPECT_EQ(term.tones, 1);
        // The prompt up to the name is 41 characters long, so for "sort" 45 are compared here and
        // 46 on row 6, where the x has been added. The message on row 4 and the blank row 5
        // separate the two prompts.
        EXPECT_EQ(screen_text(1, 3, 41 + name.size()), "Used =   2. Avail =  48. Variable name = " + name);
        EXPECT_EQ(screen_row(4), "Bad or duplicate identifier.");
        EXPECT_EQ(screen_row(5), "");
        EXPECT_EQ(screen_text(1, 6, 42 + name.size()), "Used =   2. Avail =  48. Variable name = " + name + "x");
        EXPECT_EQ(d.fields[2].declaration, name + "x : String25;");
        EXPECT_TRUE(term.keys.empty());
    }
}

// Names that are no identifier are refused, however they are edited on.
TEST_F(Defining, NamesThatAreNoIdentifierStayRefused) {
    // The design holds just Fld1, so label, f and Fld11 are not refused as duplicates: being well
    // formed and new is not enough for a name.
    for (std::string name : {" ", ":", "1x", "a b", "label", "f", "Fld11"}) {
        SCOPED_TRACE("[" + name + "]");
        restart();
        Design d = design_with(1);
        line(name);
        term.key(key::ctrl_y);  // the refused text goes
        line("ok");
        term.key(key::enter);
        term.type("n");
        term.key(key::enter);
        variable_definition(d);
        EXPECT_EQ(term.tones, 1);
        EXPECT_EQ(screen_row(4), "Bad or duplicate identifier.");
        EXPECT_EQ(d.fields[2].declaration, "ok : String25;");
        EXPECT_TRUE(term.keys.empty());
    }
}

// Places that are no width or no number of decimals get the tone and the
// question again, where it stood.
TEST_F(Defining, PlacesOutsideZeroToNinetyNineAreAskedAgain) {
    Design d = design_with(0);
    line("age");
    line("19");
    term.type("n");
    line("-5");
    line("300");
    line("12");  // places before
    line("100");
    line("-1");
    line("2");   // places after
    variable_definition(d);
    EXPECT_EQ(d.places_before, 12);
    EXPECT_EQ(d.places_after, 2);
    // One tone per refused number: -5 and 300 before the 12, then 100 and -1 before the 2. With a
    // single field no sort key question follows.
    EXPECT_EQ(term.tones, 4);
    EXPECT_TRUE(term.keys.empty());
}

// The places are asked once, after the last field, because the design then holds an Integer; the
// sort key comes after them. A script in another order would feed its answers to the wrong
// questions.
TEST_F(Defining, TwoFieldsWithPlacesAndKey) {
    Design d = design_with(0);
    line("name");
    line("10");
    term.type("y");
    line("age");
    line("19");
    term.type("n");
    term.key(key::enter);  // places before: 5
    line("2");        // places after
    line("2");        // sort key
    variable_definition(d);
    EXPECT_EQ(d.fields[1].declaration, "name : String20;");
    EXPECT_EQ(d.fields[1].length, 20);
    EXPECT_EQ(d.fields[2].declaration, "age : Integer;");
    EXPECT_EQ(d.fields[2].length, 150);
    EXPECT_EQ(d.next_field, 3);
    // The menu number of the last choice is kept, not its length: 19 here, while the field's
    // length is 150.
    EXPECT_EQ(d.default_type, 19);
    EXPECT_EQ(d.places_before, 5);
    EXPECT_EQ(d.places_after, 2);
    EXPECT_EQ(d.key_field, 2);
    EXPECT_TRUE(term.keys.empty());
    EXPECT_EQ(console().bg, 0);
}

TEST_F(Defining, TheLastChoiceIsOfferedNext) {
    Design d = design_with(0);
    line("age");
    line("19");
    term.type("y");
    line("count");
    // Takes the offered 19, held in default_type since the first field, so count becomes an
    // Integer without a number being typed.
    term.key(key::enter);
    term.type("n");
    // This Enter and the two after it accept the places before, the places after and the sort key.
    term.key(key::enter);
    term.key(key::enter);
    term.key(key::enter);
    variable_definition(d);
    EXPECT_EQ(d.fields[2].declaration, "count : Integer;");
    EXPECT_EQ(d.default_type, 19);
}

TEST_F(Defining, LongestNameWithTheLongestString) {
    Design d = design_with(0);
    const std::string name = "abcdefghijklmnopqrst";
    line(name + "uv");  // the editor takes 20
    line("18");
    term.type("n");
    variable_definition(d);
    EXPECT_EQ(d.fields[1].declaration, name + " : String80;");
    // 20 characters of name and 12 of " : String80;" make 32.
    EXPECT_EQ(d.fields[1].declaration.text().size(), 32u);
    EXPECT_EQ(d.fields[1].length, 80);
    EXPECT_EQ(term.tones, 2);  // the editor refused u and v
}

// The names realty and integer1 contain a numeric type's name but are declared as strings, so a
// search of the whole declaration would wrongly ask for places.
TEST_F(Defining, PlacesAskedOnlyForNumericKindsAndAlwaysFrom5And1) {
    struct Case {
        const char* name;
        const char* type;
        bool asked;
    } cases[] = {
        {"realty", "10", false}, {"integer1", "1", false}, {"sum", "20", true}, {"qty", "19", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Design d = design_with(0);
        // Values other than 5 and 1 show the difference: when the places are asked they are reset
        // before being offered, and when they are not asked 7 and 2 survive.
        d.places_before = 7;
        d.places_after = 2;
        d.key_field = 4;
        line(c.name);
        line(c.type);
        term.type("n");
        if (c.asked) {
            term.key(key::enter);
            term.key(key::enter);
        }
        variable_definition(d);
        EXPECT_TRUE(term.keys.empty());
        EXPECT_EQ(d.places_before, c.asked ? 5 : 7);
        EXPECT_EQ(d.places_after, c.asked ? 1 : 2);
        EXPECT_EQ(d.key_field, 1);  // one field: no question
        EXPECT_EQ(numeric_field_test(d), c.asked);
    }
}

TEST_F(Defining, NumericFieldTestGoesByTheDeclaredType) {
    struct Case {
        std::vector<std::string> declarations;
        bool numeric;
    } cases[] = {
        {{}, false},
        {{"realty : String10;"}, false},
        {{"a : String1;", "b : real;"}, true},
        {{"Integer : String5;", "c : char;"}, false},
        {{"n : Integer;"}, true},
    };
    for (const Case& c : cases) {
        Design d = start_design();
        // next_field has to advance with each declaration, so that the design counts the field as
        // defined.
        for (const std::string& decl : c.declarations) d.fields[d.next_field++].declaration = decl;
        EXPECT_EQ(numeric_field_test(d), c.numeric) << c.declarations.size();
    }
}

TEST_F(Defining, DecimalPlacesWindow) {
    Design d = design_with(0);
    d.places_before = 7;
    // No key is scripted, so the first read throws and the window stays open to be examined, which
    // is why depth is still 1 below.
    EXPECT_THROW(decimal_places(d), RunEnd);  // stops at the first question
    EXPECT_EQ(screen_text(1, 10, 1), std::string(1, char(213)));
    EXPECT_EQ(screen_text(79, 15, 1), std::string(1, char(190)));
    // An attribute is background times 16 plus foreground: 31 is 1 * 16 + 15.
    EXPECT_EQ(screen_attr(1, 10), 31);
    // The 5 is offered although places_before was 7. Border, 35 characters of text, 42 blanks and
    // border fill the 79 columns.
    EXPECT_EQ(screen_row(13), std::string(1, char(179)) + " Number of places before decimal? 5" +
                                  std::string(42, ' ') + char(179));
    EXPECT_EQ(screen_attr(2, 13) >> 4, 1);  // blue; the foreground is left as it was
    EXPECT_EQ(console().depth, 1);

    restart();
    line("8");
    line("-3");  // no number of decimals: asked again
    line("3");
    decimal_places(d);
    EXPECT_EQ(d.places_before, 8);
    EXPECT_EQ(d.places_after, 3);
    EXPECT_EQ(term.tones, 1);
    EXPECT_EQ(console().depth, 0);
}

TEST_F(Defining, TypeMenuWindowsAndList) {
    int16_t t = 11;
    EXPECT_THROW(type_menu(t), RunEnd);
    EXPECT_EQ(console().depth, 2);
    EXPECT_EQ(screen_text(58, 1, 1), std::string(1, char(213)));
    EXPECT_EQ(screen_attr(58, 1), 31);
    EXPECT_EQ(screen_text(79, 24, 1), std::string(1, char(190)));
    struct Line {
        int t;
        const char* text;
    } lines[] = {{1, " 1    : String1;"}, {7, " 7    : String10;"}, {18, "18    : String80;"},
                 {19, "19    : Integer;"}, {20, "20    : real;"}};
    for (const Line& l : lines) {
        EXPECT_EQ(type_menu_line(l.t), l.text);
        // Type t stands on row t + 1, so type 20 is on row 21. The text read is cut to the
        // expected length, which leaves out the padding of shorter lines.
        EXPECT_EQ(screen_text(60, l.t + 1, 17).substr(0, type_menu_line(l.t).size()), l.text);
        EXPECT_EQ(screen_attr(60, l.t + 1), 30);
    }
    EXPECT_EQ(screen_attr(20, 2), 79);
    EXPECT_EQ(screen_text(21, 4, 34), " Which type for this variable? 11 ");
    EXPECT_EQ(console().fg, 15);
    EXPECT_EQ(screen_attr(21, 4), 79);
}

// Numbers outside 1 to 20 repeat the question silently; the tone is for text that is no number.
// After "x" the field shows 0, the empty line accepts that 0, which is out of range, and 5 ends
// the loop with one tone. An empty first reply keeps the 11 passed in.
TEST_F(Defining, TypeMenuRepeatsUntil1To20) {
    struct Case {
        std::vector<std::string> replies;
        int16_t want;
        int tones;
    } cases[] = {
        {{"0", "21", "20"}, 20, 0},
        {{"-1", "1"}, 1, 0},
        {{"32767", "19"}, 19, 0},
        {{"65537"}, 1, 0},  // the low 16 bits of 65537
        {{"x", "", "5"}, 5, 1},    // refused text, then the 0 it shows
        {{""}, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replies.front() + " then " + c.replies.back());
        restart();
        for (const std::string& r : c.replies) line(r);
        int16_t t = 11;
        ASSERT_NO_THROW(type_menu(t));
        EXPECT_EQ(t, c.want);
        EXPECT_EQ(term.tones, c.tones);
        EXPECT_TRUE(term.keys.empty());
        // Both windows are still open on return, so closing them is left to the caller.
        EXPECT_EQ(console().depth, 2);
        EXPECT_EQ(console().bg, 0);
    }
}

}  // namespace
}  // namespace t6
