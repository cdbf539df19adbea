// Record entry and printing as written into NAME.pas (whole texts are in
// the golden files): label lists, the Up lines, the input statement of each
// kind and the line grouping of the printout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "design/files.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using namespace test;

// Checks the entry and printing procedures that `write_entry_printing` produces, first as text and
// then by running the entry. This helper derives the key facts from the design and returns the
// section's lines; the tests cut out the stretch they need with `slice` or `block_of` and compare
// it line by line. One test feeds in designs with extreme counts, lengths and places. The last one
// puts the entry procedure into a Pascal harness, plays scripted keys and compares the order in
// which the fields were visited.
Lines written(const Design& d, int key) { return written_section(write_entry_printing, d, key_facts(d, key)); }

// n String5 fields f1 to fn, each prompt and input area on its own row.
Design string_fields(int n) {
    std::vector<FieldSpec> fields;
    // Rows wrap at 24, so field 29 sits on row 5 and field 35 on row 11, the numbers that the
    // expected EditLine calls repeat.
    for (int i = 1; i <= n; ++i)
        fields.push_back({"f" + std::to_string(i) + " : String5;", "F", 20, i % 24, 30, i % 24});
    return design_of(fields);
}

// Labels are padded to two places and the line ends in a comma, so that `EOD;` or a further line
// can follow. The first line holds 20 labels and the second 21, since the breaks fall before 21
// and 42.
const std::string labels_1_to_20 = " 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,16,17,18,19,20,";
const std::string labels_21_to_41 = "21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,";

TEST(WriterEntry, LabelListBreaksBeforeEveryMultipleOf21) {
    struct Case {
        int fields;
        Lines list;
    } cases[] = {
        {1, {" 1,EOD;"}},
        {3, {" 1, 2, 3,EOD;"}},
        {20, {labels_1_to_20 + "EOD;"}},
        {21, {labels_1_to_20, "21,EOD;"}},
        {25, {labels_1_to_20, "21,22,23,24,25,EOD;"}},
        {35, {labels_1_to_20, "21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,EOD;"}},
        {41, {labels_1_to_20, labels_21_to_41 + "EOD;"}},
        {42, {labels_1_to_20, labels_21_to_41, "42,EOD;"}},
        {50, {labels_1_to_20, labels_21_to_41, "42,43,44,45,46,47,48,49,50,EOD;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Lines want = {"label"};
        want.insert(want.end(), c.list.begin(), c.list.end());
        want.push_back("");
        want.push_back("var");
        expect_lines(slice(written(string_fields(c.fields), 1), "label", "var"), want);
    }
}

// The block of field i: from its labelled input line to its Esc test.
Lines block_of(const Lines& all, int i) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d:", i);
    // `rfind` at position 0 is a prefix test. The label is padded as in the written text, so field
    // 2 is sought as " 2:" and cannot match the line of field 12.
    auto b = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(label, 0) == 0; });
    // A missing block comes back as a line naming it, so the comparison fails with a readable
    // message. If only the Esc test is missing, the block runs to the end of the lines.
    if (b == all.end()) return {std::string("<no block ") + label + ">"};
    auto e = std::find(b, all.end(), "   If Tc = Esc then goto EOD;");
    return Lines(b, e == all.end() ? e : e + 1);
}

TEST(WriterEntry, UpGoesBackOnlyFromFields2To29) {
    const Lines all = written(string_fields(35), 1);
    const std::string esc = "   If Tc = Esc then goto EOD;";
    struct Case {
        int field;
        Lines block;
    } cases[] = {
        {1, {" 1:      EditLine(f1 ,5,30,1,LegalChars,Term,Tc);", esc}},
        {2, {" 2:      EditLine(f2 ,5,30,2,LegalChars,Term,Tc);", "   display_data; If Tc = UpKey then goto  1;", esc}},
        {10, {"10:      EditLine(f10 ,5,30,10,LegalChars,Term,Tc);", "   display_data; If Tc = UpKey then goto  9;", esc}},
        {29, {"29:      EditLine(f29 ,5,30,5,LegalChars,Term,Tc);", "   display_data; If Tc = UpKey then goto 28;", esc}},
        {30, {"30:      EditLine(f30 ,5,30,6,LegalChars,Term,Tc);", esc}},
        {35, {"35:      EditLine(f35 ,5,30,11,LegalChars,Term,Tc);", esc}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        expect_lines(block_of(all, c.field), c.block);
    }
    // The cases above sample six fields; the count covers the rest. Fields 2 to 29 make 29 - 2 + 1
    // = 28 Up lines, so no other field may have one.
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const std::string& l) { return l.rfind("   display_data; If Tc = UpKey", 0) == 0; }),
              28);
    // Without formulas the exit label is followed directly by the end.
    expect_lines(slice(all, "EOD:", "end;"), {"EOD:", "   end;", "end;"});
}

TEST(WriterEntry, InputStatementByKind) {
    struct Case {
        const char* declaration;
        const char* statement;
    } cases[] = {
        {"last_name : String20;", " 1:      EditLine(last_name ,20,30,5,LegalChars,Term,Tc);"},
        {"flag : char;", " 1:      readchar(flag ,17,4);"},  // after its prompt
        {"age : Integer;", " 1:      getintval(age ,30,5,up,q);"},
        {"amount : real;", " 1:      getrealval(amount ,30,5,up,q);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        // The prompt end (17,4) and the input area (30,5) differ in both numbers, so the statement
        // shows which pair was used: char takes the prompt's, the other kinds take the input
        // area's.
        Design d = design_of({{c.declaration, "Prompt", 17, 4, 30, 5}});
        expect_lines(slice(written(d, 1), "      if not modified then init;", "EOD:"),
                     {"      if not modified then init;", c.statement, "   If Tc = Esc then goto EOD;", "EOD:"});
    }
}

TEST(WriterEntry, PrintoutGroupsFieldsAndFormulasByRow) {
    // The last item of a row is printed with Writeln and those before it with write. Fields and
    // formulas are grouped separately: flag ends its line although two formulas share its row 10.
    // A String is padded to its length plus two, 20 + 2 = 22 and 15 + 2 = 17, while the numbers
    // take the design's places, 5:1 for real and 5 for Integer.
    Design d = design_of({{"last_name : String20;", "Last", 10, 4, 12, 4},
                          {"first_name : String15;", "First", 40, 4, 42, 4},
                          {"amount : real;", "Amount", 10, 6, 12, 6},
                          {"count : Integer;", "Count", 40, 6, 42, 6},
                          {"flag : char;", "Flag", 10, 10, 12, 10}},
                         {{"amount*2:5:1", 30, 10}, {"count+1:5:1", 50, 10}, {"total:8:2", 30, 12}});
    const Lines all = written(d, 1);
    expect_lines(slice(all, "      Writeln;", "   end;"), expected(R"(
      Writeln;
      if printer then write(lst,last_name,spaces(22-length(last_name)));
      write(last_name,spaces(22-length(last_name)));
      if printer then Writeln(lst,first_name,spaces(17-length(first_name)));
      Writeln(first_name,spaces(17-length(first_name)));
      if printer then write(lst,amount:5:1);
      write(amount:5:1);
      if printer then Writeln(lst,count:5);
      Writeln(count:5);
      if printer then Writeln(lst,flag:5);
      Writeln(flag:5);
      if printer then write(lst,amount*2:5:1,'  ');
      write(amount*2:5:1,'  ');
      if printer then Writeln(lst,count+1:5:1,'  ');
      Writeln(count+1:5:1,'  ');
      if printer then Writeln(lst,total:8:2,'  ');
      Writeln(total:8:2,'  ');
   end;)"));
    // With formulas the entry shows their values at its end.
    expect_lines(slice(all, "EOD:", "end;"), {"EOD:", "   formulas;", "   end;", "end;"});
}

// Whatever a design file holds, the writer stays inside the model's tables.
TEST(WriterEntry, OddDesignsStayInsideTheModel) {
    Design full = start_design();
    full.places_before = -3;
    full.places_after = 99;
    const char* types[] = {"", " : String80;", " : Integer;", " : real;", " : char;"};
    for (int i = 1; i <= max_fields; ++i) {
        Field& f = full.fields[i];
        // `i % 5` gives field 1 String80, field 2 Integer, field 3 real and field 4 char, while
        // fields 5, 10 and so on up to 50 get a bare name without colon or type. Odd fields have
        // the length 32767 and even ones -1.
        f.declaration = "f" + std::to_string(i) + types[i % 5];
        f.length = static_cast<int16_t>(i % 2 ? 32767 : -1);
        f.prompt_row = 3;  // every prompt on one row
        f.input_col = static_cast<int16_t>(-i);
    }
    for (int k = 1; k <= max_formulas; ++k) full.formulas[k] = {"", 1, static_cast<int16_t>(k % 2)};
    full.next_field = max_fields + 1;
    full.formula_count = max_formulas;
    Design over = full;
    over.next_field = 32767;
    over.formula_count = 32767;
    Design none = start_design();

    struct Case {
        const char* what;
        Design d;
        long fields;
        long formulas;
    } cases[] = {
        {"50 fields, 50 formulas", full, 50, 50},
        {"counts beyond the tables", over, 50, 50},
        {"no fields", none, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines all = written(c.d, 1);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), "");
        EXPECT_EQ(std::count(all.begin(), all.end(), std::string("   If Tc = Esc then goto EOD;")), c.fields);
        // One such line is expected even in a design without fields or formulas; each field and
        // each formula adds one more.
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [](const std::string& l) { return l.rfind("      if printer then ", 0) == 0; }),
                  1 + c.fields + c.formulas);
    }
    const Lines all = written(full, 1);
    EXPECT_TRUE(contains(all, "      write(f1,spaces(32769-length(f1)));"));  // no 16-bit overflow
    EXPECT_TRUE(contains(all, "      write(f2:-3);"));
    EXPECT_TRUE(contains(all, "      write(f3:-3:99);"));
    // Field 50 has the length -1, so its padding is -1 + 2 = 1. All prompts share row 3, so no
    // earlier field ends the line.
    EXPECT_TRUE(contains(all, "      Writeln(,spaces(1-length()));"));  // last field, no colon
    EXPECT_TRUE(contains(all, " 5:      EditLine(,32767,-5,0,LegalChars,Term,Tc);"));  // no colon: no name
    expect_lines(slice(written(none, 1), "label", "var"), {"label", "EOD;", "", "var"});
}


// ---- the generated entry procedure, compiled and run ---------------------

using test::have_fpc;

// Every input routine writes the field it was called for (its input column
// is the field number) to OUT.TXT and leaves the next key of the script in
// Tc: E is Enter, U is Up, X is Esc.
std::string entry_harness(const Design& d, const std::string& keys) {
    // `keys` becomes a chain of Pascal character constants, EUX for instance #13#200#27, and must
    // not be empty, as the assignment to `script` needs a value. Each input call takes one key, so
    // a script needs as many keys as fields are visited. The harness declares only String5 and
    // String10 and has no readchar, so a design with a char field would not compile.
    std::string fields, script;
    for (int i = 1; i < d.next_field; ++i) fields += "      " + d.fields[i].declaration.text() + "\n";
    for (char key : keys) script += key == 'U' ? "#200" : key == 'X' ? "#27" : "#13";
    return R"(program harness;
{$V-}
type
   String10 = String[10];
   String5 = String[5];
   CharSet = set of char;
   recs = record
)" + fields + R"(   end;
const
   UpKey = #200; DownKey = #208; Tab = #9; esc = #27;
   LegalChars : CharSet = [#32..#122];
   Term       : CharSet = [#13,#27,UpKey,DownKey,Tab];
   TC : Char = #13;
var
   rec : recs;
   d : file of recs;
   f : Integer;
   script : string;
   at : Integer;
   modified : boolean;
   result : text;
procedure visit(x:Integer);
begin write(result,x,' '); at := at + 1; Tc := script[at] end;
procedure setcurs(n:Integer); begin end;
procedure fwrite(col,row,attr:Integer; s:string); begin end;
procedure init; begin end;
procedure display_data; begin end;
procedure EditLine(var s:string; len,x,y:Integer; legal,term:CharSet; var tc:char); begin visit(x) end;
procedure getintval(var v:Integer; x,y:Integer; var up,q:boolean); begin visit(x) end;
procedure getrealval(var v:real; x,y:Integer; var up,q:boolean); begin visit(x) end;
{$I ENTRY.INC}
begin
   assign(result,'OUT.TXT'); rewrite(result);
   assign(d,'DATA.DAT'); rewrite(d);
   script := )" + script + R"(;
   at := 0;
   modified := false;
   key_personal_data(modified);
   writeln(result);
   close(d);
   close(result);
end.
)";
}

// n fields fab, fac, ... of the given types in turn; field i has its input
// area at column i, so the harness log names it.
Design numbered_fields(int n, const std::vector<std::string>& types) {
    std::vector<FieldSpec> fields;
    for (int i = 1; i <= n; ++i) {
        // The two letters after f are `i` in base 26, which keeps the names apart: 1 gives fab, 26
        // gives fba and 35 gives fbj.
        const std::string name = {'f', static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
        fields.push_back({name + " : " + types[(i - 1) % types.size()] + ";", "F", 20, i % 24, i, i % 24});
    }
    return design_of(fields);
}

std::string visits(std::initializer_list<std::pair<int, int>> runs) {
    std::string s;
    // Both ends belong to a run, and it counts down when `from` is the larger. {1, 2}, {1, 3}
    // gives "1 2 1 2 3 " and then the line end that the harness writes after the entry.
    for (auto [from, to] : runs)
        for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) s += std::to_string(i) + " ";
    return s + "\n";
}

TEST(WriterEntry, GeneratedEntryWalksTheFieldsAsTheKeysSay) {
    if (!have_fpc()) GTEST_SKIP() << "no Pascal compiler";
    // Each visit uses one key: EUEEE visits 1 and 2, goes back to 1, then visits 2 and 3. In the
    // longest case 28 Enters reach field 29, Up returns to 28, and two Enters lead to 30. There Up
    // moves on to 31 and again to 32, and four Enters finish at 35, which makes 37 keys for 29 + 8
    // visits.
    struct Case {
        const char* what;
        Design d;
        std::string keys;
        std::string visited;
    } cases[] = {
        {"Enter moves on, Up goes back one field", numbered_fields(3, {"String5"}), "EUEEE",
         visits({{1, 2}, {1, 3}})},
        {"Esc ends the entry", numbered_fields(3, {"String5"}), "EXE", visits({{1, 2}})},
        {"Up on the first field moves on", numbered_fields(3, {"String5"}), "UEE", visits({{1, 3}})},
        {"every kind of number", numbered_fields(3, {"String5", "Integer", "real"}), "EEUEE",
         visits({{1, 3}, {2, 3}})},
        {"Up goes back up to field 29, moves on from 30", numbered_fields(35, {"String5"}),
         std::string(28, 'E') + "UEE" + "UU" + "EEEE", visits({{1, 29}, {28, 35}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines all = written(c.d, 1);
        test::ScratchDir dir;
        // The slice ends at the first `end;` without indentation, which closes the procedure; an
        // indented one does not equal the whole line and is passed over.
        write_harness("ENTRY.INC", slice(all, "procedure key_personal_data(var modified:boolean);", "end;"),
                      entry_harness(c.d, c.keys));
        ASSERT_EQ(std::system("fpc -Mtp harness.pas > fpc.log 2>&1"), 0) << test::slurp("fpc.log");
        ASSERT_EQ(std::system("./harness > run.log 2>&1"), 0) << test::slurp("run.log");
        EXPECT_EQ(test::slurp("OUT.TXT"), c.visited);
    }
}

}  // namespace
}  // namespace t6
