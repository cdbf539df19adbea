#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using namespace test;

// The section's file split at CR LF; every line must end with CR LF.
Lines prologue_lines(const Design& d) { return written_section(write_prologue, d, key_facts(d, 1), "out.pas"); }

// The typical first design: name String20, age Integer, named ABC by now.
// Lines 4 to 6 (the notice) are free in wording and checked apart.
constexpr std::string_view abc_prologue = R"(
Program ABC;
{
   Written by TOLVAN6.EXE
NOTICE
NOTICE
NOTICE
}

Uses
   Dos,
   Crt,
   Printer,
   Windows,
   EditLn;

{$M 16000,0,0}
{$V-}

const
   filename  = 'ABC.DAT';
   keyfilename = 'ABC.TMP';
   prnfile   = 'ABC.PRN';
   setupfile = 'ABC.CNF';
   scratch  = 'SCRATCH.DAT';
   preset : String[5] = #24;
   expanded : String[5] = #31;
   normal : String[5] = #30;
   F10 = #68;
   F9 = #67;
   F8 = #66;
   F7 = #65;
   F6 = '@';     { IBM Function key codes    Fx }
   F5 = '?';
   F4 = '>';
   F3 = '=';
   F2 = '<';
   F1 = ';';

   arrow = #16;
   lf = #10; cr = #13; esc = #27;
   LegalChars : Set of Char = [#32..#122];
   Term       : Set of Char = [#13,#27,UpKey,DownKey,Tab];
   TC : Char = #13;

type
   String80  = String[80];
   String75  = String[75];
   String65  = String[65];
   String60  = String[60];
   String50  = String[50];
   String40  = String[40];
   String30  = String[30];
   String25  = String[25];
   String20  = String[20];
   String15  = String[15];
   String12  = String[12];
   String10  = String[10];
   String6   = String[6];
   String5   = String[5];
   String4   = String[4];
   String3   = String[3];
   String2   = String[2];
   String1   = String[1];

   Choices      = Array[1..12] of String25;

type
   recs = record
      name : String20;
      age : Integer;
   end;

trecs = record
   fString : String65;
end;

var
   zero1 : byte;
   SavedExitProc  : Pointer;   { Old ExitProc value }
   fString : String80;
   rec : recs;
   trec : trecs;
   d, tempfile : file of recs;
   helpfile : file of trecs;
   keyfile  : text;
   f, b, bar_color,
   wf1, wb1, wf2, wb2, lfg, lbg, pr,
   number, choice, x, pattern, fc,
   hf, hb, n : Integer;
   done, clockon : boolean;
   menu  : choices;
   SysPath, The_Date, The_Time,
   Title : String60;
   Temp, TempTime : String40;
   num : String10;
   AmPm, HiVid, LowVid : String5;
   compress, can : char;
   zero2 : byte;

{ -------------------------------------------------------- }
Procedure Main(Err:Integer); Forward;
Procedure Open_File; Forward;

{$I ERR.INC}

)";

TEST(WriterPrologue, TypicalDesignLineByLine) {
    auto got = prologue_lines(make_design("ABC", {"name : String20;", "age : Integer;"}));
    auto want = expected(abc_prologue);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i] == "NOTICE") {
            EXPECT_EQ(got[i].substr(0, 3), "   ") << "notice line " << i + 1;
            EXPECT_GT(got[i].size(), 3u);
            EXPECT_EQ(got[i].find_first_of("{}"), std::string::npos) << "would end the comment";
            continue;
        }
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
}

TEST(WriterPrologue, NameGoesIntoProgramLineAndFileConstants) {
    auto got = prologue_lines(make_design("INV7", {"qty : Integer;"}));
    EXPECT_EQ(got[0], "Program INV7;");
    EXPECT_EQ(got[19], "   filename  = 'INV7.DAT';");
    EXPECT_EQ(got[20], "   keyfilename = 'INV7.TMP';");
    EXPECT_EQ(got[21], "   prnfile   = 'INV7.PRN';");
    EXPECT_EQ(got[22], "   setupfile = 'INV7.CNF';");
}

// The record holds one line per field, each declaration copied verbatim.
TEST(WriterPrologue, RecordLinesFollowTheFields) {
    struct Case {
        std::vector<const char*> fields;
    };
    const std::vector<Case> cases = {
        {{"amount : real;"}},
        {{"a : String1;", "b : char;", "price : real;", "Mixed Case : String80;"}},
    };
    for (const auto& c : cases) {
        Design d = make_design("X", {});
        for (const char* decl : c.fields) d.fields[d.next_field++].declaration = decl;
        auto got = prologue_lines(d);
        auto at = std::find(got.begin(), got.end(), "   recs = record");
        ASSERT_NE(at, got.end());
        ASSERT_EQ(*(at - 1), "type");
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(*(at + 1 + i), std::string("      ") + c.fields[i]);
        EXPECT_EQ(*(at + 1 + c.fields.size()), "   end;");
    }
}

TEST(WriterPrologue, SameForDesignsDifferingOnlyInLayoutTitleAndFormulas) {
    Design a = make_design("ABC", {"name : String20;", "age : Integer;"});
    Design b = a;
    b.title = "It's a title";
    b.fields[1].prompt = "Name:";
    b.fields[1].prompt_end_col = 17;
    b.fields[2].input_row = 9;
    b.formula_count = 1;
    b.formulas[1] = {"age*2:5:1", 30, 10};
    EXPECT_EQ(prologue_lines(a), prologue_lines(b));
}

TEST(WriterPrologue, TwoTypeSectionsWithTheirIndentation) {
    auto got = prologue_lines(make_design("ABC", {"name : String20;"}));
    std::vector<std::size_t> types;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] == "type") types.push_back(i);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(got[types[1] - 2], "   Choices      = Array[1..12] of String25;");
    EXPECT_EQ(got[types[1] + 1], "   recs = record");
    EXPECT_EQ(got[types[1] + 3], "   end;");
    EXPECT_EQ(got[types[1] + 5], "trecs = record");
    EXPECT_EQ(got[types[1] + 7], "end;");
}

TEST(WriterPrologue, DesignWithoutFieldsGivesAnEmptyRecord) {
    auto got = prologue_lines(make_design("ABC", {}));
    auto at = std::find(got.begin(), got.end(), "   recs = record");
    ASSERT_NE(at, got.end());
    EXPECT_EQ(*(at + 1), "   end;");
}

}  // namespace
}  // namespace t6
