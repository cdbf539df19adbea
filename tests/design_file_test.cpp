/*
 * Exercises the save and load of a design as a text file with one item on each line: the exact
 * bytes written, what a load brings back, which hand-edited values are refused, and what is left
 * on disk when a file operation fails. Text cases call parse_design and design_file_text directly
 * and need no disk; save_design and load_design run inside a ScratchDir. Refusals arrive as a
 * thrown RunEnd, which run_end_of turns into a value so that exit code and message can be
 * compared. Many cases edit one line of sample_file, so its layout, sample_design and the line
 * numbers in the expected messages must change together.
 */
#include "design/design_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "design/files.h"
#include "design/run_end.h"
#include "tests/test_support.h"

namespace t6 {

namespace {

namespace fs = std::filesystem;
using test::ScratchDir;
using test::dir_entries;
using test::slurp;
using test::write_bytes;

// The RunEnd thrown by fn, if any.
std::optional<RunEnd> run_end_of(const std::function<void()>& fn) {
    // Catches a RunEnd and nothing else: another exception passes through to the test framework
    // and fails the test there instead of looking like a refusal.
    try {
        fn();
    } catch (const RunEnd& e) {
        // Returned by value, because the caught object is gone once the handler is left.
        return e;
    }
    // An empty result means fn came to its end, so a caller expecting a refusal has to assert on
    // the optional before it reads the message.
    return std::nullopt;
}



// Two fields, three formulas, every item set to something recognisable.
Design sample_design() {
    // The items differ from one another wherever possible, so that two lines swapped in the file
    // show up in a comparison. In a field the numbers after the prompt are length, prompt end
    // column, prompt row, input column and input row; in a formula they are column and row. That
    // is not the order of the file, where the length comes after both positions.
    Design d = start_design();
    d.name = "ABC";
    d.next_field = 3;
    d.formula_count = 3;
    d.key_field = 2;
    d.default_type = 19;
    d.places_before = 5;
    d.places_after = 1;
    d.title = "Club members";
    d.fields[1] = {"NAME : String20;", "", "Name: ", 20, 17, 3, 18, 3, 0};
    d.fields[2] = {"AGE : Integer;", "", "", 150, 10, 5, 11, 5, 0};
    d.formulas[1] = {"AGE*2", 30, 7};
    d.formulas[2] = {"", -4, 8};
    d.formulas[3] = {"AGE+1", 40, 9};
    return d;
}

const char* const sample_file =
    "3\r\n3\r\n2\r\n19\r\n5\r\n1\r\nClub members\r\n"
    "17\r\n3\r\n30\r\n7\r\n18\r\n3\r\n20\r\nName: \r\nNAME : String20;\r\n"
    "10\r\n5\r\n-4\r\n8\r\n11\r\n5\r\n150\r\n\r\nAGE : Integer;\r\n"
    "AGE*2\r\n\r\nAGE+1\r\n";

// Compares whole files byte for byte, so a change to the order, the CR LF line ends or the three
// blanks of indent in the record text fails here.
TEST(DesignFile, SaveWritesTheLinesInOrder) {
    ScratchDir dir;
    save_design(sample_design());
    EXPECT_EQ(slurp("ABC.var"), sample_file);
    EXPECT_EQ(slurp("rcd.inc"), "recs = record\r\n   NAME : String20;\r\n   AGE : Integer;\r\nend;\r\n");
    EXPECT_EQ(slurp("ABC.rcd"), "<missing>");  // only a load writes the per-program file
    // The exact listing also shows that the save leaves no other file behind in the directory.
    EXPECT_EQ(dir_entries(), (std::vector<std::string>{"ABC.var", "rcd.inc"}));
}

// Saves as ABC, loads as abc into a fresh design, then saves again. The second save has to give
// the same bytes although the position of formula 3 was lost in between, which holds because that
// position was never part of the file.
TEST(DesignFile, RoundTripKeepsWhatTheFileHolds) {
    ScratchDir dir;
    const Design saved = sample_design();
    save_design(saved);

    Design d = start_design();
    d.name = "abc";  // the file is found whatever the case
    // This mark and the next are set before the load, so that the checks further down can tell a
    // load that leaves them alone from one that resets them.
    d.fields[1].changed = 1;
    d.program_written = true;
    load_design(d);

    EXPECT_EQ(d.next_field, 3);
    EXPECT_EQ(d.formula_count, 3);
    EXPECT_EQ(d.key_field, 2);
    EXPECT_EQ(d.default_type, 19);
    EXPECT_EQ(d.places_before, 5);
    EXPECT_EQ(d.places_after, 1);
    EXPECT_EQ(d.title, "Club members");
    for (int i = 1; i <= 2; ++i) {
        const Field& a = saved.fields[i];
        const Field& b = d.fields[i];
        EXPECT_EQ(b.declaration, a.declaration);
        // The loaded declaration also becomes the old one, so straight after a load the two agree
        // even though the saved design held an empty old declaration.
        EXPECT_EQ(b.old_declaration, a.declaration);
        EXPECT_EQ(b.prompt, a.prompt);
        EXPECT_EQ(b.length, a.length);
        EXPECT_EQ(b.prompt_end_col, a.prompt_end_col);
        EXPECT_EQ(b.prompt_row, a.prompt_row);
        EXPECT_EQ(b.input_col, a.input_col);
        EXPECT_EQ(b.input_row, a.input_row);
    }
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(d.formulas[k].text, saved.formulas[k].text);
    // Positions of formulas 1 and 2 ride in the field groups; formula 3 has none.
    EXPECT_EQ(d.formulas[1].col, 30);
    EXPECT_EQ(d.formulas[1].row, 7);
    EXPECT_EQ(d.formulas[2].col, -4);
    EXPECT_EQ(d.formulas[3].col, 0);
    EXPECT_EQ(d.formulas[3].row, 0);
    // Items the file does not hold are left alone.
    EXPECT_EQ(d.fields[1].changed, 1);
    EXPECT_TRUE(d.program_written);
    EXPECT_EQ(d.name, "abc");
    // The record file takes its name from the design as spelled in memory, abc, and not from the
    // spelling ABC found on disk.
    EXPECT_EQ(slurp("abc.rcd"), "recs = record\r\n   NAME : String20;\r\n   AGE : Integer;\r\nend;\r\n");

    save_design(d);
    EXPECT_EQ(slurp("abc.var"), sample_file);
    // One entry per name: the old spelling went.
    EXPECT_EQ(dir_entries(), (std::vector<std::string>{"abc.rcd", "abc.var", "rcd.inc"}));
}

// The count follows from next_field and formula_count alone, as the fields and formulas themselves
// stay as start_design left them: no fields and four formulas give 7 + 0 + 4 = 11 lines, fifty of
// each give 7 + 450 + 50 = 507. Empty items still take a line, otherwise later lines would be read
// as the wrong item.
TEST(DesignFile, LineCountIsSevenPlusNineFieldsPlusFormulas) {
    struct Case {
        int fields, formulas;
    };
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 4}, Case{2, 3}, Case{50, 50}}) {
        Design d = start_design();
        // next_field is the number the next new field would get, one more than the fields in use;
        // fields count from 1.
        d.next_field = static_cast<int16_t>(c.fields + 1);
        d.formula_count = static_cast<int16_t>(c.formulas);
        const std::string text = design_file_text(d);
        std::size_t crlf = 0, lf = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') {
                ++lf;
                if (i > 0 && text[i - 1] == '\r') ++crlf;
            }
        // Counting bare line feeds apart from CR LF pairs catches a line written with the wrong
        // end, which the total alone would miss.
        EXPECT_EQ(lf, std::size_t(7 + 9 * c.fields + c.formulas)) << c.fields << " " << c.formulas;
        EXPECT_EQ(crlf, lf);
        EXPECT_EQ(text.back(), '\n');
    }
    EXPECT_EQ(design_file_text(start_design()), "1\r\n0\r\n1\r\n11\r\n0\r\n0\r\n\r\n");
}

TEST(DesignFile, FieldGroupCarriesTheFormulaOfTheSameNumber) {
    // One field, no formulas: formula 1's position is still written; formula
    // 2's is not, and a load leaves it as it was.
    Design d = start_design();
    d.next_field = 2;
    d.fields[1] = {"X : real;", "", "x", 200, 2, 3, 4, 5, 0};
    d.formulas[1] = {"", 61, 62};
    d.formulas[2] = {"", 71, 72};
    EXPECT_EQ(design_file_text(d), "2\r\n0\r\n1\r\n11\r\n0\r\n0\r\n\r\n2\r\n3\r\n61\r\n62\r\n4\r\n5\r\n200\r\nx\r\nX : real;\r\n");

    // Formula 2 gets a position of its own here, different from the 71 and 72 in the written
    // design, so the checks can tell "left as it was" from both "cleared" and "loaded".
    Design back = start_design();
    back.formulas[2] = {"", 9, 10};
    parse_design(back, design_file_text(d), "X.var");
    EXPECT_EQ(back.formulas[1].col, 61);
    EXPECT_EQ(back.formulas[1].row, 62);
    EXPECT_EQ(back.formulas[2].col, 9);
    EXPECT_EQ(back.formulas[2].row, 10);
}

// A number may have blanks or tabs before it, a sign, and a $ for hexadecimal; a blank or tab
// after the digits ends it and the rest of the line is ignored. Four hexadecimal digits fill the
// 16 bits, so $FFFF reads as -1, while the decimal forms stop at 32767.
TEST(DesignFile, NumberLinesReadLikeTheNumberEntry) {
    struct Case {
        const char* line;
        int16_t value;
    };
    const Case cases[] = {
        {"7", 7},          {"  12", 12},       {"\t-3", -3},     {"+4", 4},
        {"$1F", 31},       {"$ff", 255},       {"-$10", -16},    {"$FFFF", -1},
        {"32767", 32767},  {"-32768", -32768}, {"12 junk", 12},  {"8\t9", 8},
        {"0012", 12},
    };
    for (const Case& c : cases) {
        Design d = start_design();
        parse_design(d, std::string("1\r\n0\r\n") + c.line + "\r\n11\r\n", "ABC.var");
        EXPECT_EQ(d.key_field, c.value) << c.line;
    }
}

// A number past 16 bits is refused with its line, not cut to its low bits.
TEST(DesignFile, NumberPastSixteenBitsIsRefused) {
    // Several of these would look harmless if cut to 16 bits: 65541 would become 5, and
    // 4294967297, which is 2 to the power 32 plus 1, would become 1. Others lie just one step
    // outside, such as 32768 and -32769. Leading zeros do not hide the size of a number.
    for (const char* line : {"99999", "65536", "4294967297", "32768", "-32769", "$10000", "0065541"}) {
        Design d = start_design();
        auto end = run_end_of([&] { parse_design(d, std::string("1\r\n0\r\n") + line + "\r\n11\r\n", "ABC.var"); });
        ASSERT_TRUE(end) << line;
        EXPECT_EQ(end->exit_code, 2) << line;
        // The message repeats the line as typed, so $10000 keeps its hexadecimal form and 0065541
        // its zeros.
        EXPECT_EQ(end->message,
                  std::string("ABC.var line 3: ") + line + " is outside the numbers of a design (-32768 to 32767)");
    }
}

// Text that is no number at all ends with code 106, unlike a number that is readable but not
// allowed, which ends with code 2. Compare "12a", refused here, with "12 junk", which loads as 12
// because a blank closes the number.
TEST(DesignFile, BadNumberLineIsRuntimeError106) {
    for (const char* line : {"12a", "a", "$", "-", "+", "1.5", "$1G", "--1", "1-", "1,2", "0x10"}) {
        Design d = start_design();
        d.title = "untouched";
        auto end = run_end_of([&] { parse_design(d, std::string("1\r\n0\r\n") + line + "\r\n", "ABC.var"); });
        ASSERT_TRUE(end) << line;
        EXPECT_EQ(end->exit_code, 106) << line;
        EXPECT_EQ(end->message, "Runtime error 106 at reading ABC.var line 3.") << line;
        // The design passed in has to stay as it was when the parse fails.
        EXPECT_EQ(d.title, "untouched");
    }
}

// The field and formula tables hold entries 1 to 50, so next_field may be at most 51 and
// formula_count at most 50. Counts beyond that must be refused before they are used to index the
// tables. In the last case 51 is fine as next field number, but $33 is also 51 and too large as a
// formula count; the message gives it in decimal.
TEST(DesignFile, CountsTheModelCannotHoldAreRefused) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "ABC.var line 1: the file ends before this line"},
        {"0\r\n0\r\n1\r\n11\r\n", "ABC.var line 1: next field number 0 is not 1 to 51"},
        {"52\r\n0\r\n1\r\n11\r\n", "ABC.var line 1: next field number 52 is not 1 to 51"},
        {"-1\r\n0\r\n1\r\n11\r\n", "ABC.var line 1: next field number -1 is not 1 to 51"},
        {"65588\r\n0\r\n1\r\n11\r\n", "ABC.var line 1: 65588 is outside the numbers of a design (-32768 to 32767)"},
        {"1\r\n51\r\n1\r\n11\r\n", "ABC.var line 2: formula count 51 is not 0 to 50"},
        {"1\r\n-1\r\n1\r\n11\r\n", "ABC.var line 2: formula count -1 is not 0 to 50"},
        {"51\r\n$33\r\n1\r\n11\r\n", "ABC.var line 2: formula count 51 is not 0 to 50"},
    };
    for (const Case& c : cases) {
        Design d = start_design();
        // A recognisable declaration in field 1 shows whether a refused text has already
        // overwritten part of the design.
        d.fields[1].declaration = "KEEP : real;";
        auto end = run_end_of([&] { parse_design(d, c.text, "ABC.var"); });
        ASSERT_TRUE(end) << c.text;
        EXPECT_EQ(end->exit_code, 2);
        EXPECT_EQ(end->message, c.message);
        EXPECT_EQ(d.next_field, 1);
        EXPECT_EQ(d.formula_count, 0);
        EXPECT_EQ(d.fields[1].declaration, "KEEP : real;");
    }
    // The limits themselves load.
    Design full = start_design();
    // 51 here means that fields 1 to 50 are in use. Each needs a valid declaration with its
    // matching length, 200 for real, or the load would refuse the design for another reason than
    // its counts.
    full.next_field = 51;
    full.formula_count = 50;
    for (int i = 1; i <= 50; ++i) full.fields[i] = {"Z" + std::to_string(i) + " : real;", "", "", 200, 0, 0, 0, 0, 0};
    full.formulas[50].text = "Z1*Z2";
    Design back = start_design();
    parse_design(back, design_file_text(full), "F.var");
    EXPECT_EQ(back.next_field, 51);
    EXPECT_EQ(back.formula_count, 50);
    EXPECT_EQ(back.fields[50].declaration, "Z50 : real;");
    EXPECT_EQ(back.formulas[50].text, "Z1*Z2");
}

// Formulas are the one part of the file that may be missing at the end; a text that stops inside a
// field group is refused instead. The missing formula is set to empty and does not keep the old
// text, and a last line without a line end still counts as a line.
TEST(DesignFile, FileEndingAmongTheFormulasReadsThemEmpty) {
    Design d = start_design();
    d.formulas[2].text = "old formula";
    // One field, two formulas, of which the file holds the first only, cut
    // without its line end.
    parse_design(d, "2\r\n2\r\n1\r\n20\r\n5\r\n1\r\nT\r\n4\r\n5\r\n0\r\n0\r\n9\r\n8\r\n200\r\nPr\r\nX : real;\r\nX*2",
                 "ABC.var");
    EXPECT_EQ(d.next_field, 2);
    EXPECT_EQ(d.formula_count, 2);
    EXPECT_EQ(d.fields[1].declaration, "X : real;");
    EXPECT_EQ(d.formulas[1].text, "X*2");
    EXPECT_EQ(d.formulas[2].text, "");
}

// The cut to 80 characters for title, prompt and formula, and to 40 for a declaration, happens on
// reading; the writer puts out what the design holds. The prompt's start column is worked out from
// the prompt after the cut, as end column less length: 80 - 80 = 0.
TEST(DesignFile, LongLinesAreCutToTheItem) {
    const std::string long_text(120, 'x');
    Design d = start_design();
    d.next_field = 2;
    d.formula_count = 1;
    d.title = long_text;
    d.fields[1].prompt = long_text;
    d.fields[1].prompt_end_col = 80;  // the 80 characters kept start at column 0
    // Exactly 40 characters: 20 for the name, 12 for " : String80;" and 8 blanks. It fills the
    // item without losing its semicolon, so it still passes the declaration checks.
    d.fields[1].declaration = std::string(20, 'x') + " : String80;" + std::string(8, ' ');
    d.fields[1].length = 80;
    d.formulas[1].text = long_text;
    const std::string text = design_file_text(d);  // written as held
    Design back = start_design();
    parse_design(back, text, "L.var");
    EXPECT_EQ(back.title, std::string(80, 'x'));
    EXPECT_EQ(back.fields[1].prompt, std::string(80, 'x'));
    EXPECT_EQ(back.formulas[1].text, std::string(80, 'x'));
    // A declaration is cut to 40 as well, where it then has lost its end.
    d.fields[1].declaration = std::string(40, 'x') + " : String80;";
    auto end = run_end_of([&] { parse_design(back, design_file_text(d), "L.var"); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message, "L.var line 16: the declaration has no colon");
}

TEST(DesignFile, LineEndsOtherThanCrLfStillRead) {
    Design a = start_design(), b = start_design();
    parse_design(a, "2\n0\n1\n11\n0\n0\nT\n1\n2\n0\n0\n3\n4\n200\nP\nX : real;\n", "A.var");
    // A blank line where a number stands is passed over, as line ends are.
    parse_design(b, "2\r\n\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n1\r\n2\r\n0\r\n0\r\n3\r\n4\r\n200\r\nP\r\nX : real;\r\n", "B.var");
    // Both texts describe the same design. Blank lines are passed over just where a number is due;
    // for a title, prompt or formula an empty line is the value itself.
    for (const Design* d : {&a, &b}) {
        EXPECT_EQ(d->title, "T");
        EXPECT_EQ(d->fields[1].prompt, "P");
        EXPECT_EQ(d->fields[1].declaration, "X : real;");
        EXPECT_EQ(d->fields[1].length, 200);
    }
}

// The sample file with line `n` (1-based) replaced by `text`, or with the
// lines from `n` on dropped when `text` is null.
std::string sample_with(int n, const char* text) {
    // Splits at CR LF and relies on sample_file ending with one: the last find would otherwise
    // return npos and the step past it would wrap round to the start of the text.
    std::vector<std::string> lines;
    const std::string all = sample_file;
    for (std::size_t p = 0; p < all.size();) {
        const std::size_t e = all.find("\r\n", p);
        lines.push_back(all.substr(p, e - p));
        p = e + 2;
    }
    std::string out;
    for (int i = 1; i <= static_cast<int>(lines.size()); ++i) {
        if (i == n && !text) break;
        out += (i == n ? std::string(text) : lines[i - 1]) + "\r\n";
    }
    return out;
}

// Lines of the sample: 1-7 the header (4 the default type), 8-16 field 1
// (NAME, prompt "Name: " ending at 17, row 3, input at 18, length 20),
// 17-25 field 2 (AGE, empty prompt ending at 10, input at 11), 26-28 the
// formulas.
TEST(DesignFile, HandEditedFilesAreRefusedWithTheLine) {
    // Each case breaks one line of a file that otherwise loads, so the message must name that line
    // and that reason. The prompt's start is its end column less its length: with "Name: " of 6
    // characters, an end of 90 gives 84 and an end of 3 gives -3. Large numbers are chosen so that
    // their low 16 bits would pass: $10014 would become $14, which is 20, the very length String20
    // wants.
    struct Case {
        int line;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {16, "NAME String20;", "ABC.var line 16: the declaration has no colon"},
        {25, "AGE : Foo99;", "ABC.var line 25: type Foo99 is not in the type table"},
        {16, "NAME : String7;", "ABC.var line 16: type String7 is not in the type table"},
        {16, "NAME : String 20;", "ABC.var line 16: type String 20 is not in the type table"},
        {16, "NAME : ;", "ABC.var line 16: the declaration names no type"},
        {16, "NAME: String20;", "ABC.var line 16: the declaration has no blank before its colon"},
        {16, "NAME : String20", "ABC.var line 16: the declaration does not end with a semicolon"},
        {16, "", "ABC.var line 16: the declaration has no colon"},
        {4, "99", "ABC.var line 4: type 99 is not in the type table"},
        {4, "0", "ABC.var line 4: type 0 is not in the type table"},
        {4, "-3", "ABC.var line 4: type -3 is not in the type table"},
        {9, "29", "ABC.var line 9: prompt row 29 is outside the screen (0 to 24)"},
        {9, "25", "ABC.var line 9: prompt row 25 is outside the screen (0 to 24)"},
        {18, "-1", "ABC.var line 18: prompt row -1 is outside the screen (0 to 24)"},
        {13, "30", "ABC.var line 13: input row 30 is outside the screen (0 to 24)"},
        {11, "25", "ABC.var line 11: formula row 25 is outside the screen (0 to 24)"},
        {12, "90", "ABC.var line 12: input column 90 is outside the screen (0 to 80)"},
        {21, "-1", "ABC.var line 21: input column -1 is outside the screen (0 to 80)"},
        {8, "90", "ABC.var line 8: the prompt starts at column 84, outside the screen (0 to 80)"},
        {8, "3", "ABC.var line 8: the prompt starts at column -3, outside the screen (0 to 80)"},
        {14, "32767", "ABC.var line 14: field length 32767 is not 20, the length of String20"},
        {14, "-5", "ABC.var line 14: field length -5 is not 20, the length of String20"},
        {14, "25", "ABC.var line 14: field length 25 is not 20, the length of String20"},
        {23, "200", "ABC.var line 23: field length 200 is not 150, the length of Integer"},
        {1, "52", "ABC.var line 1: next field number 52 is not 1 to 51"},
        {2, "51", "ABC.var line 2: formula count 51 is not 0 to 50"},
        // Places the decimal places dialogue does not take.
        {5, "-5", "ABC.var line 5: places before decimal -5 is not 0 to 99"},
        {6, "300", "ABC.var line 6: places after decimal 300 is not 0 to 99"},
        {5, "100", "ABC.var line 5: places before decimal 100 is not 0 to 99"},
        // A number past 16 bits, whose low bits would pass (65541 for 5).
        {5, "65541", "ABC.var line 5: 65541 is outside the numbers of a design (-32768 to 32767)"},
        {5, "999999999999", "ABC.var line 5: 999999999999 is outside the numbers of a design (-32768 to 32767)"},
        {3, "65537", "ABC.var line 3: 65537 is outside the numbers of a design (-32768 to 32767)"},
        {10, "-32769", "ABC.var line 10: -32769 is outside the numbers of a design (-32768 to 32767)"},
        {14, "$10014", "ABC.var line 14: $10014 is outside the numbers of a design (-32768 to 32767)"},
        {14, "-32768", "ABC.var line 14: field length -32768 is not 20, the length of String20"},
        {6, "-1", "ABC.var line 6: places after decimal -1 is not 0 to 99"},
        // The file ends inside the second field.
        {21, nullptr, "ABC.var line 21: the file ends before this line"},
        {8, nullptr, "ABC.var line 8: the file ends before this line"},
    };
    for (const Case& c : cases) {
        Design d = start_design();
        d.title = "untouched";
        auto end = run_end_of([&] { parse_design(d, sample_with(c.line, c.text), "ABC.var"); });
        ASSERT_TRUE(end) << c.message;
        EXPECT_EQ(end->exit_code, 2) << c.message;
        EXPECT_EQ(end->message, c.message);
        EXPECT_EQ(d.title, "untouched") << c.message;
        EXPECT_EQ(d.next_field, 1) << c.message;
    }
    // An unreadable number names its line too.
    auto end = run_end_of([] {
        Design d = start_design();
        parse_design(d, sample_with(21, "12a"), "ABC.var");
    });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 106);
    EXPECT_EQ(end->message, "Runtime error 106 at reading ABC.var line 21.");
}

TEST(DesignFile, LineNumbersCountTheLinesAsTheyStand) {
    // A blank line before a number is passed over but still counted; lone
    // line feeds count as CR LF do.
    std::string blank = sample_with(9, "\r\n40");
    std::string lf = sample_with(12, "90");
    // Each pass shortens the text by one character and searches again from the front, until no CR
    // LF is left.
    for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.replace(p, 2, "\n");
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {blank, "ABC.var line 10: prompt row 40 is outside the screen (0 to 24)"},
        {lf, "ABC.var line 12: input column 90 is outside the screen (0 to 80)"},
    };
    for (const Case& c : cases) {
        Design d = start_design();
        auto end = run_end_of([&] { parse_design(d, c.text, "ABC.var"); });
        ASSERT_TRUE(end) << c.message;
        EXPECT_EQ(end->message, c.message);
    }
}

// Positions and lengths the dialogues produce, also at their edges, load.
TEST(DesignFile, WhatTheDialoguesCanWriteLoads) {
    // The limits must not be tighter than what the program itself produces. For an input area the
    // start is checked and not the end, so String80 at column 79 loads. A start past column 80 is
    // accepted when it is where the prompt ended: the 40-character prompt ends at 119, starts at
    // 119 - 40 = 79, and its input area lies at 119 in the same row.
    struct Case {
        const char* what;
        Field field;
        Formula formula;  // formula 1, at the field's group
    };
    const std::string prompt40(40, 'p');
    const Case cases[] = {
        {"an area that runs past the last column", {"A : String80;", "", "A:", 80, 81, 22, 79, 22, 0}, {}},
        {"an input area at the last column", {"A : String2;", "", "A:", 2, 4, 4, 80, 4, 0}, {}},
        {"an input area placed unmoved after a long prompt at the right edge",
         {"A : real;", "", prompt40, 200, 119, 11, 119, 11, 0}, {}},
        {"a field inserted after the last one, placed unmoved", {"A : Integer;", "", "", 150, 0, 0, 0, 0, 0}, {}},
        {"the same with a prompt typed", {"A : Integer;", "", "Amount", 150, 6, 0, 6, 0, 0}, {}},
        {"a new design saved without writing", {"A : String1;", "", "", 1, 0, 0, 0, 0, 0}, {}},
        {"rows at the screen's edges", {"A : String5;", "", "x", 5, 3, 0, 5, 24, 0}, {"A*2", 40, 24}},
        {"a char field of an older file", {"C : char;", "", "C", 1, 2, 4, 5, 4, 0}, {}},
        {"the type in other letter case, blanks after the semicolon",
         {"A : REAL;  ", "", "A", 200, 3, 4, 5, 4, 0}, {}},
    };
    for (const Case& c : cases) {
        Design d = start_design();
        d.next_field = 2;
        // A case without a formula gets the count 0, but the position of formula 1 is still
        // written in the field's group and compared below.
        d.formula_count = c.formula.text.empty() ? 0 : 1;
        d.fields[1] = c.field;
        d.formulas[1] = c.formula;
        const std::string text = design_file_text(d);
        Design back = start_design();
        auto end = run_end_of([&] { parse_design(back, text, "ABC.var"); });
        // The text after << is evaluated only when the expectation fails, that is when end holds a
        // value, so reading the message there is in order.
        EXPECT_FALSE(end) << c.what << ": " << end->message;
        EXPECT_EQ(design_file_text(back), text) << c.what;
    }
    // The next prompt placed unmoved starts where that input area went, as
    // the capture and Add go on from the last input placement.
    Design d = start_design();
    d.next_field = 3;
    d.fields[1] = {"A : real;", "", prompt40, 200, 119, 11, 119, 11, 0};
    // The prompt "B" is one character long and ends at 120, so it starts at 119, the same column
    // and row as the input area of field 1.
    d.fields[2] = {"B : real;", "", "B", 200, 120, 11, 120, 11, 0};
    Design back = start_design();
    auto end = run_end_of([&] { parse_design(back, design_file_text(d), "ABC.var"); });
    EXPECT_FALSE(end) << end->message;
    // Elsewhere past the edge it is refused.
    d.fields[1].input_col = 40;
    end = run_end_of([&] { parse_design(back, design_file_text(d), "ABC.var"); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message, "ABC.var line 17: the prompt starts at column 119, outside the screen (0 to 80)");
}

// The seeds of the loader's fuzz target: what the generator writes loads
// and saves back unchanged; the seeds of broken files are refused.
TEST(DesignFile, FuzzSeedsLoadOrAreRefusedAsMeant) {
    // The corpus is reached through the source directory fixed at build time, so the test does not
    // depend on where it is started.
    const fs::path corpus = fs::path(T6_SOURCE_DIR) / "tests/fuzz/corpus";
    const std::map<std::string, std::string> refused = {
        {"bad_number", "Runtime error 106 at reading S.var line 9."},
        {"full_counts_short", "S.var line 3: the file ends before this line"},
    };
    // Written as the generator writes them; the others are read-only tricks.
    const std::set<std::string> as_written = {"char_field", "empty_design", "two_fields_three_formulas",
                                              "fifty_fields_fifty_formulas"};
    int seen = 0;
    for (const auto& e : fs::directory_iterator(corpus)) {
        ++seen;
        const std::string name = e.path().filename().string();
        const std::string text = slurp(e.path());
        Design d = start_design();
        auto end = run_end_of([&] { parse_design(d, text, "S.var"); });
        if (refused.count(name)) {
            ASSERT_TRUE(end) << name;
            EXPECT_EQ(end->message, refused.at(name));
            continue;
        }
        ASSERT_FALSE(end) << name << ": " << end->message;
        // Seeds outside this set have to load but need not save back to the same bytes, since the
        // reader accepts forms the writer does not produce, such as lone line feeds or hexadecimal
        // numbers.
        if (as_written.count(name)) {
            EXPECT_EQ(design_file_text(d), text) << name;
        }
    }
    // Guards against a corpus that is empty or mostly gone, with which the loop would pass without
    // having tested much.
    EXPECT_GE(seen, 8);
}

// A save replaces the design file first and rcd.inc second, so a failure leaves either both old
// files or a new design file beside the old rcd.inc. In the cases, after is the number of matching
// operations that succeed before the fault: 0 hits ABC.var, 1 hits rcd.inc.
TEST(DesignFile, FailedSaveLeavesTheOldFile) {
    struct Case {
        FileOp op;
        int error;
        int after;
        const char* message;
    };
    const Case cases[] = {
        {FileOp::create, EACCES, 0, "Runtime error 5 at creating ABC.var."},
        {FileOp::write, ENOSPC, 0, "Runtime error 101 at writing ABC.var."},
        {FileOp::write, EIO, 1, "Runtime error 101 at writing rcd.inc."},
        {FileOp::flush, ENOSPC, 0, "Runtime error 101 at writing ABC.var."},
        {FileOp::rename, EROFS, 0, "Runtime error 5 at replacing ABC.var."},
        // The design file is in place; rcd.inc fails.
        {FileOp::create, ENOSPC, 1, "Runtime error 101 at creating rcd.inc."},
        {FileOp::rename, EACCES, 1, "Runtime error 5 at replacing rcd.inc."},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string old_var = "1\r\n0\r\n1\r\n11\r\n0\r\n0\r\nold\r\n";
        const std::string old_inc = "recs = record\r\nend;\r\n";
        // The old file is spelled abc.var while the design is named ABC, so the listing shows
        // which of the two is in place: the old spelling may go only once the new file has taken
        // over.
        write_bytes("abc.var", old_var);
        write_bytes("rcd.inc", old_inc);
        inject_file_fault(c.op, c.error, c.after);
        auto end = run_end_of([] { save_design(sample_design()); });
        // Cleared before the first assertion, because a failing ASSERT leaves the test at once and
        // the fault would then still be set for the tests that follow.
        clear_file_faults();
        ASSERT_TRUE(end) << c.message;
        EXPECT_EQ(end->message, c.message);
        // "Runtime error " is 14 characters long, so the number starts at index 14, and stoi stops
        // at the blank after it. The exit code has to equal the number in the message.
        EXPECT_EQ(end->exit_code, std::stoi(end->message.substr(14)));
        const bool var_done = std::string(c.message).find("rcd.inc") != std::string::npos;
        if (var_done) {
            EXPECT_EQ(slurp("ABC.var"), sample_file);
            EXPECT_EQ(dir_entries(), (std::vector<std::string>{"ABC.var", "rcd.inc"}));
        } else {
            EXPECT_EQ(slurp("abc.var"), old_var) << c.message;
            // An exact listing, so a partly written file left under another name would fail the
            // case as well.
            EXPECT_EQ(dir_entries(), (std::vector<std::string>{"abc.var", "rcd.inc"})) << c.message;
        }
        EXPECT_EQ(slurp("rcd.inc"), old_inc) << c.message;
    }
}

// The faults follow the steps of a load: open and read the design file, then create and write the
// record file. A failed read names no line, unlike a bad number. After each failure ABC.var must
// be the one entry left, so a record file that could not be written must not stay behind half
// done.
TEST(DesignFile, LoadFailuresNameTheFile) {
    struct Case {
        FileOp op;
        int error;
        const char* message;
    };
    const Case cases[] = {
        {FileOp::open_read, ENOENT, "Runtime error 2 at opening ABC.var."},
        {FileOp::open_read, EACCES, "Runtime error 5 at opening ABC.var."},
        {FileOp::open_read, EMFILE, "Runtime error 4 at opening ABC.var."},
        {FileOp::read, EIO, "Runtime error 100 at reading ABC.var."},
        {FileOp::create, EACCES, "Runtime error 5 at creating ABC.rcd."},
        {FileOp::write, ENOSPC, "Runtime error 101 at writing ABC.rcd."},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_bytes("ABC.var", sample_file);
        Design d = start_design();
        d.name = "ABC";
        inject_file_fault(c.op, c.error);
        auto end = run_end_of([&] { load_design(d); });
        clear_file_faults();
        ASSERT_TRUE(end) << c.message;
        EXPECT_EQ(end->message, c.message);
        EXPECT_EQ(end->exit_code, std::stoi(end->message.substr(14)));
        EXPECT_EQ(dir_entries(), std::vector<std::string>{"ABC.var"}) << c.message;
    }
    // The file went away between the existence test and the load.
    ScratchDir dir;
    // No fault is injected here; the file is really absent, and the message has the same form as
    // for the injected ENOENT.
    Design d = start_design();
    d.name = "GONE";
    auto end = run_end_of([&] { load_design(d); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message, "Runtime error 2 at opening GONE.var.");
}

TEST(DesignFile, BadFileOnDiskEndsTheLoadBeforeTheRecordFile) {
    ScratchDir dir;
    write_bytes("ABC.var", "2\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n1\r\nx2\r\n");
    Design d = start_design();
    d.name = "ABC";
    auto end = run_end_of([&] { load_design(d); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 106);
    EXPECT_EQ(end->message, "Runtime error 106 at reading ABC.var line 9.");
    EXPECT_EQ(d.next_field, 1);
    EXPECT_EQ(dir_entries(), std::vector<std::string>{"ABC.var"});
}

}  // namespace
}  // namespace t6
