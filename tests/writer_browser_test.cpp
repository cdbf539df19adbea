// The record browser `edit` (whole procedures are in the golden files): the
// lines that change with the key field and with the String fields, and the
// browser compiled and run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using namespace test;

// Checks the text that `write_browser` produces and how it behaves once compiled. Three tests go
// through this helper, which runs the section into a scratch file and returns its lines without CR
// LF, and then look at the lines that depend on the key or on the String fields. The last test
// writes the section to EDIT.INC, wraps it in a Pascal program with scripted keys, and compiles
// and runs it. The `KeyFacts` given must agree with the design: key field number, whether that
// field is a String, whether it is an Integer.
Lines browser_lines(const Design& d, const KeyFacts& k) { return written_section(write_browser, d, k, "EDIT.pas"); }

// The declaration of ID, its start and the input call follow the key
// field's kind; the prompt keeps its text with quotes doubled and gains one
// blank.
TEST(Browser, KeyKindChoosesIdTypeAndInput) {
    // `k` has to describe `key` as field 2, because the loop below puts a name field before it.
    // Both flags false stands for the remaining kinds, real and char.
    struct Case {
        const char* what;
        SizedField key;
        KeyFacts k;
        std::string id_line, prompt_line, input_line, start_line;
    };
    // A String key gives an ID of String80 whatever its own length, which goes only into the
    // EditLine call, 15 or 80 here. The real and char cases carry the same flags but expect
    // different ID types, so the flags alone cannot decide the declaration; the field's own kind
    // has to count.
    const Case cases[] = {
        {"String key", {"code : String15;", "Code:", 15}, {2, true, false},
         "   ID : String80;", "           write('Code: ');",
         "           EditLine(ID,15,wherex,wherey,LegalChars,Term,Tc);", "   ID := '';"},
        {"long String key", {"remark : String80;", "Remark", 80}, {2, true, false},
         "   ID : String80;", "           write('Remark ');",
         "           EditLine(ID,80,wherex,wherey,LegalChars,Term,Tc);", "   ID := '';"},
        {"Integer key", {"number : Integer;", "Number:", 150}, {2, false, true},
         "   ID : Integer;", "           write('Number: ');",
         "           getintval(ID,wherex,wherey,up,q);", "   ID := 0;"},
        {"real key", {"amount : real;", "Amount:", 200}, {2, false, false},
         "   ID : real;", "           write('Amount: ');",
         "           getrealval(ID,wherex,wherey,up,q);", "   ID := 0;"},
        {"quote in prompt", {"code : String15;", "Cust's code", 15}, {2, true, false},
         "   ID : String80;", "           write('Cust''s code ');",
         "           EditLine(ID,15,wherex,wherey,LegalChars,Term,Tc);", "   ID := '';"},
        {"char key, read as find takes it", {"c : char;", "C:", 1}, {2, false, false},
         "   ID : Integer;", "           write('C: ');",
         "           getintval(ID,wherex,wherey,up,q);", "   ID := 0;"},
        {"empty prompt", {"n : Integer;", "", 150}, {2, false, true},
         "   ID : Integer;", "           write(' ');",
         "           getintval(ID,wherex,wherey,up,q);", "   ID := 0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Design d = sized_design({{"name : String20;", "Name:", 20}, c.key});
        const Lines got = browser_lines(d, c.k);
        ASSERT_GT(got.size(), 2u);
        EXPECT_EQ(got[2], c.id_line);
        // The slice includes both window calls, so only the prompt and the input call may stand
        // between them. If a marker line is absent, `slice` returns a single line naming it and
        // the comparison fails with that text.
        EXPECT_EQ(slice(got, "           make_window(2,10,78,13,f,b);", "           remove_window;"),
                  (Lines{"           make_window(2,10,78,13,f,b);", c.prompt_line, c.input_line,
                         "           remove_window;"}));
        EXPECT_EQ(slice(got, "   recnum := 1;", c.start_line), (Lines{"   recnum := 1;", c.start_line}));
    }
}

// One blank assignment per String field in field order; numbers and a
// char field are left to `init`.
TEST(Browser, DeleteBlanksEveryStringField) {
    struct Case {
        const char* what;
        std::vector<SizedField> fields;
        Lines blanking;
    };
    const Case cases[] = {
        {"only numbers",
         {{"age : Integer;", "Age:", 150}, {"price : real;", "Price:", 200}},
         {}},
        {"one String field", {{"id : String1;", "Id:", 1}}, {"              rec.id  := ' ';"}},
        {"mixed, in field order",
         {{"a : Integer;", "A", 150},
          {"first : String20;", "F", 20},
          {"b : real;", "B", 200},
          {"second : String80;", "S", 80},
          {"c : char;", "C", 1},
          {"third : String5;", "T", 5}},
         {"              rec.first  := ' ';", "              rec.second  := ' ';",
          "              rec.third  := ' ';"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Design d = sized_design(c.fields);
        const FieldKind key_kind = Declaration(c.fields[0].declaration).kind();
        KeyFacts k{1, key_kind == FieldKind::String, key_kind == FieldKind::Integer};
        Lines got = browser_lines(d, k);
        auto init = std::find(got.begin(), got.end(), "              init;");
        ASSERT_NE(init, got.end());
        // `from` skips the `init;` line and the seek after it: with `init;` at index 40, the seek
        // is at 41 and the blanking starts at 42. The size check covers the blanking lines and the
        // write after them, so the reads below stay inside `got`.
        const std::size_t from = (init - got.begin()) + 2;
        ASSERT_GE(got.size(), from + c.blanking.size() + 1);
        ASSERT_EQ(got[from - 1], "              seek(d,recnum-1);");
        Lines between(got.begin() + from, got.begin() + from + c.blanking.size());
        EXPECT_EQ(between, c.blanking);
        // This also catches a surplus assignment: `between` takes just the expected number of
        // lines, and one more would stand where the write has to be.
        EXPECT_EQ(got[from + c.blanking.size()],
                  "              write(d,rec); { Write a space to all variables in record }");
    }
}

// Fifty String fields give fifty blanking lines and nothing beyond the
// design's fields is read.
TEST(Browser, FullDesignAndStrayFieldCount) {
    std::vector<SizedField> fields;
    for (int i = 1; i <= max_fields; ++i)
        fields.push_back({"f" + std::to_string(i) + " : String10;", "P", 10});
    Design d = sized_design(fields);
    Lines full = browser_lines(d, {1, true, false});
    // A design without String fields gives the base length. Its key is an Integer and not a
    // String, which leaves the difference at 50 because either kind takes the same number of
    // lines.
    const Lines no_string = browser_lines(sized_design({{"n : Integer;", "N", 150}}), {1, false, true});
    EXPECT_EQ(full.size(), no_string.size() + max_fields);
    auto last = std::find(full.begin(), full.end(), "              rec.f50  := ' ';");
    ASSERT_NE(last, full.end());
    EXPECT_EQ(*(last - (max_fields - 1)), "              rec.f1  := ' ';");
    EXPECT_EQ(*(last + 1), "              write(d,rec); { Write a space to all variables in record }");

    // `next_field` is one past the last used field, 51 for this design. With 300 it points far
    // beyond the table, and the output must still be the same.
    d.next_field = 300;  // as a hand-made design file could set it
    EXPECT_EQ(browser_lines(d, {1, true, false}), full);
}

// ---- running the browser -------------------------------------------------

using test::have_fpc;

// A program around `edit` with scripted keys and a `find` that fails the way
// the generated search does: having read through the file down to record 1.
std::string scripted_program(const std::string& keys) {
    // `keys` lands inside a quoted Pascal literal held in a String80, so it may contain no single
    // quote and at most 80 characters. ReadKey halts with code 3 when they run out, so a browser
    // that keeps asking for keys ends with a failing exit status instead of hanging. EditLine
    // enters 'zz', which no record has, and change_record does nothing, so a write after it puts
    // back whatever `rec` holds.
    return R"(Program RUN;
{$V-}
type
   CharSet = Set of Char;
   String80  = String[80];
   String15  = String[15];
   String10  = String[10];
   String5   = String[5];
const
   F1 = ';'; F2 = '<'; F3 = '=';
   esc = #27;
   UpKey = #200; DownKey = #208; Tab = #9;
   black = 0; white = 15;
   LegalChars : CharSet = [#32..#122];
   Term       : CharSet = [#13,#27,UpKey,DownKey,Tab];
   TC : Char = #13;
   script : String80 = ')" + keys + R"(';
   next : Integer = 1;
type
   recs = record
      code : String5;
      n : Integer;
   end;
var
   rec : recs;
   d : file of recs;
   f, b : Integer;
   i : Integer;
function ReadKey : char;
begin
   if next > length(script) then begin writeln('script ran out'); halt(3) end;
   ReadKey := script[next]; next := next + 1
end;
function keypressed : boolean; begin keypressed := false end;
procedure GoToXY(x,y:Integer); begin end;
function wherex : Integer; begin wherex := 1 end;
function wherey : Integer; begin wherey := 1 end;
procedure delay(ms:Integer); begin end;
procedure make_window(x1,y1,x2,y2,fg,bg:Integer); begin end;
procedure remove_window; begin end;
procedure EditLine(var s:String; len,x,y:Integer; legal,term:CharSet; var tc:char); begin s := 'zz' end;
procedure getintval(var v:Integer; x,y:Integer; var up,q:boolean); begin end;
procedure getrealval(var v:real; x,y:Integer; var up,q:boolean); begin end;
function spaces(n:Integer):String; begin spaces := '' end;
procedure beep; begin end;
procedure fwrite(col,row,attr:Integer; s:String); begin end;
function yyes:boolean; begin yyes := true end;
procedure help(n:Integer); begin end;
Procedure Init; begin rec.n := 0 end;
procedure display_edit_screen; begin end;
procedure clear_fields(ch:char); begin end;
procedure find(RecID:String80;var found:boolean);
var i : Integer;
begin
   for i := filesize(d) downto 1 do
   begin
      seek(d,i-1);
      read(d,rec)
   end;
   found := false
end;
procedure display_data; begin end;
procedure change_record(key:String80; c:char; var modified:boolean); begin end;
procedure print_record(printer:boolean); begin end;

{$I EDIT.INC}

begin
   assign(d,'RUN.DAT');
   rewrite(d);
   rec.code := 'a'; rec.n := 1; write(d,rec);
   rec.code := 'b'; rec.n := 2; write(d,rec);
   rec.code := 'c'; rec.n := 3; write(d,rec);
   edit;
   writeln;
   seek(d,0);
   for i := 1 to filesize(d) do
   begin
      read(d,rec);
      write('[', rec.code, rec.n, ']')
   end;
   writeln;
   close(d)
end.
)";
}

// After a failed find the browser still works on the record it shows:
// changing it keeps the other records, and + on the last record stays there.
TEST(Browser, FailedFindKeepsTheShownRecord) {
    if (!have_fpc()) GTEST_SKIP() << "fpc not installed";
    Design d = sized_design({{"code : String5;", "Code:", 5}, {"n : Integer;", "N:", 150}});
    struct Case {
        const char* what;
        std::string keys;
    };
    // By the case names, E goes to the last record and F starts the find; then C changes the shown
    // record or + tries to move on. The find leaves record 1 in `rec`, so writing that back in
    // place of record 3 would give [a1][b2][a1].
    const Case cases[] = {
        {"change after the failed find", "EFCY\x1bY"},
        {"forward from the last record after the failed find", "EF+\x1bY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        {
            TextOut out;
            open_out(out, "EDIT.INC", false);
            // The section is written here directly and not through `browser_lines`, whose scratch
            // directory lasts only for the call, while the compiler needs EDIT.INC to stay.
            write_browser(out, d, {1, true, false});
            out.close();
        }
        {
            std::ofstream prog("run.pas", std::ios::binary);
            prog << scripted_program(c.keys);
        }
        // A failed compile ends the test, since there would be no program to run. A failed run is
        // only noted, so the record list below is still checked.
        ASSERT_EQ(std::system("fpc -Mtp run.pas > fpc.log 2>&1"), 0) << test::slurp("fpc.log");
        EXPECT_EQ(std::system("./run > run.log 2>&1"), 0) << test::slurp("run.log");
        const std::string log = test::slurp("run.log");
        EXPECT_NE(log.find("[a1][b2][c3]"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace t6
