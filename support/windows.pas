{ Unit Windows of the generated programs: screen cells, framed windows,
  small prompts, text helpers, files and programs, the printer and the
  end of a run.  The frames, colours and the save and restore of the
  screen are the generator's own.  Each subject is an include file of
  its own (windows_*.inc); the names the programs use are all declared
  here. }
unit Windows;
{ Result names a function's result where its address is wanted. }
{$MODESWITCH RESULT}

interface

uses Crt;

{ windows_screen.inc }
const
  MaxWindows = 7;

procedure fwrite(col, row, attr: Integer; s: string);
procedure setcurs(n: Integer);
procedure Init_Windows;
procedure draw_frame(x1, y1, x2, y2, f, b: Integer);
procedure make_window(x1, y1, x2, y2, f, b: Integer);
procedure remove_window;
function window_depth: Integer;
procedure cls;
function Color_Monitor: Boolean;
function input_width(x, y: Integer): Integer;
{ Where the terminal's Left key sends ^H (wy50, adm5, tvi912...), a screen
  that edits no text takes that byte, Backspace's, as Left. }
function left_sends_backspace: Boolean;

{ windows_answers.inc }
procedure beep;
function yes: Boolean;
function yyes: Boolean;
procedure show_result(MS: Integer);  { a result box's pause, closed by a key it takes }

{ windows_wrap.inc }
procedure help_line(s: string);
function lines_of(s: string; width: Integer): Integer;

{ windows_text.inc }
function spaces(n: Integer): string;
function Strings(n: Integer; c: Char): string;
function uppercase(const s: string): string;
function trim_blanks(s: string): string;

{ windows_match.inc }
function match(const criterion, value: string): Boolean;

{ windows_files.inc, windows_temp.inc }
function find_name(name: string): string;
function exist(name: string): Boolean;
procedure exec(name: string);
function foreign_file(var t: Text): string;
function open_placed_text(const name: string; var t: Text; var why: string): Boolean;

{ windows_printer.inc }
function open_printer(target: string; fg, bg: Integer): Boolean;
{ The print file of the user's own: target when it is theirs or not there,
  else target's name with the user's (ABC-bob.PRN), and why then says why
  target was passed over.  Only a file of the user's own is printed to; one
  it makes has no more access than the file guide (the data file). }
function own_print_file(const target: string; var why: string): string;
function open_print_file(target, guide: string; fg, bg: Integer; var why: string): Boolean;
function printer_name: string;
function printer_refusal: string;
procedure printer_notice(s: string);
procedure close_printer;

{ windows_end.inc }
procedure end_screen(message: string);

var
  { Said on the restored terminal at the end, after the screen is gone. }
  parting_words: string;

implementation

uses Dos, Printer, BaseUnix, Unix, FileLayer, TermKeys, RtlSpeed;

{ The printer ends its job when the window it was printed from closes. }
procedure print_window_closed; forward;
{ The entry of a record's fields begins (windows_share.inc). }
procedure entry_begins; forward;

{ The parts of the unit: each uses the parts above it and the interface. }
{$I windows_screen.inc}
{$I windows_answers.inc}
{$I windows_wrap.inc}
{$I windows_text.inc}
{$I windows_match.inc}
{$I windows_files.inc}
{$I windows_temp.inc}
{$I windows_printer.inc}
{$I windows_end.inc}
{$I windows_share.inc}

begin
  depth := 0;
  area_count := 0;
  init_capitals;
  parting_words := '';
  start_printer;
  start_sharing;
  { A formula that divides by a field still 0 shows an infinity (+Inf,
    -Inf or Nan as written) instead of ending the program.  (Not through
    unit Math: it brings SysUtils, which turns run-time errors into
    exceptions.) }
  {$ifdef CPUX86_64}
  SetMXCSR(GetMXCSR or $1F80);
  {$endif}
  {$if defined(CPUX86_64) or defined(CPUI386)}
  Set8087CW(Get8087CW or $3F);
  {$endif}
  SavedLibraryExit := ExitProc;
  ExitProc := @library_exit;
end.
