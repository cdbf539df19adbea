// Unit RtlSpeed: its short-string comparison and integer Write must give
// exactly what the run time's own routines give, in a program linked as
// the compile command links every program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support_fixtures.h"
#include "tests/tmux_session.h"

namespace {

using t6::test::file_bytes;
using t6::test::write_text;

// No Crt: a program of System alone still links with the quicker routines.
// Pairs of strings come from a seeded generator: lengths 0 to 255, bytes
// from a two-letter alphabet (long common prefixes), from all 256 values,
// or one string the other's prefix. Some of them stand at the very end of a
// page followed by a page that cannot be read, as the last field of the
// last record of a buffer can. The comparison is checked as a number
// against the run time's routine and through the operators the compiler
// turns into calls of it.
const char* probe_source = R"(program probe;
uses BaseUnix;
type
  PShort = ^ShortString;
var
  Seed : LongWord;
  Pages : PByte;
  A, B : PShort;
  Local1, Local2 : ShortString;
  I, Bad, Kind, K : LongInt;
  Values : array[0..23] of Int64;
  Widths : array[0..8] of LongInt;
  W, V : LongInt;
  Got, Want : Text;
  S : ShortString;

function RunTime(const L, R : ShortString) : LongInt; external name 'FPC_SHORTSTR_COMPARE';
function Quick(const L, R : ShortString) : LongInt; external name '__wrap_fpc_shortstr_compare';
procedure RunTimeStr(V : Int64; Len : SizeInt; var S : OpenString); external name 'FPC_SHORTSTR_SINT';
procedure RunTimeAssign(var Res : OpenString; const S : ShortString); external name 'FPC_SHORTSTR_TO_SHORTSTR';

function Next(N : LongWord) : LongWord;
begin
  Seed := Seed * 1103515245 + 12345;
  Next := (Seed shr 8) mod N;
end;

{ Every length of source into Strings of several sizes, each assigned as
  the program does and by the run time over the same old bytes: the
  number of targets whose bytes differ. The source stands in an ordinary
  variable and at the very end of the readable memory. }
function AssignsDiffer : LongInt;
var
  Src : ShortString;
  S1, R1 : String[1];
  S7, R7 : String[7];
  S8, R8 : String[8];
  S9, R9 : String[9];
  S16, R16 : String[16];
  S17, R17 : String[17];
  S20, R20 : String[20];
  S23, R23 : String[23];
  S30, R30 : String[30];
  S255, R255 : ShortString;
  L, J, Differ, Place : LongInt;
  P : PShort;
begin
  Differ := 0;
  for Place := 0 to 1 do
  for L := 0 to 255 do
  begin
    if Place = 0 then P := @Src else P := PShort(Pages + 4096 - 1 - L);
    P^[0] := Chr(L);
    for J := 1 to L do P^[J] := Chr(Next(256));
    FillChar(S16, SizeOf(S16), L); FillChar(R16, SizeOf(R16), L);
    FillChar(S17, SizeOf(S17), L); FillChar(R17, SizeOf(R17), L);
    FillChar(S23, SizeOf(S23), L); FillChar(R23, SizeOf(R23), L);
    FillChar(S30, SizeOf(S30), L); FillChar(R30, SizeOf(R30), L);
    S16 := P^; RunTimeAssign(R16, P^);
    S17 := P^; RunTimeAssign(R17, P^);
    S23 := P^; RunTimeAssign(R23, P^);
    S30 := P^; RunTimeAssign(R30, P^);
    FillChar(S20, SizeOf(S20), L); FillChar(R20, SizeOf(R20), L);
    S20 := P^; RunTimeAssign(R20, P^);
    if CompareByte(S20, R20, SizeOf(S20)) <> 0 then Inc(Differ);
    if CompareByte(S16, R16, SizeOf(S16)) <> 0 then Inc(Differ);
    if CompareByte(S17, R17, SizeOf(S17)) <> 0 then Inc(Differ);
    if CompareByte(S23, R23, SizeOf(S23)) <> 0 then Inc(Differ);
    if CompareByte(S30, R30, SizeOf(S30)) <> 0 then Inc(Differ);
    if Place = 1 then continue;
    FillChar(S1, SizeOf(S1), L); FillChar(R1, SizeOf(R1), L);
    FillChar(S7, SizeOf(S7), L); FillChar(R7, SizeOf(R7), L);
    FillChar(S8, SizeOf(S8), L); FillChar(R8, SizeOf(R8), L);
    FillChar(S9, SizeOf(S9), L); FillChar(R9, SizeOf(R9), L);
    FillChar(S20, SizeOf(S20), L); FillChar(R20, SizeOf(R20), L);
    FillChar(S255, SizeOf(S255), L); FillChar(R255, SizeOf(R255), L);
    S1 := Src; RunTimeAssign(R1, Src);
    S7 := Src; RunTimeAssign(R7, Src);
    S8 := Src; RunTimeAssign(R8, Src);
    S9 := Src; RunTimeAssign(R9, Src);
    S20 := Src; RunTimeAssign(R20, Src);
    S255 := Src; RunTimeAssign(R255, Src);
    if CompareByte(S1, R1, SizeOf(S1)) <> 0 then Inc(Differ);
    if CompareByte(S7, R7, SizeOf(S7)) <> 0 then Inc(Differ);
    if CompareByte(S8, R8, SizeOf(S8)) <> 0 then Inc(Differ);
    if CompareByte(S9, R9, SizeOf(S9)) <> 0 then Inc(Differ);
    if CompareByte(S20, R20, SizeOf(S20)) <> 0 then Inc(Differ);
    if CompareByte(S255, R255, SizeOf(S255)) <> 0 then Inc(Differ);
    { a String assigned to itself, and to a shorter one of its own bytes }
    S255 := Src;
    S255 := S255;
    if S255 <> Src then Inc(Differ);
  end;
  AssignsDiffer := Differ;
end;

{ Str of an integer into Strings of 5, 8, 9 and 16 as the program does and
  by the run time, over the same old bytes: differs when any byte of their
  room does (a short result is made a word at a time where there is room
  for one). }
function StrDiffers(V : Int64; Len : LongInt) : Boolean;
var
  S5, R5 : String[5];
  S8, R8 : String[8];
  S9, R9 : String[9];
  S16, R16 : String[16];
begin
  FillChar(S5, SizeOf(S5), 7); FillChar(R5, SizeOf(R5), 7);
  FillChar(S8, SizeOf(S8), 7); FillChar(R8, SizeOf(R8), 7);
  FillChar(S9, SizeOf(S9), 7); FillChar(R9, SizeOf(R9), 7);
  FillChar(S16, SizeOf(S16), 7); FillChar(R16, SizeOf(R16), 7);
  Str(V:Len, S5); RunTimeStr(V, Len, R5);
  Str(V:Len, S8); RunTimeStr(V, Len, R8);
  Str(V:Len, S9); RunTimeStr(V, Len, R9);
  Str(V:Len, S16); RunTimeStr(V, Len, R16);
  StrDiffers := (CompareByte(S5, R5, SizeOf(S5)) <> 0) or (CompareByte(S8, R8, SizeOf(S8)) <> 0) or
                (CompareByte(S9, R9, SizeOf(S9)) <> 0) or (CompareByte(S16, R16, SizeOf(S16)) <> 0);
end;

procedure Fill(P : PShort; Kind : LongInt; Len : LongInt);
var J : LongInt;
begin
  P^[0] := Chr(Len);
  for J := 1 to Len do
    if Kind = 0 then
      P^[J] := Chr(Ord('a') + Next(2))
    else
      P^[J] := Chr(Next(256));
end;

{ Where a string of Len bytes ends exactly at the end of the readable page. }
function AtPageEnd(Len : LongInt) : PShort;
begin
  AtPageEnd := PShort(Pages + 4096 - 1 - Len);
end;

procedure Check(L, R : PShort);
var Q, T : LongInt;
begin
  Q := Quick(L^, R^);
  T := RunTime(L^, R^);
  if (Q <> T) or ((L^ < R^) <> (T < 0)) or ((L^ > R^) <> (T > 0)) or
     ((L^ <= R^) <> (T <= 0)) or ((L^ >= R^) <> (T >= 0)) then
  begin
    Inc(Bad);
    if Bad <= 3 then
      Writeln('compare differs: lengths ', Length(L^), ' and ', Length(R^), ', quick ', Q, ', run time ', T);
  end;
end;

begin
  Pages := Fpmmap(nil, 8192, PROT_READ or PROT_WRITE, MAP_PRIVATE or MAP_ANONYMOUS, -1, 0);
  if (Pages = MAP_FAILED) or (Fpmprotect(Pages + 4096, 4096, PROT_NONE) <> 0) then
    Halt(3);
  Seed := 7;
  Bad := 0;
  for I := 1 to 300000 do
  begin
    Kind := Next(3);
    if Next(4) = 0 then
    begin
      { one at the end of the page, the other an ordinary variable }
      K := Next(40);
      A := AtPageEnd(K);
      B := @Local2;
    end
    else
    begin
      A := @Local1;
      B := @Local2;
      K := Next(256);
      if Next(2) = 0 then K := Next(24);
    end;
    Fill(A, Kind mod 2, K);
    if Kind = 2 then
    begin
      { B: A, cut or made longer }
      B^ := A^;
      K := Next(256);
      if K > Length(B^) then
        while Length(B^) < K do B^ := B^ + Chr(Ord('a') + Next(2))
      else
        B^[0] := Chr(K);
      if Next(2) = 0 then B^[Next(Length(B^) + 1)] := Chr(Next(256));
    end
    else if Next(3) = 0 then
      B^ := A^
    else
    begin
      K := Next(256);
      if Next(2) = 0 then K := Next(24);
      Fill(B, Kind mod 2, K);
    end;
    Check(A, B);
    Check(B, A);
  end;
  Writeln('compare ', Bad, ' differ');
  Bad := 0;

  Values[0] := 0; Values[1] := 1; Values[2] := -1; Values[3] := 9; Values[4] := 10;
  Values[5] := -10; Values[6] := 99; Values[7] := 100; Values[8] := 12345;
  Values[9] := -99999; Values[10] := 2147483647; Values[11] := -2147483648;
  Values[12] := 1000000000000; Values[13] := High(Int64); Values[14] := Low(Int64);
  Values[15] := Low(Int64) + 1; Values[16] := 1000000; Values[17] := -7;
  { around the largest that eight characters hold }
  Values[18] := 99999999; Values[19] := 100000000; Values[20] := -9999999;
  Values[21] := -10000000; Values[22] := 12345678; Values[23] := -1234567;
  Widths[0] := 0; Widths[1] := 1; Widths[2] := 6; Widths[3] := 25; Widths[4] := -3; Widths[5] := 3;
  Widths[6] := 7; Widths[7] := 8; Widths[8] := 9;
  Assign(Got, 'got.txt');
  Rewrite(Got);
  Assign(Want, 'want.txt');
  Rewrite(Want);
  for V := 0 to 23 do
    for W := 0 to 8 do
    begin
      Write(Got, Values[V]:Widths[W], '|');
      Write(Got, LongInt(Values[V]):Widths[W], '|');
      Writeln(Got, Values[V]);
      RunTimeStr(Values[V], Widths[W], S);
      Write(Want, S, '|');
      RunTimeStr(LongInt(Values[V]), Widths[W], S);
      Write(Want, S, '|');
      RunTimeStr(Values[V], -1, S);
      Writeln(Want, S);
      { Str as the program calls it, against the run time's }
      Str(Values[V]:Widths[W], S);
      Write(Got, S, '|');
      Str(Values[V], S);
      Writeln(Got, S);
      RunTimeStr(Values[V], Widths[W], S);
      Write(Want, S, '|');
      RunTimeStr(Values[V], -1, S);
      Writeln(Want, S);
      if StrDiffers(Values[V], Widths[W]) then Inc(Bad);
    end;
  { a counter: each number one more than the last, across every carry }
  for V := 1 to 120000 do
  begin
    Write(Got, V:6);
    Str(V:6, S);
    Write(Want, S);
    if V mod 10 = 0 then
    begin
      Writeln(Got);
      Writeln(Want);
    end;
  end;
  Bad := Bad + AssignsDiffer;
  Writeln('assign and str ', Bad, ' differ');
  Write(Got, -1, 0, 1, 2, 2, 3);
  Write(Want, '-10122', '3');
  Close(Got);
  Close(Want);
end.
)";

// The probe judges itself and reports over three routes, each needed. Its exit status tells
// whether it could set up its memory and ran to the end. The counts in out.txt tell how often the
// routines disagreed, since a disagreement does not change the exit status. The files got.txt and
// want.txt hold the formatted numbers for the test to compare. A new check in the Pascal source
// has to feed one of these, or its failure goes unnoticed.
TEST(RtlSpeed, GivesTheRunTimesResults) {
    if (!t6::test::have_fpc()) GTEST_SKIP() << "no Free Pascal compiler";
    t6::test::ScratchDir scratch;
    write_text("probe.pas", probe_source);
    // A successful link is part of the proof. The probe declares Quick as external under the name
    // __wrap_fpc_shortstr_compare, so a link without that routine stops here with an unresolved
    // symbol instead of going on to compare the run time with itself.
    ASSERT_EQ(t6::test::compile("probe"), 0) << file_bytes("compile.log") << file_bytes("probe.log");
    // std::system gives a wait status, which is 0 when the shell's command exited with 0. Halt(3),
    // the probe's answer when its two pages cannot be mapped or protected, arrives as 3 * 256 =
    // 768. A routine that reads beyond the readable page fails here as well: a string of length 5
    // starts at offset 4096 - 1 - 5 = 4090 and its last character is at 4095, so one byte more is
    // in the forbidden page and the program dies of it.
    ASSERT_EQ(std::system("./probe > out.txt 2>&1"), 0) << file_bytes("out.txt");
    // The whole output has to match, so one of the "compare differs" lines, written for the first
    // three mismatches, fails the test too and shows the lengths concerned. The first count covers
    // 300000 pairs, each checked in both orders. The second adds the String assignments to the 24
    // * 9 = 216 pairs of value and width given to StrDiffers, for which Bad is set back to 0 in
    // between.
    EXPECT_EQ(file_bytes("out.txt"), "compare 0 differ\nassign and str 0 differ\n");
    const std::string got = file_bytes("got.txt");
    // Two empty texts would be equal, so the comparison that follows could pass with nothing
    // written at all.
    EXPECT_FALSE(got.empty());
    // For the table of values, want.txt is made by the run time's Str and written as strings, so
    // the integer Write under test has no part in it. For the counter up to 120000 it comes from
    // Str as the program calls it, which the table has checked by then. Both files end in -101223:
    // the numbers -1, 0, 1, 2, 2, 3 written without widths on one side, two strings on the other.
    EXPECT_EQ(got, file_bytes("want.txt"));
    // A fixed text, so that this case does not rest on the run time's routine alone. The lowest
    // Int64 is the awkward one, as its magnitude has no positive Int64. It takes 20 characters, so
    // width 25 puts five blanks before it, of which three are looked for here.
    EXPECT_NE(got.find("   -9223372036854775808|"), std::string::npos) << got;
}

// Unit Windows' uppercase, a word at a time, against UpCase of each
// character: every length, every byte value, into a String, into a shorter
// one, and into the String it reads; from an ordinary variable and from the
// very end of the readable memory.
const char* uppercase_source = R"(program upper;
uses Crt, Windows, BaseUnix;
type
  PShort = ^ShortString;
var
  Seed : LongWord;
  Pages : PByte;
  Local : ShortString;
  Src : PShort;
  Got, Want : ShortString;
  Short, ShortWant : String[20];
  L, J, Differ, Round : LongInt;

function Next(N : LongWord) : LongWord;
begin
  Seed := Seed * 1103515245 + 12345;
  Next := (Seed shr 8) mod N;
end;

begin
  Seed := 7;
  Differ := 0;
  Pages := Fpmmap(nil, 8192, PROT_READ or PROT_WRITE, MAP_PRIVATE or MAP_ANONYMOUS, -1, 0);
  if (Pages = MAP_FAILED) or (Fpmprotect(Pages + 4096, 4096, PROT_NONE) <> 0) then Halt(3);
  for Round := 1 to 6 do
    for L := 0 to 255 do
    begin
      if Round <= 4 then Src := @Local else Src := PShort(Pages + 4096 - 1 - L);
      Src^[0] := Chr(L);
      for J := 1 to L do Src^[J] := Chr(Next(256));
      FillChar(Got, SizeOf(Got), L);
      FillChar(Want, SizeOf(Want), L);
      Want[0] := Src^[0];
      for J := 1 to L do Want[J] := UpCase(Src^[J]);
      Got := uppercase(Src^);
      if CompareByte(Got, Want, SizeOf(Got)) <> 0 then Inc(Differ);
      Got := Src^;
      Got := uppercase(Got);
      if Got <> Want then Inc(Differ);
      FillChar(Short, SizeOf(Short), L);
      FillChar(ShortWant, SizeOf(ShortWant), L);
      Short := uppercase(Src^);
      ShortWant := Want;
      if CompareByte(Short, ShortWant, SizeOf(Short)) <> 0 then Inc(Differ);
    end;
  Writeln('uppercase ', Differ, ' differ');
end.
)";

// Six rounds go through the lengths 0 to 255, the first four from an ordinary variable and the
// last two from the end of the page. Got and Want are filled with the same byte beforehand and
// compared over their full size, so uppercase must also leave the room behind the result alone: at
// length 3, bytes 4 to 255 must still hold 3. The check of a String turned into itself uses <> and
// so looks at the length and characters only.
TEST(RtlSpeed, UppercaseGivesUpCaseOfEachCharacter) {
    if (!t6::test::have_fpc()) GTEST_SKIP() << "no Free Pascal compiler";
    t6::test::ScratchDir scratch;
    write_text("upper.pas", uppercase_source);
    ASSERT_EQ(t6::test::compile("upper"), 0) << file_bytes("compile.log") << file_bytes("upper.log");
    // This program uses Crt, so its input is tied to /dev/null and does not depend on where the
    // test was started. A status other than 0 covers both Halt(3) and a read past the page.
    ASSERT_EQ(std::system("./upper < /dev/null > out.txt 2>&1"), 0) << file_bytes("out.txt");
    // Differences are counted without naming the length or round, so a failure shows just their
    // number. Anything else in the output, such as a control sequence for the terminal, fails as
    // well.
    EXPECT_EQ(file_bytes("out.txt"), "uppercase 0 differ\n");
}

// Numbers written to the screen are stored as cells at once when they fit
// their row and nothing else waits in the text buffer; everything else
// takes the text driver's way. The screen must read the same either way.
const char* screen_source = R"(program screen;
uses Crt;
begin
  ClrScr;
  GoToXY(5, 2); Write(123:6);
  GoToXY(1, 3); Write('a', 42:4, 'b', -7, 'c');
  GoToXY(75, 4); Write(1234567:6);
  GoToXY(1, 6); Write(-5:1, 0, 2147483647:12);
  Window(10, 8, 30, 10);
  GoToXY(1, 1); Write(99:5);
  GoToXY(18, 2); Write(12345:2);
  Window(1, 1, 80, 25);
  GoToXY(75, 14); Write(123456:6); Write(7);
  GoToXY(1, 12); Write('ready');
  ReadKey;
end.
)";

// The expected rows follow from the cursor moves in the program: GoToXY(x, y) on the full screen
// is rows[y - 1] with x - 1 blanks in front. Moving a number in the Pascal source means changing
// its row here.
TEST(RtlSpeed, NumbersOnTheScreenReadAsWritten) {
    if (!t6::test::have_fpc()) GTEST_SKIP() << "no Free Pascal compiler";
    t6::test::ScratchDir scratch;
    write_text("screen.pas", screen_source);
    ASSERT_EQ(t6::test::compile("screen"), 0) << file_bytes("compile.log") << file_bytes("screen.log");
    t6::test::TmuxSession pane(t6::test::program_run("screen"));
    // "ready" is the last thing written before ReadKey, so once it shows, the numbers are all out
    // and the program stands still. Reading the screen sooner could catch it half drawn.
    ASSERT_TRUE(pane.shows("ready")) << pane.screen();
    std::vector<std::string> rows;
    std::istringstream lines(pane.screen());
    // Blanks at the end are cut, so the expected rows need no padding to the screen's width. For a
    // blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an empty
    // string.
    for (std::string line; std::getline(lines, line);) rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    // The highest index used below is 14; a shorter screen must end the test here, before the
    // vector is read past its end.
    ASSERT_GE(rows.size(), 15u);
    // Four blanks lie before column 5 and three more pad 123 to width 6, seven in all.
    EXPECT_EQ(rows[1], "       123");
    // Letters and numbers share one Write, so a number stored ahead of a letter still waiting in
    // the buffer would show in the wrong place.
    EXPECT_EQ(rows[2], "a  42b-7c");
    // A width is a minimum: 1234567 keeps its seven digits at width 6. Columns 75 to 80 take six
    // of them and the 7 goes to the start of the next row.
    EXPECT_EQ(rows[3], std::string(74, ' ') + "123456");  // wraps at the edge
    EXPECT_EQ(rows[4], "7");
    // -5 is longer than its width of 1 and is not cut, 0 follows directly, and ten digits at width
    // 12 get two blanks.
    EXPECT_EQ(rows[5], "-50  2147483647");
    // The window spans columns 10 to 30 and rows 8 to 10, so its position (1, 1) is column 10 of
    // row 8, behind nine blanks.
    EXPECT_EQ(rows[7], std::string(9, ' ') + "   99");
    // Column 18 of the window is screen column 27, which leaves four places up to the edge at 30.
    // The fifth digit continues at the window's own first column, not the screen's.
    EXPECT_EQ(rows[8], std::string(9 + 17, ' ') + "1234");  // wraps in the window
    EXPECT_EQ(rows[9], std::string(9, ' ') + "5");
    // The exact fit: six digits fill columns 75 to 80 and nothing has wrapped yet. The separate
    // Write of 7 then shows whether the cursor was left where the next character belongs, at the
    // start of row 15.
    EXPECT_EQ(rows[13], std::string(74, ' ') + "123456");  // up to the last column
    EXPECT_EQ(rows[14], "7");
    // The program waits in ReadKey, and any key lets it end.
    pane.type("x");
}

}  // namespace
