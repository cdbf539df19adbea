// The head of the generated program: program line, header comment, uses
// clause, constants, types with the record built from the design, globals.
#include "writer/writer.h"

namespace t6 {
namespace {

// These lines fix the layout of `file of recs`. Adding, removing or reordering a field changes the
// record, so a data file written under the earlier list no longer fits it.
void record_fields(TextOut& out, const Design& d) {
    for (int i = 1; i <= d.field_count(); ++i) out.line("      " + d.fields[i].declaration.text());
}

}  // namespace

// The name goes in as it stands, both as the program identifier and inside the file constants, so
// it must be a Pascal identifier: STOCK gives STOCK.DAT, STOCK.TMP, STOCK.PRN and STOCK.CNF.
void write_prologue(TextOut& out, const Design& d, const KeyFacts&) {
    block(out, R"(
Program $name$;
{
   Written by TOLVAN6.EXE
   A menu-driven data entry program for one data file,
   generated from its screen design.
   Change the design and generate again rather than editing by hand.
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
   filename  = '$name$.DAT';
   keyfilename = '$name$.TMP';
   prnfile   = '$name$.PRN';
   setupfile = '$name$.CNF';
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

type)",
          {{"name", d.name}});
    // Turbo Pascal takes only named types for parameters, so string_type_lengths has to hold each
    // length the generated text names, such as 5, 25 and 80. They come before Choices, which
    // already uses String25.
    for (int n : string_type_lengths) out.line(string_type_line(n));
    block(out, R"(

   Choices      = Array[1..12] of String25;

type
   recs = record)");
    record_fields(out, d);
    block(out, R"(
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

)");
    out.line(separator_line);
    // Both headings are forwarded ahead of ERR.INC so that code in the include can call them. The
    // heading of Main has to agree with the one write_main writes.
    block(out, R"(
Procedure Main(Err:Integer); Forward;
Procedure Open_File; Forward;

{$I ERR.INC}

)");
}

}  // namespace t6
