// The dialogues as the user sees them: the whole run on the scripted
// terminal, stopped where the keys run out, and the 80x25 screen (text,
// cursor, tones, and the colours where they are the point) compared with
// tests/golden/screens/<moment>.screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_flow.h"
#include "console/console.h"
#include "tests/golden_support.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using namespace test;

// No fields yet.
const char* const empty_design = "1\r\n0\r\n1\r\n11\r\n0\r\n0\r\nAddress book\r\n";
// Three fields, written by an earlier run.
const char* const abc_design =
    "4\r\n0\r\n1\r\n11\r\n5\r\n1\r\nAddress book\r\n"
    "10\r\n5\r\n0\r\n0\r\n11\r\n5\r\n20\r\nName:\r\nname : String20;\r\n"
    "9\r\n7\r\n0\r\n0\r\n11\r\n7\r\n150\r\nAge:\r\nage : Integer;\r\n"
    "10\r\n9\r\n0\r\n0\r\n11\r\n9\r\n15\r\nCity:\r\ncity : String15;\r\n";

// The answers of a new design up to each moment, one after the other.
const std::string new_name = "abc<Enter>\n";
// Each constant extends the one before it, so a changed answer here moves every later moment built
// on it. The strings are initialised from top to bottom and must stay in this order. The \n is no
// key: type_script() splits the script there, and <Enter> is the key.
const std::string first_field = new_name + "name<Enter>10<Enter>y\n";
const std::string two_fields = first_field + "age<Enter>19<Enter>n\n";
// The two bare Enters take what is offered before the sort key question (see the sort_key moment);
// the 1 then answers that question.
const std::string to_write_question = two_fields + "<Enter><Enter>1<Enter>\n";
const std::string to_title = to_write_question + "y\n";
const std::string to_placement = to_title + "Address book<Enter>\n";
// One line per field: arrows to a place, Enter, the prompt and Enter, then arrows and Enter for
// the input area. The arrow counts are relative to where the cursor stands, so changing the first
// line also shifts the second field.
const std::string placed = to_placement +
                           "<Left*35><Up*6><Enter>Name:<Enter><Right><Enter>\n"
                           "<Left*6><Down*2><Enter>Age:<Enter><Right*2><Enter>\n";
// Works only in a moment that also gives a design_file: without an ABC.var there is no such
// question for the n to answer.
const std::string loaded = "ABC<Enter>n\n";

// The entries of moments() fill these fields by position, so a new field belongs at the end with a
// default.
struct Moment {
    // Names both the test and its .screen file, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* what;
    std::string answers;
    bool colours;
    const char* design_file = nullptr;  // ABC.var before the run
};

// googletest finds this through the namespace of Moment; without it a failing test would show the
// parameter as raw bytes.
void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

const std::vector<Moment>& moments() {
    static const std::vector<Moment> list = {
        {"banner", "the banner and the empty name box", "", true},
        {"name_refused", "a reserved word as the name: a tone and the placeholders again", "sort<Enter>", false},
        {"new_program_question", "a name whose design file exists", "ABC<Enter>", false, abc_design},
        {"variable_name", "the first variable name of a new design", new_name, false},
        {"type_menu", "the type menu offering String25", new_name + "name<Enter>", true},
        {"name_refused_duplicate", "a field name that is taken", first_field + "NAME<Enter>", false},
        {"decimal_places", "the places question of a design with a number", two_fields, true},
        {"sort_key", "the sort key question", two_fields + "<Enter><Enter>", true},
        {"write_question", "the write question", to_write_question, false},
        {"title", "the title of the program", to_title, false},
        {"prompt_placement", "placing the first prompt, moved by the arrows", to_placement + "<Left*3><Up*2>", true},
        {"input_placement", "placing the input area after the prompt", to_placement + "<Enter>Name:<Enter>", false},
        {"formula_question", "the formula question after the placements", placed, false},
        {"formula_entry", "typing a formula at its place", placed + "y<Down*3><Enter>", false},
        {"closing_message", "the cleared screen and the compile message", placed + "n", false},
        {"field_editor_menu", "the field editor menu of a loaded design", loaded, false, abc_design},
        {"field_editor_delete", "the field list and the delete question", loaded + "D", true, abc_design},
        {"field_editor_delete_confirm", "the confirmation of a deletion", loaded + "D2<Enter>", false, abc_design},
        {"field_editor_change", "the field list and the change question", loaded + "C", false, abc_design},
        {"field_editor_change_placement", "the layout drawn and a changed field's prompt placed anew",
         loaded + "C3<Enter><Enter><Enter>", true, abc_design},
        {"field_editor_insert", "the name of a field to insert before field 1", loaded + "I1<Enter>", false, abc_design},
        {"sort_rewrite_question", "a loaded design written: the sort program question", loaded + "Qy<Enter>n", false,
         abc_design},
        {"conversion_question", "then the conversion program question", loaded + "Qy<Enter>ny", false, abc_design},
        {"no_program_message", "a design with no fields: the reason on the normal screen", "ABC<Enter>nQy", false,
         empty_design},
        {"terminated_by_user", "Ctrl-C in the name", "ab<CtrlC>", true},
    };
    return list;
}

// Keeps a message on one line of the golden file: only line feeds are escaped, quotes and
// backslashes stay as they are.
std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) q += c == '\n' ? std::string("\\n") : std::string(1, c);
    return q + "\"";
}

// The bars at both ends make trailing blanks of a row visible in the golden file.
std::string framed(const std::vector<std::string>& rows) {
    const std::string rule = "+" + std::string(screen_cols, '-') + "+\n";
    std::string s = rule;
    for (const std::string& r : rows) s += "|" + r + "|\n";
    return s + rule;
}

// The screen as the golden file holds it.
std::string screen_file(const Moment& m, const RunEnd& end, int tones) {
    const ScreenView view = screen_view();
    std::string s = std::string(m.name) + ": " + m.what + "\n";
    // The view counts from 0 and the file from 1: cursor_col 0 and cursor_row 24 read "column 1,
    // row 25".
    s += "cursor at column " + std::to_string(view.cursor_col + 1) + ", row " + std::to_string(view.cursor_row + 1) +
         ", shape " + std::to_string(view.cursor_shape) + "; tones " + std::to_string(tones) + "; ";
    // Exit code 1 without a message is how a run ends when its keys run out; the same code with a
    // message counts as a real end.
    if (end.exit_code == 1 && end.message.empty()) s += "waiting for a key\n";
    else s += "ended with exit code " + std::to_string(end.exit_code) + " and the message " + quoted(end.message) + "\n";

    // The cells lie row after row: row 2, column 5, both from 0, is cell 2 * 80 + 5 = 165.
    std::vector<std::string> text(screen_rows);
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols; ++c) text[r] += utf8(cp437_unicode[view.cells[r * screen_cols + c].ch]);
    s += framed(text);
    if (!m.colours) return s;

    // One letter per colour, in order of value; the normal grey on black is a dot.
    std::map<int, char> letter;
    // The first pass only collects the attributes in use. The map sorts them, so the letters
    // depend on which colours are present and not on where they stand.
    for (const Cell& c : view.cells) letter[c.attr] = 0;
    char next = 'a';
    s += "colours:";
    static const char hex[] = "0123456789ABCDEF";
    for (auto& [attr, l] : letter) {
        // Grey on black uses up no letter: attributes 07, 1F and 70 give ".=07 a=1F b=70". A
        // colour new to the screen therefore renames those of higher value.
        l = attr == 0x07 ? '.' : next++;
        s += std::string(" ") + l + "=" + hex[attr >> 4] + hex[attr & 15];
    }
    s += "\n";
    std::vector<std::string> colours(screen_rows);
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols; ++c) colours[r] += letter[view.cells[r * screen_cols + c].attr];
    return s + framed(colours);
}

// Holds no answers file, so design_folders() of the golden files test does not take it for a
// design.
fs::path screens_folder() { return golden_root() / "screens"; }

struct GoldenScreens : ::testing::TestWithParam<Moment> {};

TEST_P(GoldenScreens, WholeScreenAsTheGolden) {
    const Moment& m = GetParam();
    ScratchDir dir;
    // Has to be there before the run, which looks for it once the name is typed.
    if (m.design_file) write_file("ABC.var", m.design_file);
    ScriptedTerminal term;
    attach_terminal(term);
    type_script(term, m.answers);
    const RunEnd end = run_generator();
    // Left-over keys mean the run ended before the moment was reached. Stopping here also keeps
    // update mode from writing that wrong screen as the golden.
    ASSERT_TRUE(term.keys.empty()) << term.keys.size() << " keys left over\n" << screen_dump();
    // The exit code is not asserted because it is part of the text compared. The last argument is
    // false since that text is already UTF-8, not code page 437.
    expect_golden(screens_folder() / (std::string(m.name) + ".screen"), screen_file(m, end, term.tones), false);
}

INSTANTIATE_TEST_SUITE_P(Moments, GoldenScreens, ::testing::ValuesIn(moments()),
                         [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// Goes by the whole list and not by the tests that ran, so updating with a test filter leaves the
// other moments' files alone. After a moment is renamed, updating removes the file of its old
// name.
TEST(GoldenScreenFiles, EveryFileIsAMoment) {
    std::vector<std::string> names;
    for (const Moment& m : moments()) names.push_back(std::string(m.name) + ".screen");
    expect_no_stale(screens_folder(), names);
}

}  // namespace
}  // namespace t6
