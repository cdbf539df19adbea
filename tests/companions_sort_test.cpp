// The sort program writer: the rewrite question, the screen message, and
// NAMEs.pas line by line for a design whose record include file is on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "companions/companions.h"
#include "design/record_include.h"
#include "design/run_end.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

// "──" in the expected text stands for the two bytes 196 of code page 437.
std::string cp437(std::string text) {
    const std::string dash = "\xE2\x94\x80";
    for (std::size_t at; (at = text.find(dash)) != std::string::npos;) text.replace(at, dash.size(), "\xC4");
    return text;
}

// Lines joined with CR LF; the raw literal's first line end is not a line.
std::string crlf(std::string_view text) {
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return cp437(out);
}

std::vector<std::string> lines_of(const std::string& data) { return text_lines(data, 100000); }

struct SortWriterTest : ::testing::Test {
    test::ScratchDir dir;
    ScriptedTerminal term;
    Design d = start_design();

    void SetUp() override { attach_terminal(term); }

    // The design as the writer finds it: NAME.rcd written under the name as
    // typed, then the name upper-cased.
    void design(const std::string& name, std::vector<std::string> declarations, int key, bool is_new) {
        d.name = name;
        for (std::size_t i = 0; i < declarations.size(); ++i) d.fields[i + 1].declaration = declarations[i];
        d.next_field = static_cast<int16_t>(declarations.size() + 1);
        d.key_field = static_cast<int16_t>(key);
        d.new_design = is_new;
        write_program_record_include(d);
        d.name = upper_copy(d.name);
    }
};

// The typical first run: abc with name : String20 and age : Integer, key 1.
TEST_F(SortWriterTest, TypicalDesignGivesTheWholeSortProgram) {
    design("abc", {"name : String20;", "age : Integer;"}, 1, true);
    write_sort_program(d);
    EXPECT_EQ(test::screen_row(14), std::string(24, ' ') + "Creating ABCS.PAS");
    EXPECT_EQ(term.keys.size(), 0u);
    EXPECT_EQ(test::slurp("ABCs.pas"), crlf(R"(
Program Sort;
uses CRT, DSort;
type
   NameString = String[25];
   String150 = String[150];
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
   CustRec = Record
   name : String20;
   age : Integer;
end;

CustFileType = file of CustRec;
var
CustFileIn,
CustFileOut : CustFileType;
Customer : CustRec;
Results  : Integer;
TempFile : Text;

procedure Beep;
begin
Sound(220);
Delay(200);
NoSound;
end; { Beep }

procedure OpenFile(var f : CustFileType; Name : NameString);
{ Display welcome screen, open data file }
begin
  ClrScr;
  Writeln('Sorting...');
  Writeln;
  Writeln('Opening data file');
  Assign(f,'ABC.DAT');
  {$I-}
  Reset(f);
  {$I+}
  if IOresult <> 0 then
  begin
    Beep;
    Writeln('  ── Cannot find ABC.DAT');
    Halt;                                { abort program }
  end;
end; { OpenFile }

{$F+} { Force far calls.  Necessary for Turbo Sort to call the 3 }
      { user routines. }
procedure ReadCustRecs;
{ The input routine: the sort calls it once, and it hands every record
  of the data file to the sort with one DsortRelease call per record.
  The sort calls it through a pointer, so it must stay a far procedure
  without parameters. }
var
  rec : Integer;   { # of records read from data file }
begin
  rec := 0;
  Writeln;
  Writeln('Input routine ── sending ', FileSize(CustFileIn),
          ' records to sort:');
  repeat
    rec := rec + 1; GoToXY(5,7);
    Write(rec:6);
    Read(CustFileIn,Customer);
    DsortRelease(Customer);
  until EOF(CustFIleIn);
  Writeln;
  Writeln;
  Writeln('Done with input ── sorting ',
           FileSize(CustFileIn), ' records . . .');
end; { ReadCustRecs }

function LowerCustomer(var FirstCust, SecondCust : CustRec) : boolean;
{ The sort order: true when FirstCust sorts lower than SecondCust,
  judged by the fields compared below.  Change the comparison to sort
  by other fields.
  The sort calls it as a far boolean function with two var parameters
  of the record type.
  It is called many times for every record, so keep it short and
  quick. }
begin
  LowerCustomer := FirstCust.name < SecondCust.name ;  { define sort order }
end; { LowerCustomer }

procedure DisplayCustRecs;
var
  i : Integer;
  CustFileOut : CustFileType;
begin
  Writeln('Rewriting file . . .');
  Assign(CustFileOut,'ABC.DAT');
  Rewrite(CustFileOut);
  repeat
    DsortReturn(Customer);
    with Customer do
    begin
       GoToXY(5,12);
       Write(FilePos(CustFileOut):6);
       Write(CustFileOut,Customer);
    end; { with }
  until DsortEOS;
  Close(CustFileOut);
end; { DisplayCustRecs }

{$F-} { Use near calls }
procedure DisplayResults(results : Integer);
begin
  Writeln;
  Writeln;
  case Results of                         { display sort results     }
     0 : Writeln('Done with sort.');
     3 : Writeln('Error:  not enough memory to sort');
     8 : Writeln('Error:  illegal item length.');
    10 : Writeln('Error:  disk full or disk write error.');
    11 : Writeln('Error:  disk error during read.');
    12 : Writeln('Error:  directory full or invalid path name');
  end;
end; { DisplayResults }

begin { program body }
  OpenFile(CustFileIn,'ABC.DAT'); { open data file to sort   }
  Results := LTurboSort(SizeOf(CustRec), @ReadCustRecs,
                       @LowerCustomer, @DisplayCustRecs);
  DisplayResults(Results);                { display sort results     }
end.
)"));
}

// The parts of the text that depend on the design.
struct DesignCase {
    const char* what;
    std::vector<std::string> declarations;
    int key;
    std::vector<std::string> record;  // between "   CustRec = Record" and the empty line
    const char* comparison;
};

const DesignCase design_cases[] = {
    {"key is the first field",
     {"city : String20;", "zip : String5;"},
     1,
     {"   city : String20;", "   zip : String5;", "end;"},
     "  LowerCustomer := FirstCust.city < SecondCust.city ;  { define sort order }"},
    {"real key, last of three",
     {"item : String75;", "count : Integer;", "amount : real;"},
     3,
     {"   item : String75;", "   count : Integer;", "   amount : real;", "end;"},
     "  LowerCustomer := FirstCust.amount < SecondCust.amount ;  { define sort order }"},
    {"one Integer field",
     {"n : Integer;"},
     1,
     {"   n : Integer;", "end;"},
     "  LowerCustomer := FirstCust.n < SecondCust.n ;  { define sort order }"},
    {"a key number that names no field falls back to field 1",
     {"code : String10;", "qty : Integer;"},
     7,
     {"   code : String10;", "   qty : Integer;", "end;"},
     "  LowerCustomer := FirstCust.code < SecondCust.code ;  { define sort order }"},
};

TEST_F(SortWriterTest, RecordAndComparisonFollowTheDesign) {
    for (const DesignCase& c : design_cases) {
        SCOPED_TRACE(c.what);
        d = start_design();
        design("zz", c.declarations, c.key, true);
        write_sort_program(d);
        std::vector<std::string> lines = lines_of(test::slurp("ZZs.pas"));
        ASSERT_EQ(lines.size(), 138u + c.record.size());
        EXPECT_EQ(lines[23], "   CustRec = Record");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 24, lines.begin() + 24 + c.record.size()), c.record);
        EXPECT_EQ(lines[24 + c.record.size()], "");
        EXPECT_EQ(lines[24 + c.record.size() + 1], "CustFileType = file of CustRec;");
        // Every other line is the same for every design.
        auto function = std::find(lines.begin(), lines.end(),
                                  "function LowerCustomer(var FirstCust, SecondCust : CustRec) : boolean;");
        ASSERT_LT(function + 9, lines.end());
        EXPECT_EQ(function[8], "begin");
        EXPECT_EQ(function[9], c.comparison);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("'ZZ.DAT')") != std::string::npos; }),
                  3);
    }
}

// The field lines come from the file on disk, as they stand there, each cut
// to 200 characters; its first line is dropped whatever it says.
TEST_F(SortWriterTest, CopiesTheRecordIncludeFileAsItStands) {
    design("abc", {"name : String20;"}, 1, true);
    const std::string long_line = "   {" + std::string(230, 'x') + "}";
    {
        TextOut out;
        open_out(out, "abc.rcd", false);
        out.line("anything at all");
        out.line("   first : String3;");
        out.line(long_line);
        out.line("end;");
        out.close();
    }
    write_sort_program(d);
    std::vector<std::string> lines = lines_of(test::slurp("ABCs.pas"));
    EXPECT_EQ(lines[23], "   CustRec = Record");
    EXPECT_EQ(lines[24], "   first : String3;");
    EXPECT_EQ(lines[25], long_line.substr(0, 200));
    EXPECT_EQ(lines[26], "end;");
    EXPECT_EQ(lines[27], "");
}

TEST_F(SortWriterTest, LoadedDesignAsksBeforeRewriting) {
    struct Case {
        char answer;
        bool written;
    };
    for (Case c : {Case{'n', false}, Case{'N', false}, Case{'y', true}, Case{'Y', true}}) {
        SCOPED_TRACE(c.answer);
        d = start_design();
        design("abc", {"name : String20;", "age : Integer;"}, 2, false);
        {
            TextOut old;
            open_out(old, "ABCs.pas", false);
            old.line("old sort program");
            old.close();
        }
        term.keys.clear();
        term.type("x");  // refused with a tone
        term.key(c.answer);
        write_sort_program(d);
        EXPECT_EQ(term.tones, 1);
        term.tones = 0;
        if (c.written) {
            EXPECT_EQ(test::screen_row(14), std::string(24, ' ') + "Creating ABCS.PAS");
            EXPECT_NE(test::slurp("ABCs.pas").find("FirstCust.age < SecondCust.age ;"), std::string::npos);
        } else {
            EXPECT_EQ(test::screen_row(14),
                      std::string(24, ' ') + "Do you want to rewrite the sort program? (Y/N)");
            EXPECT_EQ(test::slurp("ABCs.pas"), "old sort program\r\n");
        }
    }
}

// The announced and the created name differ in case only: one file remains.
TEST_F(SortWriterTest, ReplacesAnExistingFileUnderAnyCase) {
    design("abc", {"name : String20;"}, 1, true);
    {
        TextOut old;
        open_out(old, "ABCS.PAS", false);
        old.line("old");
        old.close();
    }
    write_sort_program(d);
    EXPECT_EQ(find_file("ABCs.pas"), "ABCs.pas");
    EXPECT_EQ(test::slurp("ABCS.PAS"), "<missing>");
}

// The old sort program stays as it was.
TEST_F(SortWriterTest, MissingRecordIncludeFileEndsTheRun) {
    design("abc", {"name : String20;"}, 1, true);
    std::filesystem::remove("abc.rcd");
    {
        TextOut old;
        open_out(old, "ABCs.pas", false);
        old.line("old sort program");
        old.close();
    }
    try {
        write_sort_program(d);
        FAIL() << "no error";
    } catch (const RunEnd& e) {
        EXPECT_EQ(e.exit_code, err::file_not_found);
        EXPECT_NE(e.message.find("Runtime error 2 at "), std::string::npos) << e.message;
    }
    EXPECT_EQ(test::slurp("ABCs.pas"), "old sort program\r\n");
}

TEST_F(SortWriterTest, FailedWriteEndsTheRun) {
    design("abc", {"name : String20;"}, 1, true);
    inject_file_fault(FileOp::write, 28 /* ENOSPC */, 40);
    try {
        write_sort_program(d);
        FAIL() << "no error";
    } catch (const RunEnd& e) {
        EXPECT_EQ(e.exit_code, err::disk_write);
    }
    clear_file_faults();
}

}  // namespace
}  // namespace t6
