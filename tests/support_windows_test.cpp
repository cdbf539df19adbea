// The library's screen cells and window stack, seen from a small Pascal
// program that prints the cells, the text window and the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/command_output.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using test::compile;
using test::have_fpc;

// The characters of cells c1..c2 of row r (both from 0).
const std::string row_text_function = R"(function row_text(r, c1, c2 : Integer) : string;
var s : string; c : Integer;
begin
   s := '';
   for c := c1 to c2 do s := s + chr(ScreenCells[r * 80 + c] and $FF);
   row_text := s;
end;
)";

// Helpers of the harness: a row's text, a cell's attribute, the window
// and cursor, and a check that the whole screen equals a saved copy.
const std::string harness_head = R"(program scr;
uses Crt, Windows;
var i : Integer;
   before, inner : TCells;
)" + row_text_function + R"(function attr(c, r : Integer) : Integer;
begin
   attr := ScreenCells[r * 80 + c] shr 8;
end;
procedure where(name : string);
begin
   writeln(name, ' ', Lo(WindMin) + 1, ',', Hi(WindMin) + 1, '-', Lo(WindMax) + 1, ',', Hi(WindMax) + 1,
           ' at ', WhereX, ',', WhereY);
end;
function same(var a, b : TCells) : boolean;
var i : Integer;
begin
   same := true;
   for i := 0 to High(a) do if a[i] <> b[i] then same := false;
end;
begin
   Init_Windows;
)";

// The steps share one screen and print one labelled line each, and the whole output is compared at
// once, so a step moved there needs its expected line moved too. The copies before and inner must
// be taken just ahead of the window whose removal is checked against them.
TEST(SupportScreen, CellsFramesAndTheWindowStack) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    // The stream is a temporary, closed at the end of this statement, so the source is complete on
    // disk before compile reads it. harness_head stops inside the main block, after Init_Windows,
    // so the text added here has to supply the closing end.
    std::ofstream("scr.pas") << harness_head << R"(
   { fwrite: one cell, the wrap at column 79, at most 80 characters, nothing for '' }
   GoToXY(10, 5);
   fwrite(0, 0, 15, 'X');
   writeln('one ', row_text(0, 0, 1), ' ', attr(0, 0), ' ', attr(1, 0));
   fwrite(78, 0, 7, 'ABC');
   writeln('wrap ', row_text(0, 78, 79), row_text(1, 0, 0));
   fwrite(0, 2, 7, Strings(90, 'y'));
   writeln('long ', length(trim_blanks(row_text(2, 0, 79) + row_text(3, 0, 79))));
   fwrite(0, 4, 30, '');
   writeln('empty ', attr(0, 4));
   where('cursor');
   { a window: frame, colours, inside cleared, cursor home; then back }
   before := ScreenCells;
   make_window(58, 1, 79, 24, 15, 1);
   writeln('frame ', row_text(0, 57, 59), row_text(0, 77, 78), ' ', row_text(1, 57, 57), row_text(22, 78, 78),
           row_text(23, 57, 57), row_text(23, 78, 78), ' ', attr(57, 0), ' ', attr(60, 5));
   where('inside');
   fwrite(60, 5, 7, 'in');
   inner := ScreenCells;
   make_window(2, 2, 10, 6, 14, 4);
   where('nested');
   remove_window;
   writeln('first back ', same(ScreenCells, inner));
   remove_window;
   writeln('all back ', same(ScreenCells, before));
   where('after');
   remove_window;
   writeln('empty stack ', same(ScreenCells, before));
   where('still');
   { a frame two wide has its corners only }
   make_window(5, 10, 6, 12, 7, 0);
   writeln('narrow ', row_text(9, 4, 5), row_text(11, 4, 5));
   remove_window;
   { the eighth window is refused; the stack stays sound }
   for i := 1 to 8 do make_window(i, i, i + 20, i + 5, 7, 1);
   for i := 1 to 9 do remove_window;
   writeln('deep ', same(ScreenCells, before));
end.
)";
    ASSERT_EQ(compile("scr"), 0) << test::slurp("compile.log");
    // The printed lines and the fwrites leave the cursor alone: it is put at 10,5 first and reads
    // 10,5 again once the windows are gone.
    std::string out = test::command_output("./scr < /dev/null");
    // An attribute is the foreground plus 16 times the background: 15 + 16 * 1 = 31 for the frame,
    // 7 + 16 = 23 for the cleared inside. The inside is one cell smaller on each side, so
    // 58,1-79,24 gives 59,2-78,23; the nested 2,2-10,6 gives 3,3-9,5, counted from the screen and
    // not from the window around it. Of the nine removals at the end, seven undo a window and two
    // find the stack empty.
    EXPECT_EQ(out,
              "one X  15 7\n"
              "wrap ABC\n"
              "long 80\n"
              "empty 7\n"
              "cursor 1,1-80,25 at 10,5\n"
              "frame \xd5\xcd\xcd\xcd\xb8 \xb3\xb3\xd4\xbe 31 23\n"
              "inside 59,2-78,23 at 1,1\n"
              "nested 3,3-9,5 at 1,1\n"
              "first back TRUE\n"
              "all back TRUE\n"
              "after 1,1-80,25 at 10,5\n"
              "empty stack TRUE\n"
              "still 1,1-80,25 at 10,5\n"
              "narrow \xd5\xb8\xd4\xbe\n"
              " Window nesting error. \n"
              "deep TRUE\n");
}

// The window is 5 columns by 3 rows, so the text scrolls it three times: after c, after d, and
// when 12345 has filled the bottom row and the 6 needs another.
TEST(SupportScreen, WritesWrapAndScrollInsideTheTextWindow) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    std::ofstream("wr.pas") << R"(program wr;
uses Crt;
var t : text; r : Integer;
)" << row_text_function << R"(begin
   AssignCrt(Output);   { the cells even without a terminal }
   Rewrite(Output);
   assign(t, 'result.txt');
   rewrite(t);
   TextColor(Yellow);
   TextBackground(Blue);
   Window(10, 5, 14, 7);
   ClrScr;
   writeln('a');
   writeln('b');
   writeln('c');
   writeln('d');
   write('123456');
   for r := 3 to 7 do writeln(t, '[', row_text(r, 8, 15), ']');
   writeln(t, WhereX, ',', WhereY, ' ', ScreenCells[4 * 80 + 9] shr 8);
   GoToXY(9, 1);
   writeln(t, WhereX, ',', WhereY);
   GoToXY(2, 2);
   ClrEol;
   writeln(t, '[', row_text(5, 8, 15), ']');
   close(t);
end.
)";
    ASSERT_EQ(compile("wr"), 0) << test::slurp("compile.log");
    // Output is assigned to Crt here, so the findings travel in result.txt. The exit code is
    // checked first, so that a failed run ends the test before the file is read.
    ASSERT_EQ(std::system("./wr < /dev/null > /dev/null"), 0);
    // The rows are read from cell 8 to 15 while the window covers cells 9 to 13, so the blank
    // before and the two after show that nothing spilled sideways. The attribute 30 is 14 + 16 *
    // 1.
    EXPECT_EQ(test::slurp("result.txt"),
              "[        ]\n"   // row 4, above the window
              "[ d      ]\n"   // b and c scrolled away; d stays
              "[ 12345  ]\n"   // the fifth character wraps ...
              "[ 6      ]\n"   // ... to the bottom row, which scrolled once more
              "[        ]\n"   // row 8, below the window
              "2,3 30\n"       // cursor after the 6; yellow on blue
              "2,3\n"          // a position outside the window is ignored
              "[ 1      ]\n");
}

// Lines written at the bottom of windows of every kind of width scroll the
// window's rows and nothing else: the cells beside it (a frame) and above
// and below it stay, however near the window comes to the screen's width.
TEST(SupportScreen, ScrollingMovesTheWindowsRowsOnly) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    std::ofstream("scroll.pas") << R"(program scroll;
uses Crt;
var want : TCells; x1, y1, x2, y2, n, i, r, c, differ : Integer; code : Word; t : text;
begin
   AssignCrt(Output);
   Rewrite(Output);
   val(ParamStr(1), x1, code); val(ParamStr(2), y1, code); val(ParamStr(3), x2, code); val(ParamStr(4), y2, code);
   for i := 0 to High(ScreenCells) do ScreenCells[i] := (i mod 7 + 1) shl 8 or (33 + i mod 90);
   Window(x1, y1, x2, y2);
   TextAttr := $1E;
   GoToXY(1, y2 - y1 + 1);
   want := ScreenCells;
   for n := 1 to 30 do
   begin
      writeln(chr(64 + n));
      { what the window should hold: the letter, then its rows one up }
      want[(y2 - 1) * 80 + x1 - 1] := $1E shl 8 or (64 + n);
      for r := y1 - 1 to y2 - 2 do
         for c := x1 - 1 to x2 - 1 do want[r * 80 + c] := want[(r + 1) * 80 + c];
      for c := x1 - 1 to x2 - 1 do want[(y2 - 1) * 80 + c] := $1E shl 8 or 32;
   end;
   differ := 0;
   for i := 0 to High(ScreenCells) do if ScreenCells[i] <> want[i] then Inc(differ);
   assign(t, 'result.txt');
   rewrite(t);
   writeln(t, differ, ' cells differ');
   close(t);
end.
)";
    ASSERT_EQ(compile("scroll"), 0) << test::slurp("compile.log");
    // x1 y1 x2 y2: as wide as the screen, a cell or a few narrower on
    // either side, as many beside it as one move keeps (4) and one more,
    // wider gaps, a narrow window, two rows, one row
    const std::vector<std::string> windows = {"1 1 80 25", "1 3 80 20",  "2 2 79 24",  "1 2 79 24",
                                              "2 2 80 24", "3 2 78 24",  "3 2 77 24",  "5 2 76 24",
                                              "5 2 75 24", "10 5 14 7", "1 24 80 25", "3 10 77 10"};
    for (const std::string& w : windows) {
        SCOPED_TRACE(w);
        std::remove("result.txt");
        ASSERT_EQ(std::system(("./scroll " + w + " < /dev/null > /dev/null").c_str()), 0);
        EXPECT_EQ(test::slurp("result.txt"), "0 cells differ\n");
    }
}

// Texts said in a window of a given width: broken at blanks, a word cut
// only when it is wider than the window.
TEST(SupportScreen, SaidTextWrapsAtBlanks) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    // The 'next' written after help_line shows where it left the cursor. Rows 0 to 5 are read
    // back, so a case that fills more needs a longer loop.
    std::ofstream("say.pas") << R"(program say;
uses Crt, Windows;
var t : text; r, width, code : Integer;
)" << row_text_function << R"(begin
   AssignCrt(Output);
   Rewrite(Output);
   val(ParamStr(1), width, code);
   Window(1, 1, width, 10);
   ClrScr;
   if ParamStr(3) <> '' then write(ParamStr(3));
   help_line(ParamStr(2));
   write('next');
   assign(t, 'result.txt');
   rewrite(t);
   for r := 0 to 5 do
      if trim_blanks(row_text(r, 0, width - 1)) <> '' then writeln(t, '[', row_text(r, 0, width - 1), ']');
   writeln(t, lines_of(ParamStr(2), width));
   close(t);
end.
)";
    ASSERT_EQ(compile("say"), 0) << test::slurp("compile.log");
    struct Case {
        int width;
        const char* text;
        const char* before;  // written first on the line
        // The rows that are not blank, at full width, then the result of lines_of. A blank row in
        // between would not show here. lines_of is not given the text written before: with xx
        // ahead of aaaaaa two rows are filled, yet the count is 1.
        const char* rows;
    };
    // Leading blanks are repeated on the continuation rows and use up width: in 6 columns two
    // blanks leave 4, so abcdefgh becomes abcd and efgh.
    const std::vector<Case> cases = {
        {10, "ab cd", "", "[ab cd     ]\n[next      ]\n1\n"},
        {8, "one two three", "", "[one two ]\n[three   ]\n[next    ]\n2\n"},
        {4, "abcd efgh", "", "[abcd]\n[efgh]\n[next]\n2\n"},
        {4, "abcdefghij", "", "[abcd]\n[efgh]\n[ij  ]\n[next]\n3\n"},
        {6, "aaa bbb", "xx", "[xxaaa ]\n[bbb   ]\n[next  ]\n2\n"},
        {6, "aaaaaa", "xx", "[xx    ]\n[aaaaaa]\n[next  ]\n1\n"},
        {51, " Enter keeps the colours, Esc leaves them as they were.", "",
         "[ Enter keeps the colours, Esc leaves them as they  ]\n"
         "[ were.                                             ]\n"
         "[next                                               ]\n2\n"},
        {8, "  ab cd ef gh", "", "[  ab cd ]\n[  ef gh ]\n[next    ]\n2\n"},     // the indentation stays
        {6, "  abcdefgh", "", "[  abcd]\n[  efgh]\n[next  ]\n2\n"},
        {9, "  ab abcdefghij", "xx", "[xx  ab   ]\n[  abcdefg]\n[  hij    ]\n[next     ]\n3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The single quotes keep a text with blanks as one argument and still pass an empty one; a
        // text that holds a single quote itself would break the command.
        ASSERT_EQ(std::system(("./say " + std::to_string(c.width) + " '" + c.text + "' '" + c.before +
                               "' < /dev/null > /dev/null").c_str()),
                  0);
        EXPECT_EQ(test::slurp("result.txt"), c.rows);
    }
}

// The number input's width: the blank area that fwrite cleared at that
// cell, in the window it was cleared in.
TEST(SupportScreen, InputAreasAreTheBlankRunsOfTheirWindow) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    std::ofstream("area.pas") << R"(program area;
uses Crt, Windows;
begin
   Init_Windows;
   make_window(1, 1, 79, 25, 0, 0);
   fwrite(10, 5, 31, spaces(12));
   fwrite(10, 7, 31, 'x  ');
   fwrite(75, 9, 31, spaces(20));
   writeln('cleared ', input_width(10, 5), ' ', input_width(11, 5), ' ', input_width(10, 7), ' ',
           input_width(75, 9));
   make_window(5, 4, 40, 8, 7, 1);
   write('over it ', input_width(5, 1));
   remove_window;
   writeln(' back ', input_width(10, 5));
   remove_window;
   make_window(1, 1, 79, 25, 0, 0);
   writeln('a new screen ', input_width(10, 5));
end.
)";
    // An area answers at its first cell: 12 at 10,5 but 0 at 11,5. The text with an x gives 0, and
    // 20 blanks from column 75 give 5, up to column 79. Removing the window on top brings the 12
    // back, but once the area's own window is removed, a new one of the same size does not know
    // it.
    ASSERT_EQ(compile("area"), 0) << test::slurp("compile.log");
    EXPECT_EQ(test::command_output("./area < /dev/null"),
              "cleared 12 0 0 5\n"
              "over it 0 back 12\n"
              "a new screen 0\n");
}

}  // namespace
}  // namespace t6
