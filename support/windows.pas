{ Screen cells, framed windows, small prompts, text helpers, files and
  programs for the generated programs.  The frames, colours and the
  save and restore of the screen are the generator's own. }
unit Windows;

interface

uses Crt;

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

procedure beep;
function yes: Boolean;
function yyes: Boolean;

function spaces(n: Integer): string;
function Strings(n: Integer; c: Char): string;
function uppercase(s: string): string;
function trim_blanks(s: string): string;
function match(criterion, value: string): Boolean;

function find_name(name: string): string;
function exist(name: string): Boolean;
procedure exec(name: string);

function open_printer(target: string): Boolean;
procedure close_printer;
function replace_file(tempname, name: string): Boolean;
procedure end_screen(message: string);
function run_error_words(code: Integer): string;

var
  { Said on the restored terminal at the end, after the screen is gone. }
  parting_words: string;

implementation

uses Dos, Printer, BaseUnix, Unix;

type
  TLevel = record
    cells: TCells;
    wmin, wmax: Word;
    cx, cy: Integer;     { relative to the saved window, 1-based }
  end;

var
  levels: array[1..MaxWindows] of TLevel;
  depth: Integer;

procedure fwrite(col, row, attr: Integer; s: string);
var i, cell: Integer;
begin
  if length(s) > 80 then s[0] := #80;
  if s = '' then exit;
  cell := row * ScreenCols + col;
  for i := 1 to length(s) do
  begin
    if (cell >= 0) and (cell <= High(ScreenCells)) then
      ScreenCells[cell] := Word(attr and $FF) shl 8 or Ord(s[i]);
    Inc(cell);
  end;
  CellsChanged;
end;

procedure setcurs(n: Integer);
begin
  if (n < 1) or (n > 7) then n := 6;
  SetCursorShape(n + 1);   { scan lines 7-n .. 7 }
end;

procedure Init_Windows;
begin
  Window(1, 1, ScreenCols, ScreenRows);
  depth := 0;
end;

function window_depth: Integer;
begin
  window_depth := depth;
end;

procedure draw_frame(x1, y1, x2, y2, f, b: Integer);
var attr, c, r: Integer;
begin
  TextBackground(b);
  Window(1, 1, ScreenCols, ScreenRows);
  attr := b * 16 + f;
  fwrite(x1 - 1, y1 - 1, attr, #213);
  for c := x1 + 1 to x2 - 1 do fwrite(c - 1, y1 - 1, attr, #205);
  fwrite(x2 - 1, y1 - 1, attr, #184);
  for r := y1 + 1 to y2 - 1 do
  begin
    fwrite(x1 - 1, r - 1, attr, #179);
    fwrite(x2 - 1, r - 1, attr, #179);
  end;
  fwrite(x1 - 1, y2 - 1, attr, #212);
  for c := x1 + 1 to x2 - 1 do fwrite(c - 1, y2 - 1, attr, #205);
  fwrite(x2 - 1, y2 - 1, attr, #190);
  { A frame without an inside leaves the whole screen as the window. }
  if (x2 - x1 >= 2) and (y2 - y1 >= 2) then
  begin
    Window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    ClrScr;
  end;
end;

procedure make_window(x1, y1, x2, y2, f, b: Integer);
begin
  Inc(depth);
  if depth > MaxWindows then
  begin
    Writeln(' Window nesting error. ');
    exit;
  end;
  with levels[depth] do
  begin
    cells := ScreenCells;
    wmin := WindMin;
    wmax := WindMax;
    cx := WhereX;
    cy := WhereY;
  end;
  draw_frame(x1, y1, x2, y2, f, b);
end;

procedure remove_window;
begin
  if depth < 1 then exit;
  if depth <= MaxWindows then
    with levels[depth] do
    begin
      ScreenCells := cells;
      Window(Lo(wmin) + 1, Hi(wmin) + 1, Lo(wmax) + 1, Hi(wmax) + 1);
      GoToXY(cx, cy);
      CellsChanged;
    end;
  Dec(depth);
end;

procedure cls;
begin
  ClrScr;
end;

function Color_Monitor: Boolean;
begin
  Color_Monitor := GetEnv('NO_COLOR') = '';
end;

procedure beep;
begin
  Sound(220);
  Delay(200);
  NoSound;
end;

function yes: Boolean;
var c: Char;
begin
  repeat
    c := ReadKey;
    if c in ['Y', 'y', 'N', 'n'] then break;
    beep;
  until False;
  yes := UpCase(c) = 'Y';
end;

function yyes: Boolean;
var c: Char;
begin
  { The question's window is gone: one key answers, anything but Y is no. }
  c := ReadKey;
  if c = #0 then
  begin
    if KeyPressed then ReadKey;
    c := ' ';
  end;
  yyes := UpCase(c) = 'Y';
end;

function Strings(n: Integer; c: Char): string;
var s: string;
begin
  if n < 0 then n := 0;
  if n > 255 then n := 255;
  s[0] := Chr(n);
  FillChar(s[1], n, c);
  Strings := s;
end;

function spaces(n: Integer): string;
begin
  spaces := Strings(n, ' ');
end;

function uppercase(s: string): string;
var i: Integer;
begin
  for i := 1 to length(s) do s[i] := UpCase(s[i]);
  uppercase := s;
end;

function trim_blanks(s: string): string;
begin
  while (s <> '') and (s[length(s)] = ' ') do Dec(s[0]);
  while (s <> '') and (s[1] = ' ') do Delete(s, 1, 1);
  trim_blanks := s;
end;

function as_number(s: string; var r: Real): Boolean;
var code: Word;
begin
  s := trim_blanks(s);
  as_number := False;
  if s = '' then exit;
  Val(s, r, code);
  as_number := code = 0;
end;

{ An empty criterion matches anything.  ">", "<", ">=", "<=" in front
  of a value compare with it, a plain value asks for equality.  Numbers
  compare as numbers when both sides read as numbers (blanks around them
  do not count), anything else as text without regard to letter case or
  trailing blanks. }
function match(criterion, value: string): Boolean;
var op, target: string; a, b: Real; cmp: Integer;
begin
  match := True;
  criterion := trim_blanks(criterion);
  if criterion = '' then exit;
  op := '';
  if (copy(criterion, 1, 2) = '>=') or (copy(criterion, 1, 2) = '<=') then
    op := copy(criterion, 1, 2)
  else if (criterion[1] = '>') or (criterion[1] = '<') then
    op := criterion[1];
  target := trim_blanks(copy(criterion, length(op) + 1, 255));
  if as_number(target, a) and as_number(value, b) then
  begin
    if b < a then cmp := -1 else if b > a then cmp := 1 else cmp := 0;
  end
  else
  begin
    target := uppercase(target);
    value := uppercase(value);
    while (value <> '') and (value[length(value)] = ' ') do Dec(value[0]);
    if value < target then cmp := -1 else if value > target then cmp := 1 else cmp := 0;
  end;
  if op = '>' then match := cmp > 0
  else if op = '<' then match := cmp < 0
  else if op = '>=' then match := cmp >= 0
  else if op = '<=' then match := cmp <= 0
  else match := cmp = 0;
end;

{ The name of the file in the current (or given) directory that meets
  name without regard to letter case; a name ending in .EXE also finds
  the program without an extension.  Empty when there is none. }
function find_name(name: string): string;
var dir, base, want, plain, got, found, fallback: string; sr: SearchRec; i: Integer;
begin
  find_name := '';
  found := '';
  if name = '' then exit;
  dir := ''; base := name;
  for i := length(name) downto 1 do
    if name[i] = '/' then
    begin
      dir := copy(name, 1, i); base := copy(name, i + 1, 255); break;
    end;
  want := uppercase(base);
  plain := '';
  if (length(want) > 4) and (copy(want, length(want) - 3, 4) = '.EXE') then
    plain := copy(want, 1, length(want) - 4);
  fallback := '';
  FindFirst(dir + '*', AnyFile and not Directory, sr);
  while DosError = 0 do
  begin
    if sr.Attr and Directory = 0 then
    begin
      got := uppercase(sr.Name);
      if got = want then
      begin
        found := dir + sr.Name;
        if sr.Name = base then break;   { the exact name wins }
      end
      else if (plain <> '') and (got = plain) and (fallback = '') then
        fallback := dir + sr.Name;
    end;
    FindNext(sr);
  end;
  FindClose(sr);
  if found = '' then found := fallback;
  find_name := found;
end;

function exist(name: string): Boolean;
begin
  exist := find_name(name) <> '';
end;

procedure exec(name: string);
var path: string;
begin
  path := find_name(name);
  if path = '' then
  begin
    DosError := 2;
    exit;
  end;
  if pos('/', path) = 0 then path := './' + path;
  SuspendTerminal;
  Dos.Exec(path, '');
  ResumeTerminal;
end;

var
  printer_ours: Boolean;        { lst is a file or command that we opened }
  default_printer_gone: Boolean;

{ The Printer unit's own lst is a spool file in /tmp; it is dropped (and
  the spool file with it) when the program chooses its printer. }
procedure drop_default_printer;
var spool: string; i: Integer;
begin
  if default_printer_gone then exit;
  default_printer_gone := True;
  if TextRec(lst).Mode = fmClosed then exit;
  spool := '';
  i := 0;
  while (i < 255) and (Ord(TextRec(lst).Name[i]) <> 0) do
  begin
    spool := spool + Chr(Ord(TextRec(lst).Name[i]) and $FF);
    Inc(i);
  end;
  fpClose(TextRec(lst).Handle);
  TextRec(lst).Mode := fmClosed;
  if copy(spool, 1, 5) = '/tmp/' then fpUnlink(spool);
end;

{ lst is never left closed: the Printer unit closes it once more at the
  very end, and a closed file there would end the program before its
  output is written. }
procedure park_printer;
begin
  Assign(lst, '/dev/null');
  {$I-}
  Rewrite(lst);
  {$I+}
  if IOResult <> 0 then ;
end;

{ lst goes to a file (appended to) or, for a target "|command", into the
  standard input of that command. }
function open_printer(target: string): Boolean;
begin
  drop_default_printer;
  printer_ours := False;
  {$I-}
  if TextRec(lst).Mode <> fmClosed then Close(lst);   { ours, or the parked one }
  {$I+}
  if IOResult <> 0 then ;
  open_printer := False;
  target := trim_blanks(target);
  if target = '' then begin park_printer; exit end;
  if target[1] = '|' then
  begin
    if POpen(lst, copy(target, 2, 255), 'W') <> 0 then begin park_printer; exit end;
  end
  else
  begin
    Assign(lst, target);
    {$I-}
    Append(lst);
    if IOResult <> 0 then Rewrite(lst);
    {$I+}
    if IOResult <> 0 then begin park_printer; exit end;
  end;
  { Each Write reaches the file at once, as on a printer. }
  TextRec(lst).FlushFunc := TextRec(lst).InOutFunc;
  printer_ours := True;
  open_printer := True;
end;

procedure close_printer;
begin
  if not printer_ours then exit;
  printer_ours := False;
  {$I-}
  if TextRec(lst).Mode <> fmClosed then Close(lst);
  {$I+}
  if IOResult <> 0 then ;
  park_printer;
end;

{ Puts a fully written temporary file in the place of name. }
function replace_file(tempname, name: string): Boolean;
var f: file; path: string; fd: cint;
begin
  { on disk before it takes the name }
  replace_file := False;
  path := tempname + #0;
  fd := fpOpen(@path[1], O_RDONLY);
  if fd < 0 then exit;
  if fpFsync(fd) <> 0 then
  begin
    fpClose(fd);
    exit;
  end;
  fpClose(fd);
  Assign(f, tempname);
  {$I-}
  Rename(f, name);
  {$I+}
  replace_file := IOResult = 0;
end;

function run_error_words(code: Integer): string;
begin
  case code of
    2: run_error_words := 'File not found';
    3: run_error_words := 'Path not found';
    4: run_error_words := 'Too many open files';
    5: run_error_words := 'File access denied';
    6: run_error_words := 'Invalid file handle';
    12: run_error_words := 'Invalid file access code';
    15: run_error_words := 'Invalid drive number';
    16: run_error_words := 'Cannot remove current directory';
    17: run_error_words := 'Cannot rename across drives';
    100: run_error_words := 'Disk read error (read past the end of the file?)';
    101: run_error_words := 'Disk write error (disk full?)';
    102: run_error_words := 'File not assigned';
    103: run_error_words := 'File not open';
    104: run_error_words := 'File not open for input';
    105: run_error_words := 'File not open for output';
    106: run_error_words := 'Invalid numeric format';
    150..162: run_error_words := 'Disk or device error';
    200: run_error_words := 'Division by zero';
    201: run_error_words := 'Range check error';
    202: run_error_words := 'Stack overflow';
    203: run_error_words := 'Out of memory';
    204: run_error_words := 'Invalid pointer operation';
    205: run_error_words := 'Floating point overflow';
    206: run_error_words := 'Floating point underflow';
    207: run_error_words := 'Invalid floating point operation';
    215: run_error_words := 'Arithmetic overflow';
    216: run_error_words := 'Access violation';
    217: run_error_words := 'Program interrupted';
  else
    run_error_words := 'Unexpected error';
  end;
end;

procedure end_screen(message: string);
var t: Text;
begin
  TextAttr := LightGray;
  Window(1, 1, ScreenCols, ScreenRows);
  SetCursorShape(2);
  RestoreTerminal;
  close_printer;
  if message = '' then message := parting_words;
  parting_words := '';
  if message <> '' then
  begin
    Assign(t, '/dev/stderr');
    {$I-}
    Rewrite(t);
    if IOResult = 0 then
    begin
      Writeln(t, message);
      Close(t);
    end;
    {$I+}
    if IOResult <> 0 then ;
  end;
end;

var
  SavedLibraryExit: Pointer;

{ A run-time error before the program has an exit procedure of its own
  (while it starts up, say) is said in words too. }
procedure library_exit;
var code: string[12];
begin
  ExitProc := SavedLibraryExit;
  if ErrorAddr <> nil then
  begin
    str(ExitCode, code);
    end_screen('Run-time error ' + code + ': ' + run_error_words(ExitCode) + '.');
    ErrorAddr := nil;
  end;
end;

begin
  depth := 0;
  parting_words := '';
  printer_ours := False;
  default_printer_gone := False;
  SavedLibraryExit := ExitProc;
  ExitProc := @library_exit;
end.
