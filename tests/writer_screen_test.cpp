// The screen and search procedures as written into NAME.pas (whole texts are
// in the golden files): the design-dependent lines case by case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/files.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using namespace test;

// Runs the screen writer alone and returns its text as lines. The key is a field number counted
// from 1, so 2 makes the second field the one that find searches by.
Lines written(const Design& d, int key) { return written_section(write_screen_procs, d, key_facts(d, key)); }

// Formulas with and without their own width and one holding a comma.
TEST(WriterScreen, FormulasGetTheirProcedureAreasAndDisplayCall) {
    // After each prompt come the column that its end is placed by, its row, and the column and row
    // of the input area. No places are passed, and the expected lines show the defaults as 5
    // before and 1 after the point.
    Design d = design_of({{"item : String10;", "Item", 10, 4, 12, 4},
                          {"price : real;", "Price", 11, 6, 12, 6},
                          {"qty : Integer;", "Qty", 9, 8, 12, 8}},
                         {{"price*qty:5:1", 30, 10}, {"total:8:2", 30, 12}, {"copy(item,1,3):5:1", 50, 12}});
    Lines all = written(d, 1);
    // A line holding one blank before the procedure, an empty line after it.
    const Lines formulas = slice(all, "procedure formulas;", "procedure clear_fields(ch:char);");
    ASSERT_GT(formulas.size(), 3u) << formulas[0];
    EXPECT_EQ(*(std::find(all.begin(), all.end(), "procedure formulas;") - 1), " ");
    EXPECT_EQ(formulas[formulas.size() - 2], "");
    // An area is blanked and the cursor put back before the formula is written, since
    // write(spaces(7)) leaves it 7 columns further right. The blank is 5 + 1 + 1 = 7 wide for all
    // three: the formula's own :8:2 does not change it, and the comma counts in clear_fields
    // alone.
    EXPECT_EQ(slice(formulas, "      GoToXY(30,10);", "      write(copy(item,1,3):5:1);"), expected(R"(
      GoToXY(30,10);
      write(spaces(7));
      GoToXY(30,10);
      write(price*qty:5:1);
      GoToXY(30,12);
      write(spaces(7));
      GoToXY(30,12);
      write(total:8:2);
      GoToXY(50,12);
      write(spaces(7));
      GoToXY(50,12);
      write(copy(item,1,3):5:1);)"));
    EXPECT_EQ(formulas[formulas.size() - 5], "      write(copy(item,1,3):5:1);");
    // The first comma of copy(item,1,3) is its 10th character: 7 + 10.
    expect_lines(slice(slice(all, "procedure clear_fields(ch:char);", "end;"), "   textbackground(blue);", "end;"),
                 expected(R"(
   textbackground(blue);
   temp := spaces(10);
   fwrite(12,4,31,temp);
   temp := spaces(7);
   fwrite(12,6,31,temp);
   temp := spaces(7);
   fwrite(12,8,31,temp);
   temp := spaces(7);
   fwrite(30,10,31,temp);
   temp := spaces(7);
   fwrite(30,12,31,temp);
   temp := spaces(17);
   fwrite(50,12,31,temp);
end;)"));
    // Strings go through fwrite with the colours as an argument, numbers through GoToXY and write
    // with a width. The Integer qty takes the places before the point and no decimals. The call of
    // formulas follows the last field.
    expect_lines(slice(slice(all, "procedure display_data;", "end;"), "      textbackground(blue);", "   end;"),
                 expected(R"(
      textbackground(blue);
        fwrite(12,4,b*16+f,item );
         GoToXY(12,6);
         write(price :5:1);
         GoToXY(12,8);
         write(qty :5);
   formulas;
   end;)"));
}

TEST(WriterScreen, WithoutFormulasOneEmptyLineAndNoFormulaCall) {
    Lines all = written(first_run(), 1);
    EXPECT_FALSE(contains(all, "procedure formulas;"));
    EXPECT_FALSE(contains(all, "   formulas;"));
    expect_lines(slice(all, "write('Age');", "procedure clear_fields(ch:char);"),
                 {"write('Age');", "end;", "", "procedure clear_fields(ch:char);"});
}

// A quote inside a Pascal string literal is written twice. The positions must come from the text
// before doubling, since the screen shows one character for each pair.
TEST(WriterScreen, QuotesInTitleAndPromptsAreDoubled) {
    Design d = design_of({{"cust : String30;", "Customer's name", 17, 4, 20, 4}}, {}, "Bob's 'best' shop");
    Lines all = written(d, 1);
    EXPECT_TRUE(contains(all, "   title = 'Bob''s ''best'' shop';"));
    // Centred by the title as typed (17 characters), not as doubled.
    EXPECT_TRUE(contains(all, "      GoToXY(32,1);"));
    // The prompt has 15 characters and its end column is 17, so it starts at 17 - 15 = 2. Counting
    // the doubled quote would give 16 characters and column 1.
    expect_lines(slice(all, "GoToXY(2,4);", "end;"), {"GoToXY(2,4);", "write('Customer''s name');", "end;"});
}

// The lines of find that depend on the key field.
struct KeyCase {
    const char* declaration;
    // A String key is passed as String80 whatever its declared length, while a number is passed in
    // its own type.
    const char* header;
    const char* id_line;
    bool uppercased;
    const char* fetch;     // after the indentation
    const char* compare;   // in the loop
    const char* fallback;  // in the sequential search
};

TEST(WriterScreen, FindIsShapedByTheKeyField) {
    const KeyCase cases[] = {
        {"last_name : String20;", "procedure find(RecID:String80;var found:boolean);", "   ID : String20;", true,
         "ID := rec.last_name ; ID := uppercase(ID);", "      if match(RecID,ID) then  { Found it! }",
         "          if match(RecID,ID) then"},
        {"amount : real;", "procedure find(RecID:real;var found:boolean);", "   ID : real;", false,
         "ID := rec.amount ; ", "      if RecID = ID then  { Found it! }", "          if RecID = ID then"},
        {"code : Integer;", "procedure find(RecID:Integer;var found:boolean);", "   ID : Integer;", false,
         "ID := rec.code ; ", "      if RecID = ID then  { Found it! }", "          if RecID = ID then"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.declaration);
        // The key is the second field, so the first one cannot stand in for it.
        Design d = design_of({{"other : String5;", "Other", 10, 2, 12, 2}, {c.declaration, "Key", 8, 4, 12, 4}});
        Lines find = slice(written(d, 2), c.header, "end;");
        ASSERT_GT(find.size(), 8u) << find[0];
        EXPECT_EQ(find[5], c.id_line);
        EXPECT_EQ(find[6], "");
        EXPECT_EQ(find[7], "begin");
        EXPECT_EQ(find[8] == "   RecID := uppercase(RecID);", c.uppercased);
        // Three lines for a String key: one converts RecID at the start, and one converts ID after
        // each of the two fetches. A number must have none, as uppercase takes a string.
        EXPECT_EQ(std::count_if(find.begin(), find.end(),
                                [](const std::string& l) { return l.find("uppercase") != std::string::npos; }),
                  c.uppercased ? 3 : 0);
        EXPECT_TRUE(contains(find, std::string(7, ' ') + c.fetch));
        EXPECT_TRUE(contains(find, std::string(10, ' ') + c.fetch));
        EXPECT_TRUE(contains(find, c.compare));
        EXPECT_TRUE(contains(find, c.fallback));
    }
}

// Area widths: String fields by their length, numbers and formulas by the
// design's places plus the position of a first comma.
TEST(WriterScreen, ClearedAreaWidths) {
    // An area for a number is before + after + 1 wide, for an Integer too: 7 + 2 + 1 = 10. A
    // formula adds the position of its first comma: in copy(s,1,3) that is 7, so 5 + 1 + 1 + 7 =
    // 14, and x,y with no places gives 0 + 0 + 1 + 2 = 3. String80 takes 80 and ignores the
    // places.
    struct Case {
        int before, after;
        const char* declaration;
        const char* formula;
        const char* field_width;
        const char* formula_width;
    } cases[] = {
        {5, 1, "s : String80;", "a+b:5:1", "   temp := spaces(80);", "   temp := spaces(7);"},
        {5, 1, "amount : real;", "copy(s,1,3):5:1", "   temp := spaces(7);", "   temp := spaces(14);"},
        {7, 2, "n : Integer;", "a+b:7:2", "   temp := spaces(10);", "   temp := spaces(10);"},
        {0, 0, "c : char;", "x,y", "   temp := spaces(1);", "   temp := spaces(3);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        Design d = design_of({{c.declaration, "P", 3, 1, 5, 1}}, {{c.formula, 40, 20}}, "T", c.before, c.after);
        expect_lines(slice(written(d, 1), "   textbackground(blue);", "end;"),
                     {"   textbackground(blue);", c.field_width, "   fwrite(5,1,31,temp);", c.formula_width,
                      "   fwrite(40,20,31,temp);", "end;"});
    }
}

// A char is written like an Integer, with the width before the point, but a String1 field goes
// through fwrite although it also holds one character. The kind decides, not the length.
TEST(WriterScreen, DisplayDataByKind) {
    Design d = design_of({{"amount : real;", "Amount", 20, 6, 30, 7},
                          {"flag : char;", "Flag", 20, 8, 30, 9},
                          {"count : Integer;", "Count", 20, 10, 30, 11},
                          {"note : String1;", "Note", 20, 12, 30, 13}},
                         {}, "T", 7, 2);
    expect_lines(slice(written(d, 1), "      textbackground(blue);", "   end;"), expected(R"(
      textbackground(blue);
         GoToXY(30,7);
         write(amount :7:2);
         GoToXY(30,9);
         write(flag :7);
         GoToXY(30,11);
         write(count :7);
        fwrite(30,13,b*16+f,note );
   end;)"));
}

// Whatever a design file holds, the writer stays inside the model's tables
// and writes a section of the expected shape.
TEST(WriterScreen, OddDesignsStayInsideTheModel) {
    // The variants over and negative are copies of this design, so its fields, formulas and counts
    // must be complete before they are made.
    Design full = start_design();
    full.places_before = 5;
    full.places_after = 1;
    for (int i = 1; i <= max_fields; ++i) {
        Field& f = full.fields[i];
        f.declaration = "f" + std::to_string(i) + (i % 3 == 0 ? " : real;" : i % 3 == 1 ? " : String80;" : " : Integer;");
        f.length = i % 3 == 1 ? 80 : i % 3 == 0 ? 200 : 150;
        f.prompt_end_col = static_cast<int16_t>(i);  // odd: ends before its own start
        f.prompt = "Prompt " + std::to_string(i);
        f.prompt_row = static_cast<int16_t>(-i);
        f.input_col = static_cast<int16_t>(32767);
        f.input_row = static_cast<int16_t>(-32768);
    }
    for (int k = 1; k <= max_formulas; ++k) full.formulas[k] = {"f3*2,", static_cast<int16_t>(k), 0};
    // next_field is the number after the last used field, so a full table has max_fields + 1 here,
    // while formula_count is the count itself.
    full.next_field = max_fields + 1;
    full.formula_count = max_formulas;

    Design over = full;  // counts beyond the tables are cut to them
    over.next_field = 32767;
    over.formula_count = 32767;
    // A negative count means no fields and no formulas, not an index below the table.
    Design negative = full;
    negative.next_field = -5;
    negative.formula_count = -5;
    Design bare = start_design();  // no colon, empty prompt, empty title
    bare.next_field = 2;
    bare.fields[1].declaration = "nocolon";

    struct Case {
        const char* what;
        Design d;
        // Field number given to key_facts; 999 lies past the table and must still give a complete
        // section.
        int key;
        int prompts;
        int formula_writes;
    } cases[] = {
        {"50 fields, 50 formulas", full, 1, 50, 50},
        {"counts beyond the tables", over, 1, 50, 50},
        {"negative counts", negative, 1, 0, 0},
        {"declaration without colon", bare, 1, 1, 0},
        {"key number outside the fields", full, 999, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines all = written(c.d, c.key);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), "");
        // Prompts are written from the first column and formula writes are indented, so a line
        // that starts with write(' is a prompt. An empty prompt counts too, as write('').
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [](const std::string& l) { return l.rfind("write('", 0) == 0; }),
                  c.prompts);
        EXPECT_EQ(std::count(all.begin(), all.end(), std::string("      write(f3*2,);")), c.formula_writes);
        EXPECT_TRUE(contains(all, "procedure readchar(var ch:char;x,y:Integer);"));
    }
    Lines full_lines = written(full, 1);
    EXPECT_TRUE(contains(full_lines, "GoToXY(-7,-1);"));  // 1 - length("Prompt 1")
    EXPECT_TRUE(contains(full_lines, "   fwrite(32767,-32768,31,temp);"));
    EXPECT_TRUE(contains(full_lines, "   temp := spaces(12);"));  // comma at 5: 7 + 5
    Lines bare_lines = written(bare, 1);
    EXPECT_TRUE(contains(bare_lines, "   title = '';"));
    // An empty title is centred at column 40, and the 17-character title of the quotes test at 40
    // - 8 = 32.
    EXPECT_TRUE(contains(bare_lines, "      GoToXY(40,1);"));
    EXPECT_TRUE(contains(bare_lines, "write('');"));
}


// ---- the generated find, compiled and run --------------------------------

using test::have_fpc;

// A program around the generated find: records are written with put(key,
// tag), then every probe(key) writes "found <tag> <position>" or "missing"
// to OUT.TXT. The window routines do nothing; match compares exactly.
std::string find_harness(const std::string& key_type, const std::string& body) {
    // The key type is spliced in at the record and at both helper parameters, so the program
    // matches the type the generated find expects. FIND.INC is included after rec, d, uppercase
    // and match, because Pascal needs a name declared before its use. After a read, filepos(d) is
    // the number of the record just read, counted from 1, so a hit on the first record prints
    // position 1.
    return R"(program harness;
{$V-}
type
   String80 = String[80];
   String20 = String[20];
   recs = record
      tag : Integer;
      key : )" + key_type + R"(;
   end;
var
   rec : recs;
   d : file of recs;
   f, b : Integer;
   result : text;
procedure make_window(x1,y1,x2,y2,fg,bg:Integer); begin end;
procedure remove_window; begin end;
function uppercase(s:string):string;
var i : Integer;
begin
   for i := 1 to length(s) do s[i] := upcase(s[i]);
   uppercase := s
end;
function match(c,v:string):boolean; begin match := c = v end;
{$I FIND.INC}
procedure put(k:)" + key_type + R"(; t:Integer);
begin rec.key := k; rec.tag := t; write(d,rec) end;
procedure probe(k:)" + key_type + R"();
var found : boolean;
begin
   find(k,found);
   if found then writeln(result,'found ',rec.tag,' ',filepos(d))
   else writeln(result,'missing');
end;
begin
   assign(result,'OUT.TXT'); rewrite(result);
   assign(d,'DATA.DAT'); rewrite(d);
)" + body + R"(
   close(d);
   close(result);
end.
)";
}

// Text checks cannot show that the search ends and lands on the right record, so the procedure is
// compiled and run on small files. The tag tells which record is in rec, the position where the
// file stands; in these cases both are the same number.
TEST(WriterScreen, GeneratedFindFindsEveryRecord) {
    if (!have_fpc()) GTEST_SKIP() << "no Pascal compiler";
    struct Case {
        const char* what;
        const char* key_type;
        const char* body;
        // One line per probe. In the second case 35 lies between two keys and must be reported
        // missing; in the third 5 is written after 30, out of order, so it needs the sequential
        // search.
        const char* results;
    } cases[] = {
        {"empty file", "Integer", "   probe(10);", "missing\n"},
        {"sorted Integer keys and one that is not there", "Integer",
         "   put(10,1); put(20,2); put(30,3); put(40,4); put(50,5); put(60,6); put(70,7);\n"
         "   probe(10); probe(20); probe(30); probe(40); probe(50); probe(60); probe(70); probe(35);",
         "found 1 1\nfound 2 2\nfound 3 3\nfound 4 4\nfound 5 5\nfound 6 6\nfound 7 7\nmissing\n"},
        {"a record added after the sort", "Integer",
         "   put(10,1); put(20,2); put(30,3); put(5,4);\n   probe(5); probe(30);",
         "found 4 4\nfound 3 3\n"},
        {"String keys meet without regard to case", "String20",
         "   put('ADA',1); put('BOB',2); put('CAL',3); put('DAN',4);\n"
         "   probe('bob'); probe('Dan'); probe('ADA'); probe('EVE');",
         "found 2 2\nfound 4 4\nfound 1 1\nmissing\n"},
        {"real keys", "real", "   put(1.5,1); put(2.5,2); put(3.5,3);\n   probe(2.5); probe(3.5); probe(9);",
         "found 2 2\nfound 3 3\nmissing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Design d = design_of({{"tag : Integer;", "Tag", 5, 2, 8, 2},
                              {std::string("key : ") + c.key_type + ";", "Key", 5, 4, 8, 4}});
        const Lines all = written(d, 2);
        test::ScratchDir dir;
        // The header changes with the key type, so it is found by its beginning and then used
        // whole as the start of the slice.
        auto header = std::find_if(all.begin(), all.end(),
                                   [](const std::string& l) { return l.rfind("procedure find(", 0) == 0; });
        ASSERT_NE(header, all.end());
        write_harness("FIND.INC", slice(all, *header, "end;"), find_harness(c.key_type, c.body));
        ASSERT_EQ(std::system("fpc -Mtp harness.pas > fpc.log 2>&1"), 0) << test::slurp("fpc.log");
        // A Pascal run-time error ends the program with a nonzero status, so it is caught here
        // before the results are compared.
        ASSERT_EQ(std::system("./harness > run.log 2>&1"), 0) << test::slurp("run.log");
        EXPECT_EQ(test::slurp("OUT.TXT"), c.results);
    }
}

}  // namespace
}  // namespace t6
