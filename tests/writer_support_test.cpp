/*
 * Tests the support procedures of the generated program and the text helpers that the writer's
 * sections go through. Support text is written for a design, split into lines and cut down to the
 * part under test by its first and last line. Query is also compiled into a program of stubs and
 * driven by scripted keys, with the answers read back from its output. block() is checked by the
 * exact bytes it leaves in a scratch file, and by the fault it throws when a template and its
 * values do not agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/command_output.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using namespace test;

Lines support_lines(const Design& d) { return written_section(write_support_procs, d, key_facts(d, 1), "out.pas"); }

// The lines from the one equal to `first` up to and including the next one
// equal to `last`.
std::vector<std::string> between(const std::vector<std::string>& lines, std::string_view first,
                                 std::string_view last) {
    // The search for the last line starts at the first one, so an equal line further up is passed
    // over. If either is missing the result is empty, and callers must check for that before
    // comparing two results, since two empty ones are equal.
    auto from = std::find(lines.begin(), lines.end(), first);
    if (from == lines.end()) return {};
    auto to = std::find(from, lines.end(), last);
    if (to == lines.end()) return {};
    return {from, to + 1};
}

// The lines of Init and empty that follow the design: Init's zeroing of
// the numbers, empty's tests (the fixed text around them is in the golden
// files).
struct InitEmptyCase {
    const char* what;
    std::vector<const char*> fields;
    Lines zeroing, tests;
};

// Once a design has a String field, empty tests the String fields alone; numbers are tested when
// there is none. In the first case age and amount are zeroed but not tested, and the char field
// appears in neither list.
const InitEmptyCase init_empty_cases[] = {
    {"mixed kinds",
     {"name : String20;", "age : Integer;", "amount : real;", "initial : char;", "city : String1;"},
     {"       age  := 0;", "       amount  := 0;"},
     {"      if (name  <> ' ') and (name  <> '') then deleted := false;",
      "      if (city  <> ' ') and (city  <> '') then deleted := false;"}},
    {"only String fields: no assignment in Init",
     {"name : String20;", "street : String40;"},
     {},
     {"      if (name  <> ' ') and (name  <> '') then deleted := false;",
      "      if (street  <> ' ') and (street  <> '') then deleted := false;"}},
    {"no String field: empty tests the numbers, which a deleted record has at 0",
     {"qty : Integer;", "price : real;"},
     {"       qty  := 0;", "       price  := 0;"},
     {"      if qty  <> 0 then deleted := false;", "      if price  <> 0 then deleted := false;"}},
    {"no String field: a char gives no test, the numbers in field order",
     {"n : Integer;", "tag : char;", "x : real;"},
     {"       n  := 0;", "       x  := 0;"},
     {"      if n  <> 0 then deleted := false;", "      if x  <> 0 then deleted := false;"}},
};

// The lines strictly between the first `after` and the next `before`.
Lines inside(const Lines& lines, std::string_view after, std::string_view before) {
    Lines all = between(lines, after, before);
    // An expected list may be empty, as for a design without numbers, so a part that was not found
    // returns a marker line that cannot pass for it.
    if (all.size() < 2) return {"<no " + std::string(after) + " ... " + std::string(before) + ">"};
    return Lines(all.begin() + 1, all.end() - 1);
}

TEST(WriterSupport, InitAndEmptyFollowTheFieldKinds) {
    for (const auto& c : init_empty_cases) {
        SCOPED_TRACE(c.what);
        Design d = make_design("ABC", {});
        for (const char* decl : c.fields) d.fields[d.next_field++].declaration = decl;
        const Lines got = support_lines(d);
        EXPECT_EQ(inside(got, "    begin  ", "    end;"), c.zeroing);
        // Cut to empty first, so that a begin of the same indentation in an earlier procedure is
        // not taken as the start.
        EXPECT_EQ(inside(between(got, "function empty:boolean;", "end;"), "   begin", "   end;"), c.tests);
    }
}

// Query and open_file are the same for every design (their text is in the
// golden files).
TEST(WriterSupport, QueryAndOpenFileAreTheSameForEveryDesign) {
    auto small = support_lines(make_design("A", {"x : real;"}));
    auto large = support_lines(make_design("LONGNAM", {"a : String1;", "b : Integer;", "c : String80;"}));
    auto query = between(small, "procedure Query(Menu:choices;var answer:Integer);", "procedure open_file;");
    ASSERT_FALSE(query.empty());
    EXPECT_EQ(query, between(large, "procedure Query(Menu:choices;var answer:Integer);", "procedure open_file;"));
    const std::string open_file = "procedure open_file;";
    // open_file is compared to the end of the section. The checks above have already found its
    // header in both, as between returns nothing without it.
    EXPECT_EQ(Lines(std::find(small.begin(), small.end(), open_file), small.end()),
              Lines(std::find(large.begin(), large.end(), open_file), large.end()));
}


// Query's menu steps, run for real: the generated procedure is compiled
// into a small program whose ReadKey plays back a script of keys.
using test::command_output;

using test::have_fpc;

// Stubs for what Query calls, so it compiles alone. ReadKey hands out the script one character at
// a time, and keypressed is true while characters are left, which lets a script tell a lone Esc
// from one with more input behind it.
constexpr std::string_view query_harness_head = R"(
program qtest;
const
   F10 = #68; F9 = #67; F8 = #66; F7 = #65; F6 = '@';
   F5 = '?'; F4 = '>'; F3 = '='; F2 = '<'; F1 = ';';
   arrow = #16; esc = #27; red = 4; black = 0;
type
   String25 = String[25];
   Choices = Array[1..12] of String25;
var
   f, b, bar_color, answer, k : Integer;
   done, clockon : boolean;
   compress, can : char;
   keys : string;
   at : Integer;
   menu : choices;
function ReadKey : char; begin at := at + 1; ReadKey := keys[at] end;
function keypressed : boolean; begin keypressed := at < length(keys) end;
procedure clock; begin end;
procedure Help(n : Integer); begin end;
procedure setprn(var c, k : char); begin end;
procedure Get_Colors; begin end;
function yes : boolean; begin yes := false end;
procedure sort; begin end;
procedure make_window(x1, y1, x2, y2, f, b : Integer); begin end;
procedure remove_window; begin end;
procedure shrink(a, c : char); begin end;
procedure display_size; begin end;
procedure backup; begin end;
procedure fwrite(c, r, a : Integer; s : string); begin end;
function Color_Monitor : boolean; begin Color_Monitor := true end;
function spaces(n : Integer) : string;
var s : string;
begin s := ''; while n > 0 do begin s := s + ' '; n := n - 1 end; spaces := s end;
procedure GoToXY(x, y : Integer); begin end;
procedure textbackground(c : Integer); begin end;
)";

struct QueryCase {
    const char* what;
    int start;
    const char* keys;  // a Pascal character sequence
    const char* result;  // answer and done
};

// A cursor or function key arrives as two characters, #0 and a code, here #72 for Up and #80 for
// Down. With three entries, Up twice from 1 goes to 3 and then 2. The F8 and F9 scripts have no
// #13, so those keys must answer without Enter.
const QueryCase query_cases[] = {
    {"Up on the first entry selects the third", 1, "#0#72#13", "3 FALSE"},
    {"Down on the third entry selects the first", 3, "#0#80#13", "1 FALSE"},
    {"Down from the first", 1, "#0#80#13", "2 FALSE"},
    {"Up twice from the first", 1, "#0#72#0#72#13", "2 FALSE"},
    {"Up then Down comes back", 2, "#0#72#0#80#13", "2 FALSE"},
    {"Enter keeps the entry", 2, "#13", "2 FALSE"},
    {"F8 picks the first entry at once", 3, "#0#66", "1 FALSE"},
    {"F9 picks the second entry at once", 3, "#0#67", "2 FALSE"},
    {"a lone Esc leaves with done", 2, "#27", "2 TRUE"},
    {"Esc with a key waiting is no Esc", 2, "#27#13", "2 FALSE"},
};

TEST(WriterSupport, GeneratedQueryMovesTheBarWithWrapAround) {
    if (!have_fpc()) GTEST_SKIP() << "no Pascal compiler";
    auto lines = support_lines(make_design("ABC", {"x : real;"}));
    auto query = between(lines, "procedure Query(Menu:choices;var answer:Integer);", "procedure open_file;");
    ASSERT_FALSE(query.empty());
    // between includes the header of open_file, which has no body here and would not compile.
    query.pop_back();
    test::ScratchDir dir;
    {
        // The inner block closes the file, so its text is written out before the compiler reads
        // it.
        std::ofstream pas("qtest.pas", std::ios::binary);
        pas << query_harness_head.substr(1);
        for (const auto& l : query) pas << l << "\n";
        pas << "begin\n   menu[1] := ' EDIT RECORD'; menu[2] := ' ADD RECORD'; menu[3] := ' REPORT';\n";
        // done is set to true before each call, so FALSE in a result shows that Query cleared it.
        // The extra writeln ends whatever line Query left open and puts the R at the start of its
        // own.
        for (const auto& c : query_cases)
            pas << "   keys := " << c.keys << "; at := 0; answer := " << c.start
                << "; done := true; Query(menu, answer); writeln; writeln('R ', answer, ' ', done);\n";
        pas << "end.\n";
    }
    std::string build = command_output("fpc -Mtp qtest.pas 2>&1");
    // The build is judged by whether the program exists, and the compiler's output is shown if it
    // does not.
    ASSERT_EQ(std::system("test -x ./qtest"), 0) << build;
    std::string output = command_output("./qtest");
    std::vector<std::string> results;
    // Query's own screen output is mixed in, so only the R lines are kept, without their first two
    // characters.
    for (const auto& l : expected(output))
        if (l.rfind("R ", 0) == 0) results.push_back(l.substr(2));
    ASSERT_EQ(results.size(), std::size(query_cases)) << output;
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], query_cases[i].result) << query_cases[i].what;
}

// The text helpers every section writes through.
TEST(WriterText, QuotesAreDoubled) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"plain", "plain"}, {"'", "''"}, {"Bob's", "Bob''s"}, {"''x'", "''''x''"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(quote_doubled(text), want) << text;
}

TEST(WriterText, BlockWritesOneLinePerLine) {
    struct Case {
        std::string_view text;
        std::string bytes;
    };
    // One newline at the start is dropped, which lets a raw string begin on its own line, and one
    // at the end adds no empty line. Further ones count: a text of newline, one, newline, newline
    // gives the line one and an empty line.
    const Case cases[] = {
        {"", ""},
        {"\n", ""},
        {"one", "one\r\n"},
        {"\none\n", "one\r\n"},
        {"\none\ntwo", "one\r\ntwo\r\n"},
        {"\none\n\ntwo\n", "one\r\n\r\ntwo\r\n"},
        {"\none\n\n", "one\r\n\r\n"},
        {"\n\n   indented  \n", "\r\n   indented  \r\n"},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        {
            TextOut out;
            open_out(out, "b.txt", false);
            block(out, c.text);
            out.close();
        }
        EXPECT_EQ(test::slurp("b.txt"), c.bytes) << c.text;
    }
}

// The bytes block() writes for `text` and `holes`.
std::string block_bytes(std::string_view text, std::initializer_list<Hole> holes) {
    test::ScratchDir dir;
    {
        TextOut out;
        open_out(out, "b.txt", false);
        block(out, text, holes);
        out.close();
    }
    return test::slurp("b.txt");
}

TEST(WriterText, BlockFillsNamedHoles) {
    const std::string name = "Bob's";
    struct Case {
        const char* what;
        std::string bytes, want;
    };
    // A hole opens with $ and a lower-case letter, so compiler directives and $FF pass through.
    // Values go in as they are: Bob's keeps its single quote, and $v$ inside a value is not filled
    // again. In $a$$b$,$a$1 the pieces are name, Bob's, a comma, name and 1.
    const Case cases[] = {
        {"one hole", block_bytes("x := $value$;", {{"value", "1"}}), "x := 1;\r\n"},
        {"a number in decimal", block_bytes("GoToXY($col$,$row$);", {{"col", 12}, {"row", int16_t{-3}}}),
         "GoToXY(12,-3);\r\n"},
        {"one hole twice, holes side by side",
         block_bytes("$a$$b$,$a$1", {{"a", "name"}, {"b", std::string(name)}}), "nameBob's,name1\r\n"},
        {"holes on several lines", block_bytes("\n$first$\n  $second_2$ end\n", {{"first", "1"}, {"second_2", "2"}}),
         "1\r\n  2 end\r\n"},
        {"an empty value", block_bytes("[$v$]", {{"v", ""}}), "[]\r\n"},
        {"a value is not read again", block_bytes("$v$", {{"v", "$v$ {$I-} $$"}}), "$v$ {$I-} $$\r\n"},
        {"a $ before no lower-case letter is text",
         block_bytes("{$I ERR.INC} {$M 16000,0,0} {$I-} $FF $ $1 $$ $", {}),
         "{$I ERR.INC} {$M 16000,0,0} {$I-} $FF $ $1 $$ $\r\n"},
        {"a directive beside a hole", block_bytes("{$I $file$}", {{"file", "A.INC"}}), "{$I A.INC}\r\n"},
        {"a piece of a line", filled("$name$:$width$", {{"name", "x"}, {"width", 5}}), "x:5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, c.want) << c.what;
}

// A fault of a template is the writer's own: block() and filled() throw
// rather than write an empty string or a stray $.
TEST(WriterText, BlockRefusesHolesAndValuesThatDoNotMeet) {
    struct Case {
        const char* what;
        std::string_view text;
        std::initializer_list<Hole> holes;
        const char* message;
    };
    // A name ends at the first character that cannot belong to it, so $two words$ is reported as
    // the open hole $two$. With valeu for value both sides are unmatched, and the hole is the one
    // named.
    const Case cases[] = {
        {"a hole without a value", "x := $value$;", {}, "template: no value for the hole $value$"},
        {"a hole of another name", "x := $value$;", {{"valeu", "1"}}, "template: no value for the hole $value$"},
        {"a value without a hole", "x := 1;", {{"value", "1"}}, "template: no hole for the value $value$"},
        {"a second value without a hole", "$a$", {{"a", "1"}, {"b", "2"}}, "template: no hole for the value $b$"},
        {"two values of one name", "$a$", {{"a", "1"}, {"a", "2"}}, "template: two values for the hole $a$"},
        {"a hole left open", "x := $value;", {{"value", "1"}}, "template: no closing $ after the hole $value$"},
        {"a hole open at the line end", "x := $value\n$", {{"value", "1"}},
         "template: no closing $ after the hole $value$"},
        {"a blank inside a hole", "$two words$", {{"two words", "1"}}, "template: no closing $ after the hole $two$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            block_bytes(c.text, c.holes);
            ADD_FAILURE() << "no fault";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // filled makes a piece of a line, so the text with a newline is tried with block alone.
        if (c.text.find('\n') == std::string_view::npos) {
            EXPECT_THROW(filled(c.text, c.holes), std::logic_error);
        }
    }
}

}  // namespace
}  // namespace t6
