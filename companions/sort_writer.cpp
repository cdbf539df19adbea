// The sort program NAMEs.pas: fixed text around the record layout read back
// from NAME.RCD and the key field's one comparison line.
#include <string>
#include <string_view>
#include <vector>

#include "companions/companions.h"
#include "design/files.h"
#include "design/text_util.h"

namespace t6 {
namespace {

// The record include file is read as text lines of at most 200 characters.
constexpr std::size_t include_line_max = 200;

// Two single horizontal lines of code page 437.
const std::string dashes = "\xC4\xC4";

}  // namespace

// Walks the view from the front, taking one line per pass, and copies each line into its own
// string, so the result does not depend on the life of data. Empty data gives no lines, a blank
// line in the middle gives an empty string, and a final line end adds no extra line: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> text_lines(std::string_view data, std::size_t max) {
    std::vector<std::string> lines;
    while (!data.empty()) {
        std::size_t end = data.find('\n');
        // On a last line without a line end, end is npos and substr takes all that is left.
        std::string_view line = data.substr(0, end);
        // The CR goes before the cut, so it never counts towards max. With max 2, "abc\r\nd" gives
        // "ab" and "d": the cut part is dropped, not carried to the next line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.substr(0, max));
        // This must come before the step below: npos + 1 wraps to 0, which would remove nothing
        // and repeat the last line forever.
        if (end == std::string_view::npos) break;
        data.remove_prefix(end + 1);
    }
    return lines;
}

// The name goes in twice, once for each record. The template has no blank after the placeholder
// because the name brings its own: "code " gives "FirstCust.code < SecondCust.code ;". The
// comparison is strict, so two records with equal keys are not lower than each other in either
// order.
std::string key_comparison_line(const Design& d) {
    const std::string_view name = d.fields[key_field_number(d, d.key_field)].declaration.name_blank();
    return filled("  LowerCustomer := FirstCust.$key$< SecondCust.$key$;  { define sort order }",
                  {{"key", name}});
}

void write_sort_text(TextOut& out, const Design& d, const std::vector<std::string>& record_include) {
    block(out, R"(
Program Sort;
uses CRT, DSort;
type
   NameString = String[25];
   String150 = String[150];
)");
    // Pascal needs a type declared before its use, so the string types come ahead of the record
    // whose fields may name them.
    for (int n : string_type_lengths) out.line(string_type_line(n));
    out.line("   CustRec = Record");
    // Starts at 1 because the CustRec heading above stands in for the include file's first line.
    // The remaining lines must also bring the record's closing end, as the text that follows goes
    // straight on to CustFileType. An empty list or a single line adds nothing here.
    for (std::size_t i = 1; i < record_include.size(); ++i) out.line(record_include[i]);
    // A raw string keeps backslash escapes as typed, so the two code page 437 bytes come in
    // through the dashes placeholder. The comparison placeholder takes the whole statement of
    // LowerCustomer.
    block(out, R"(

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
  Assign(f,'$name$.DAT');
  {$I-}
  Reset(f);
  {$I+}
  if IOresult <> 0 then
  begin
    Beep;
    Writeln('  $dashes$ Cannot find $name$.DAT');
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
  Writeln('Input routine $dashes$ sending ', FileSize(CustFileIn),
          ' records to sort:');
  repeat
    rec := rec + 1; GoToXY(5,7);
    Write(rec:6);
    Read(CustFileIn,Customer);
    DsortRelease(Customer);
  until EOF(CustFIleIn);
  Writeln;
  Writeln;
  Writeln('Done with input $dashes$ sorting ',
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
$comparison$
end; { LowerCustomer }

procedure DisplayCustRecs;
var
  i : Integer;
  CustFileOut : CustFileType;
begin
  Writeln('Rewriting file . . .');
  Assign(CustFileOut,'$name$.DAT');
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
  OpenFile(CustFileIn,'$name$.DAT'); { open data file to sort   }
  Results := LTurboSort(SizeOf(CustRec), @ReadCustRecs,
                       @LowerCustomer, @DisplayCustRecs);
  DisplayResults(Results);                { display sort results     }
end.
)",
          {{"name", d.name}, {"dashes", dashes}, {"comparison", key_comparison_line(d)}});
}

std::vector<std::string> read_record_include(const Design& d) {
    return text_lines(read_file(d.name + ".RCD"), include_line_max);
}

// Reads the include file only now, when out is already open; a caller that must not lose an
// existing file reads the lines first and passes them in.
void write_sort_text(TextOut& out, const Design& d) { write_sort_text(out, d, read_record_include(d)); }

void write_sort_program(const Design& d) {
    // Read before the old sort program is replaced, so a missing record
    // include file leaves it as it was.
    const std::vector<std::string> record_include = read_record_include(d);
    TextOut out;
    // The name gets a small s before the extension: a design named CUST gives CUSTs.pas.
    open_out(out, d.name + "s.pas", true);
    write_sort_text(out, d, record_include);
    out.close();
}

}  // namespace t6
