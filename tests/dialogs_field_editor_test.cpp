// The field editor menu and its Add, Delete, Change and Insert dialogues on
// the scripted terminal.
#include <gtest/gtest.h>

#include <vector>

#include "design/design_file.h"
#include "design/run_end.h"
#include "dialogs/dialogs.h"
#include "tests/console_keys.h"
#include "tests/dialog_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using namespace test;

// Three fields as a loaded design holds them; field 3 carries a mark.
Design three_fields() {
    Design d = start_design();
    d.name = "shop";
    d.title = "Shop";
    // After the length come the prompt's end column and row, the input's column and row, and the
    // mark. The end column is the one just past the prompt, and a stored row is one less than the
    // screen row: "Name:" starts at column 11 of screen row 6, so it is held as 11 + 5 = 16 and
    // row 5.
    d.fields[1] = Field{"Name : String20;", "Name : String20;", "Name:", 20, 16, 5, 17, 5, 0};
    d.fields[2] = Field{"Amount : real;", "Amount : real;", "Amount:", 200, 18, 7, 19, 7, 0};
    d.fields[3] = Field{"Qty : Integer;", "Qty : Integer;", "Qty:", 150, 15, 9, 16, 9, 1};
    // Fields count from 1 and next_field is the first free slot, so 4 means that fields 1 to 3 are
    // defined.
    d.next_field = 4;
    d.key_field = 3;
    d.formula_count = 1;
    d.formulas[1] = Formula{"Amount*Qty", 40, 15};
    return d;
}

// Leaves out old_declaration on purpose: it stays with its slot when Delete or Insert moves a
// field, so a moved field would otherwise never compare equal to what it was. Callers check it
// separately.
bool same_field(const Field& a, const Field& b) {
    return a.declaration == b.declaration && a.prompt == b.prompt && a.length == b.length &&
           a.prompt_end_col == b.prompt_end_col && a.prompt_row == b.prompt_row &&
           a.input_col == b.input_col && a.input_row == b.input_row && a.changed == b.changed;
}

// Goes through all max_fields slots, not just the defined ones, so text left behind in a freed
// slot is found too. Formulas, title and name are not compared; a test that cares about them
// checks them itself.
void expect_same_design(const Design& got, const Design& want) {
    EXPECT_EQ(got.next_field, want.next_field);
    EXPECT_EQ(got.key_field, want.key_field);
    for (int i = 1; i <= max_fields; ++i) {
        EXPECT_TRUE(same_field(got.fields[i], want.fields[i])) << "field " << i;
        EXPECT_EQ(got.fields[i].old_declaration, want.fields[i].old_declaration) << "field " << i;
    }
}

// Keeps the screen as it stands at every tone.
struct ToneShotTerminal final : Terminal {
    // Supplies the keys; tones come to the outer terminal instead, so script.tones stays 0 here.
    ScriptedTerminal script;
    std::vector<std::vector<std::string>> shots;
    int read_byte() override { return script.read_byte(); }
    bool byte_waiting() override { return script.byte_waiting(); }
    // Nothing to draw, since screen_row reads the screen without the view passed here.
    void present(const ScreenView&) override {}
    // The picture is taken during the tone because a message in a window is gone once the dialogue
    // has closed it and returned. Row r of the screen is stored at index r - 1.
    void tone() override {
        std::vector<std::string> rows;
        for (int r = 1; r <= screen_rows; ++r) rows.push_back(screen_row(r));
        shots.push_back(rows);
    }
};

// Keys are queued before the dialogue is called. When they run out, the next wait for a key ends
// in RunEnd and the screen stays as it stood, which is how the tests look at a question half way
// through. A dialogue that returns normally must have used exactly the keys queued, hence the
// checks that term.keys is empty.
struct Editing : ScriptedDialog {};

// ---- Delete ----

TEST_F(Editing, DeleteMovesTheFollowingFieldsDownAndKeepsTheKey) {
    // The replies are the field number, y to confirm, and n to deleting another.
    Design d = three_fields();
    line("2");
    term.type("y");
    term.type("n");
    field_editor_delete(d);
    Design want = three_fields();
    // The expected design is built by hand: field 3 takes slot 2, slot 3 is emptied, and then both
    // slots get back the old declarations they had.
    want.fields[2] = want.fields[3];
    want.fields[2].old_declaration = "Amount : real;";  // old declarations keep their slots
    want.fields[3] = Field{};
    want.fields[3].old_declaration = "Qty : Integer;";
    want.next_field = 3;
    expect_same_design(d, want);
    EXPECT_EQ(d.key_field, 3);  // now names no field; left for the writer
    // Field 3 came in with this mark, and it must travel with the field to slot 2.
    EXPECT_EQ(d.fields[2].changed, 1);
    EXPECT_EQ(d.formulas[1].text, "Amount*Qty");
    EXPECT_EQ(console().depth, 0);
    EXPECT_EQ(term.tones, 0);
    EXPECT_TRUE(term.keys.empty());
}

TEST_F(Editing, DeleteListAndQuestions) {
    Design d = three_fields();
    line("2");
    term.type("n");
    // The keys end after the refusal, so the window is still open and its rows can be read.
    EXPECT_THROW(field_editor_delete(d), RunEnd);  // waits at "another"
    const std::string edge(1, char(179));
    // The window's frame: its top left corner is at column 10, row 1 and its bottom right corner
    // at column 70, row 25, so text inside starts at column 11, row 2.
    EXPECT_EQ(screen_text(10, 1, 1), std::string(1, char(213)));
    EXPECT_EQ(screen_text(70, 25, 1), std::string(1, char(190)));
    // A screen attribute holds the background in its high four bits and the foreground in the low
    // four: background 1, foreground 14.
    EXPECT_EQ(test::screen_attr(10, 1), 1 * 16 + 14);
    EXPECT_EQ(screen_text(11, 2, 26), "  1 Name: Name : String20;");
    EXPECT_EQ(screen_text(11, 4, 23), "  3 Qty: Qty : Integer;");
    EXPECT_EQ(test::screen_attr(11, 2) >> 4, 1);
    // The row after the three listed fields stays blank, which puts the question on row 6.
    EXPECT_EQ(screen_text(11, 5, 10), std::string(10, ' '));
    EXPECT_EQ(screen_text(11, 6, 26), " Field number to delete: 2");
    EXPECT_EQ(screen_text(11, 7, 38), " Delete Amount: Amount : real; (Y/N)? ");
    EXPECT_EQ(screen_text(11, 8, 29), " Delete another field? (Y/N) ");
    EXPECT_EQ(console().cursor_y, 8);  // the next line of the window
    expect_same_design(d, three_fields());  // the answer was no
}

// Two kinds of bad reply: text that is no number gives a tone and the question again, while a
// number outside 1 to 3 gives a tone and goes straight to "another". So "x" and then "4" make two
// tones, and the last reply of each case has to be a number.
TEST_F(Editing, DeleteWithANumberThatNamesNoField) {
    struct Case {
        std::vector<std::string> replies;
        int tones;
    } cases[] = {
        {{"0"}, 1}, {{"4"}, 1}, {{"-1"}, 1}, {{"$FFFF"}, 1}, {{"x", "4"}, 2}, {{"", " 2a", "9"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replies.front());
        // The cases share one terminal, so keys and tones of the case before must be cleared or
        // they would count here.
        restart();
        Design d = three_fields();
        lines(c.replies);
        term.type("n");  // no confirmation: this answers "another"
        ASSERT_NO_THROW(field_editor_delete(d));
        EXPECT_EQ(term.tones, c.tones);
        expect_same_design(d, three_fields());
        EXPECT_TRUE(term.keys.empty());
        EXPECT_EQ(console().depth, 0);
    }
}

// The refused reply stays on row 6 and the question comes again on row 7, so the rest of the
// dialogue moves down one row for each refused text.
TEST_F(Editing, DeleteAsksAgainOnTheNextLineAfterText) {
    Design d = three_fields();
    line("two");
    EXPECT_THROW(field_editor_delete(d), RunEnd);
    EXPECT_EQ(term.tones, 1);
    EXPECT_EQ(screen_text(11, 6, 28), " Field number to delete: two");
    EXPECT_EQ(screen_text(11, 7, 26), " Field number to delete:  ");
}

TEST_F(Editing, DeleteTwiceTakesTheNewNumberingUnderTheOldList) {
    Design d = three_fields();
    line("1");
    // The first y confirms the deletion and the second asks for another.
    term.type("yy");
    line("1");
    term.type("y");
    EXPECT_THROW(field_editor_delete(d), RunEnd);
    EXPECT_EQ(screen_text(11, 4, 23), "  3 Qty: Qty : Integer;");  // not renewed
    // The first deletion leaves Amount and Qty as 1 and 2, so the second reply of 1 takes Amount,
    // although the list still shows Name there. One field is left and next_field is 2.
    EXPECT_EQ(d.next_field, 2);
    EXPECT_EQ(d.fields[1].declaration, "Qty : Integer;");
    EXPECT_EQ(d.fields[1].old_declaration, "Name : String20;");
    EXPECT_EQ(d.fields[2].declaration, "");
    EXPECT_EQ(d.fields[2].old_declaration, "Amount : real;");
    EXPECT_EQ(d.key_field, 3);
}

// ---- Insert ----

TEST_F(Editing, InsertBeforeTheFirstField) {
    // Replies in order: the place, the name, the type, the prompt's position, its text, the
    // input's position, and whether to insert another.
    Design d = three_fields();
    std::string typed_name = "left";
    line("1");
    // Moves to the end of "left" so that the typing adds to it; typing straight away replaces the
    // text offered.
    term.ext(scan::end);
    line("over");  // the editor starts from the last typed name
    line("19");
    term.key(key::enter);   // the prompt where field 1's prompt stands
    term.key(key::enter);   // and its text
    // The input placement starts at the prompt's end, column 16, and one step right gives 17.
    term.ext(scan::right);
    term.key(key::enter);
    term.type("n");
    field_editor_insert(d, typed_name);
    const Design old = three_fields();
    EXPECT_EQ(d.next_field, 5);
    const Field& f = d.fields[1];
    EXPECT_EQ(f.declaration, "leftover : Integer;");
    EXPECT_EQ(f.length, 150);
    EXPECT_EQ(f.changed, 1);
    // The new slot still holds the moved field's prompt and position, so plain Enter takes over
    // "Name:" as it was.
    EXPECT_EQ(f.prompt, "Name:");
    EXPECT_EQ(f.prompt_end_col, 16);
    EXPECT_EQ(f.prompt_row, 5);
    EXPECT_EQ(f.input_col, 17);
    EXPECT_EQ(f.input_row, 5);
    for (int i = 1; i <= 3; ++i) {
        // Every old field is now one slot higher, with its prompt, places and mark, while the old
        // declarations have not moved.
        EXPECT_TRUE(same_field(d.fields[i + 1], old.fields[i])) << i;
        EXPECT_EQ(d.fields[i].old_declaration, old.fields[i].old_declaration) << i;
    }
    // Slot 4 held no field before, so it has no old declaration either.
    EXPECT_EQ(d.fields[4].old_declaration, "");
    // The number is not adjusted: 3 named Qty before the insertion and names Amount after it.
    EXPECT_EQ(d.key_field, 3);
    EXPECT_EQ(typed_name, "leftover");
    EXPECT_EQ(term.tones, 0);
    EXPECT_TRUE(term.keys.empty());
    EXPECT_EQ(console().depth, 0);
    EXPECT_EQ(screen_row(2), " Insert another field? (Y/N)");
}

TEST_F(Editing, InsertOffersType1AndTheLabelWithItsColon) {
    Design d = three_fields();
    line("2");
    // Each stop runs the dialogue anew with one more reply queued, since a run that has ended
    // cannot be resumed.
    EXPECT_THROW(field_editor_insert(d), RunEnd);  // at the name
    restart();
    d = three_fields();
    line("2");
    line("Price");
    EXPECT_THROW(field_editor_insert(d), RunEnd);  // at the type
    EXPECT_EQ(screen_text(21, 4, 33), " Which type for this variable? 1 ");
    restart();
    d = three_fields();
    line("2");
    line("Price");
    term.key(key::enter);
    EXPECT_THROW(field_editor_insert(d), RunEnd);  // at the placement
    // The label is the declaration up to and including its colon; Change leaves the colon out.
    EXPECT_EQ(screen_row(2), "Move cursor to location for Price : and press ENTER");
    // Fields 1 to N + 1 drawn; slots 2 and 3 both hold Amount's prompt now.
    EXPECT_EQ(screen_text(11, 6, 5), "Name:");
    EXPECT_EQ(screen_text(11, 8, 7), "Amount:");
    EXPECT_EQ(screen_text(11, 10, 4), "Qty:");
    EXPECT_EQ(console().depth, 0);
    // With no window open the cursor is in screen coordinates. The start is the end column less
    // the prompt's length, 18 - 7 = 11, and the row is 7 + 1 = 8.
    EXPECT_EQ(console().cursor_x, 11);  // the prompt start held in slot 2
    EXPECT_EQ(console().cursor_y, 8);
}

TEST_F(Editing, InsertAfterTheLastFieldStartsOutsideTheArea) {
    Design d = three_fields();
    // One past the last field is a valid place for an insertion, though not for Delete or Change.
    line("4");
    line("tail");
    term.key(key::enter);   // type 1
    term.key(key::enter);   // placed at column 0, row 1 as it stands
    line("P");
    term.key(key::enter);
    term.type("y");
    line("5");         // the new field count makes 5 the end
    line("more");
    term.key(key::enter);   // the previous choice, 1
    term.key(key::enter);
    line("Q");
    term.key(key::enter);
    term.type("n");
    field_editor_insert(d);
    EXPECT_EQ(d.next_field, 6);
    EXPECT_EQ(d.fields[4].declaration, "tail : String1;");
    // An empty slot has end column 0, no prompt and row 0, so the cursor starts at column 0, row
    // 1. The one character of "P" makes the end column 1, and the row is stored as 1 - 1 = 0.
    EXPECT_EQ(d.fields[4].prompt_end_col, 1);
    EXPECT_EQ(d.fields[4].prompt_row, 0);
    EXPECT_EQ(d.fields[4].input_col, 1);
    EXPECT_EQ(d.fields[4].input_row, 0);
    EXPECT_EQ(d.fields[5].declaration, "more : String1;");
    EXPECT_EQ(d.fields[5].length, 1);
    EXPECT_EQ(d.fields[5].changed, 1);
    EXPECT_TRUE(term.keys.empty());
}

// Insert takes 1 to 4 here, so 5 is the first number too high. "1.5" and an empty reply are asked
// again like text, each with its tone.
TEST_F(Editing, InsertWithANumberThatNamesNoField) {
    struct Case {
        std::vector<std::string> replies;
        int tones;
    } cases[] = {
        {{"0"}, 1}, {{"5"}, 1}, {{"-3"}, 1}, {{"x", "0"}, 2}, {{"1.5", "", "6"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replies.front());
        restart();
        Design d = three_fields();
        lines(c.replies);
        term.type("n");
        ASSERT_NO_THROW(field_editor_insert(d));
        EXPECT_EQ(term.tones, c.tones);
        expect_same_design(d, three_fields());
        EXPECT_TRUE(term.keys.empty());
        EXPECT_EQ(console().depth, 0);
        EXPECT_EQ(screen_row(2), " Insert another field? (Y/N)");
    }
}

TEST_F(Editing, InsertIntoAFullDesign) {
    ToneShotTerminal shots;
    // Replaces the fixture's terminal for this test. No keys are queued, so a question asked in a
    // full design would end the call with RunEnd and fail the test.
    attach_terminal(shots);
    Init_Windows();
    Design d = start_design();
    for (int i = 1; i <= max_fields; ++i) {
        // Field i is named F followed by i + 10, so slot 50 holds F60.
        d.fields[i].declaration = "F" + std::to_string(i + 10) + " : real;";
        d.fields[i].old_declaration = d.fields[i].declaration;
    }
    // One past max_fields, the value by which a design with no free slot is known.
    d.next_field = 51;
    const Design before = d;
    field_editor_insert(d);
    ASSERT_EQ(shots.shots.size(), 1u);
    const std::vector<std::string>& shot = shots.shots[0];
    // Index 23 is screen row 24, and position 10 in it is column 11, the first column inside the
    // frame.
    EXPECT_EQ(shot[23].substr(10, 28), " Design is full (50 fields).");
    EXPECT_EQ(shot[21].substr(10, 16), " 50  F60 : real;");
    EXPECT_EQ(console().depth, 0);
    expect_same_design(d, before);
    // The window is gone from the screen after the call, which is why the message had to be read
    // from the tone's picture.
    EXPECT_EQ(screen_row(24), "");
}

// ---- Change ----

TEST_F(Editing, ChangeGivesANewNameTypeAndPlace) {
    Design d = three_fields();
    line("2");
    // Adds to the offered name Amount; without End the first letter typed would replace it, as
    // "Sum:" replaces the old prompt below.
    term.ext(scan::end);
    line("s");         // Amounts
    term.key(key::enter);   // type 11
    term.key(key::enter);   // prompt where it stands
    line("Sum:");
    term.key(key::enter);   // input just after
    term.type("n");
    std::string typed_name;
    field_editor_change(d, typed_name);
    const Field& f = d.fields[2];
    EXPECT_EQ(f.declaration, "Amounts : String25;");
    EXPECT_EQ(f.length, 25);
    EXPECT_EQ(f.changed, 1);
    EXPECT_EQ(f.prompt, "Sum:");
    // The prompt still starts at column 11, and the four characters of "Sum:" end it at 15; the
    // input was accepted there, not at its former column 19.
    EXPECT_EQ(f.prompt_end_col, 15);
    EXPECT_EQ(f.prompt_row, 7);
    EXPECT_EQ(f.input_col, 15);
    EXPECT_EQ(f.input_row, 7);
    // The declaration changes but the old one does not, so the design still holds both the former
    // and the new declaration of this slot.
    EXPECT_EQ(f.old_declaration, "Amount : real;");
    EXPECT_EQ(typed_name, "Amounts");  // where a later Insert starts
    EXPECT_EQ(d.next_field, 4);
    EXPECT_EQ(d.key_field, 3);
    EXPECT_TRUE(same_field(d.fields[1], three_fields().fields[1]));
    EXPECT_EQ(console().depth, 0);
    EXPECT_EQ(screen_row(2), "Another change? (Y/N)");
    EXPECT_TRUE(term.keys.empty());
}

// A refused name: the tone, the message on the next line, the editor on the
// line after it; the field's own present name is no duplicate.
TEST_F(Editing, ChangeAndInsertRefuseNamesThatCannotBeUsed) {
    struct Case {
        bool insert;
        const char* typed;   // refused
        const char* then;    // accepted after Ctrl-Y
        const char* result;  // declaration of the field
        int slot;
    };
    const Case cases[] = {
        {false, "name", "Total", "Total : String25;", 2},  // another field's name
        {false, "qty1", "Sum", "Sum : String25;", 2},      // Qty's criteria variable
        {false, "label", "Amt", "Amt : String25;", 2},     // reserved by the compiler
        {true, "QTY", "Stock", "Stock : String1;", 1},     // the field moved up is no exception
        {true, "a b", "Stock", "Stock : String1;", 1},
        {true, "printer", "Stock", "Stock : String1;", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        restart();
        Design d = three_fields();
        // Insert works before field 1 and Change on field 2, in line with the slot each case
        // checks.
        line(c.insert ? "1" : "2");
        line(c.typed);
        // The refused name is still in the editor and must be cleared before the next one is
        // typed.
        term.key(key::ctrl_y);
        line(c.then);
        term.key(key::enter);  // the type offered
        // Three more Enters take the prompt's position, its text and the input's position as
        // offered.
        term.key(key::enter);
        term.key(key::enter);
        term.key(key::enter);
        term.type("n");
        if (c.insert) field_editor_insert(d);
        else field_editor_change(d);
        EXPECT_EQ(term.tones, 1);
        EXPECT_EQ(d.fields[c.slot].declaration, c.result);
        EXPECT_EQ(console().depth, 0);
        EXPECT_TRUE(term.keys.empty());
    }
    // Where the texts stand, seen while the editor waits again.
    restart();
    Design d = three_fields();
    line("2");
    line("name");
    EXPECT_THROW(field_editor_change(d), RunEnd);
    EXPECT_EQ(screen_text(11, 7, 19), "Variable name: name");
    EXPECT_EQ(screen_text(11, 8, 28), "Bad or duplicate identifier.");
    EXPECT_EQ(screen_text(11, 9, 4), "name");
    EXPECT_EQ(console().cursor_y, 9 - 1);
}

TEST_F(Editing, ChangeScreens) {
    Design d = three_fields();
    EXPECT_THROW(field_editor_change(d), RunEnd);  // at the number
    EXPECT_EQ(screen_text(11, 6, 21), "Field # to change: 3 ");  // starts from N
    restart();
    line("2");
    EXPECT_THROW(field_editor_change(d), RunEnd);  // at the name
    EXPECT_EQ(screen_text(11, 7, 22), "Variable name: Amount ");
    restart();
    line("2");
    term.key(key::enter);
    EXPECT_THROW(field_editor_change(d), RunEnd);  // at the type
    EXPECT_EQ(screen_text(21, 4, 34), " Which type for this variable? 11 ");
    restart();
    line("2");
    term.key(key::enter);
    term.key(key::enter);
    EXPECT_THROW(field_editor_change(d), RunEnd);  // at the placement
    EXPECT_EQ(screen_row(2), "Move cursor to new location for Amount  and press ENTER");
    EXPECT_EQ(screen_text(11, 8, 7), "Amount:");
    // Formulas are drawn with the fields during placement; this one is stored at row 15 and shows
    // on screen row 16.
    EXPECT_EQ(screen_text(40, 16, 10), "Amount*Qty");
    EXPECT_EQ(console().depth, 0);
    EXPECT_EQ(console().cursor_x, 11);
    EXPECT_EQ(console().cursor_y, 8);
}

TEST_F(Editing, ChangeMarksEvenWhenNothingDiffersAndKeepsTheLastType) {
    Design d = three_fields();
    // A name of 20 characters, the longest the name checks allow, must come through the editor
    // without losing its last letter.
    d.fields[1].declaration = "abcdefghijklmnopqrst : String5;";
    line("1");
    term.key(key::enter);  // all 20 characters kept
    line("19");
    // Enter three times keeps the prompt's position and text and puts the input at the prompt's
    // end.
    term.key(key::enter);
    term.key(key::enter);
    term.key(key::enter);
    term.type("y");
    line("3");
    term.key(key::enter);
    term.key(key::enter);  // offers 19 again
    term.key(key::enter);
    term.key(key::enter);
    term.key(key::enter);
    term.type("n");
    field_editor_change(d);
    EXPECT_EQ(d.fields[1].declaration, "abcdefghijklmnopqrst : Integer;");
    const Design old = three_fields();
    // Accepting the offered 19 gives Integer again; the 11 offered when a change begins would have
    // turned Qty into a String25.
    EXPECT_EQ(d.fields[3].declaration, "Qty : Integer;");
    EXPECT_EQ(d.fields[3].changed, 1);
    EXPECT_EQ(d.fields[3].prompt, old.fields[3].prompt);
    EXPECT_EQ(d.fields[3].prompt_end_col, old.fields[3].prompt_end_col);
    // The input placement starts at the prompt's end and not where the input was, so Enter alone
    // moves it from column 16 to 15.
    EXPECT_EQ(d.fields[3].input_col, old.fields[3].prompt_end_col);
    EXPECT_EQ(d.fields[2].changed, 0);
    EXPECT_TRUE(term.keys.empty());
}

TEST_F(Editing, ChangeWithANumberThatNamesNoField) {
    for (const char* reply : {"0", "4", "-1", "99"}) {
        SCOPED_TRACE(reply);
        restart();
        // A number outside 1 to 3 gets one tone and no second chance: the next key, n, already
        // answers "Another change?".
        Design d = three_fields();
        line(reply);
        term.type("n");
        ASSERT_NO_THROW(field_editor_change(d));
        EXPECT_EQ(term.tones, 1);
        expect_same_design(d, three_fields());
        EXPECT_EQ(console().depth, 0);
        EXPECT_EQ(screen_row(2), "Another change? (Y/N)");
        EXPECT_TRUE(term.keys.empty());
    }
}

// ---- Add ----

TEST_F(Editing, AddDefinesAndPlacesEachNewField) {
    // All new fields are defined first, then come the places and the sort key, and the prompts and
    // inputs are placed last, field by field.
    Design d = three_fields();
    line("qtyb");
    line("19");
    term.type("y");
    line("cost");
    line("20");
    term.type("n");
    term.key(key::enter);  // places
    term.key(key::enter);
    term.key(key::enter);  // sort key as held
    // qtyb: the prompt at 40, 12; the input two to the right.
    term.key(key::enter);
    line("Qty:");
    term.ext(scan::right);
    term.ext(scan::right);
    term.key(key::enter);
    // cost: starts where qtyb's input was placed.
    term.ext(scan::down);
    term.key(key::enter);
    line("Cost:");
    term.key(key::enter);
    field_editor_add(d);
    EXPECT_EQ(d.next_field, 6);
    const Field& q = d.fields[4];
    EXPECT_EQ(q.declaration, "qtyb : Integer;");
    EXPECT_EQ(q.changed, 1);
    // The four characters of "Qty:" from column 40 end at 44; two steps right put the input at 46,
    // where the next prompt starts.
    EXPECT_EQ(q.prompt_end_col, 44);
    EXPECT_EQ(q.prompt_row, 11);
    EXPECT_EQ(q.input_col, 46);
    EXPECT_EQ(q.input_row, 11);
    const Field& c = d.fields[5];
    EXPECT_EQ(c.declaration, "cost : real;");
    EXPECT_EQ(c.changed, 1);
    // From column 46, one row down, the five characters of "Cost:" end at 51; screen row 13 is
    // stored as 12.
    EXPECT_EQ(c.prompt_end_col, 51);
    EXPECT_EQ(c.prompt_row, 12);
    EXPECT_EQ(c.input_col, 51);
    EXPECT_EQ(c.input_row, 12);
    EXPECT_EQ(d.fields[1].changed, 0);
    EXPECT_EQ(d.places_before, 5);
    EXPECT_EQ(d.key_field, 3);
    EXPECT_TRUE(term.keys.empty());
}

TEST_F(Editing, AddInstructionNamesTheFieldWithItsColon) {
    Design d = three_fields();
    line("qtyb");
    // The new field is a string, yet the places are still asked, because the real and Integer
    // fields already there need them.
    line("10");
    term.type("n");
    term.key(key::enter);  // places: the design has numeric fields
    term.key(key::enter);
    term.key(key::enter);  // sort key
    EXPECT_THROW(field_editor_add(d), RunEnd);
    EXPECT_EQ(screen_row(2), "Move cursor to location for qtyb : and press ENTER");
    EXPECT_EQ(console().cursor_x, 40);
    EXPECT_EQ(console().cursor_y, 12);
    EXPECT_EQ(screen_text(11, 6, 5), "Name:");
}

// ---- The menu ----

TEST_F(Editing, MenuLoadsTheDesignIgnoresOtherKeysAndQuits) {
    test::ScratchDir dir;
    save_design(three_fields());
    // This design has just its name, so the fields checked below can only have come from the saved
    // one, which the menu loads by that name.
    Design d = start_design();
    d.name = "shop";
    // An extended key arrives as two bytes, and the second of PgDn is the code of the letter Q. A
    // menu that took it for a letter would quit here and leave the other keys unused.
    term.ext(scan::pgdn);  // scan codes of Q and D
    term.ext(scan::f10);
    term.ext(scan::f1);
    test::queue_keys(term, "x<Enter> 9");
    term.key(key::ctrl_c);
    term.type("q");
    field_editor_menu(d);
    EXPECT_EQ(term.tones, 0);
    EXPECT_TRUE(term.keys.empty());
    EXPECT_EQ(d.next_field, 4);
    EXPECT_EQ(d.fields[2].declaration, "Amount : real;");
    EXPECT_EQ(d.fields[2].old_declaration, "Amount : real;");
    // The saved design had field 3 marked; after loading the mark is 0, and the old declarations
    // equal the present ones.
    EXPECT_EQ(d.fields[3].changed, 0);
    EXPECT_EQ(screen_row(12),
              "         <A>dd   <D>elete   <C>hange   <I>nsert   <Q>uit  (A/D/C/I/Q)");
    // The menu text ends at column 69, and the cursor waits after one blank.
    EXPECT_EQ(console().cursor_x, 71);
}

TEST_F(Editing, MenuRunsTheCommandsInEitherCase) {
    test::ScratchDir dir;
    save_design(three_fields());
    Design d = start_design();
    d.name = "shop";
    term.type("d");
    line("1");
    // Confirms the deletion and declines another, which leads back to the menu for the next
    // command.
    term.type("yn");
    term.type("D");
    line("1");
    term.type("yn");
    term.type("Q");
    field_editor_menu(d);
    // Lower and upper case have each deleted one field: Name first, then Amount, which had become
    // field 1.
    EXPECT_EQ(d.next_field, 2);
    EXPECT_EQ(d.fields[1].declaration, "Qty : Integer;");
    EXPECT_EQ(d.key_field, 3);
    EXPECT_EQ(screen_row(1), "");  // the screen cleared for the menu again
    EXPECT_EQ(screen_text(10, 12, 7), "<A>dd  ");
    EXPECT_TRUE(term.keys.empty());
}

TEST_F(Editing, MenuRoutesChangeInsertAndAdd) {
    test::ScratchDir dir;
    save_design(three_fields());
    Design d = start_design();
    d.name = "shop";
    term.type("c");
    // A number naming no field is the shortest way through Change and Insert: one tone each, and
    // the design stays as it was. The two tones counted at the end show that both commands ran.
    line("0");
    term.type("n");
    term.type("I");
    line("0");
    term.type("n");
    term.type("a");
    line("extra");
    term.key(key::enter);  // String25
    term.type("n");
    term.key(key::enter);  // places
    term.key(key::enter);
    term.key(key::enter);  // sort key
    term.key(key::enter);  // prompt at 40, 12
    line("Extra:");
    term.key(key::enter);
    term.type("Q");
    field_editor_menu(d);
    EXPECT_EQ(term.tones, 2);
    EXPECT_EQ(d.next_field, 5);
    EXPECT_EQ(d.fields[4].declaration, "extra : String25;");
    // "Extra:" has six characters, so from column 40 it ends at 46.
    EXPECT_EQ(d.fields[4].prompt_end_col, 46);
    EXPECT_EQ(d.fields[4].changed, 1);
    EXPECT_TRUE(term.keys.empty());
}

}  // namespace
}  // namespace t6
