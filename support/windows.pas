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

procedure help_line(s: string);
function lines_of(s: string; width: Integer): Integer;
function input_width(x, y: Integer): Integer;

function spaces(n: Integer): string;
function Strings(n: Integer; c: Char): string;
function uppercase(s: string): string;
function trim_blanks(s: string): string;
function match(criterion, value: string): Boolean;

function find_name(name: string): string;
function exist(name: string): Boolean;
procedure exec(name: string);

function open_printer(target: string; fg, bg: Integer): Boolean;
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

type
  TArea = record
    cell, width, level: Integer;
  end;

var
  areas: array[1..128] of TArea;
  area_count: Integer;

{ A run of blanks written with fwrite is an input area that the program
  clears for a field; the number input takes its width from it.  Each
  belongs to the window it was written in. }
procedure note_area(cell, width: Integer);
var i: Integer;
begin
  for i := 1 to area_count do
    if areas[i].cell = cell then
    begin
      areas[i].width := width;
      areas[i].level := depth;
      exit;
    end;
  if area_count >= High(areas) then exit;
  Inc(area_count);
  areas[area_count].cell := cell;
  areas[area_count].width := width;
  areas[area_count].level := depth;
end;

{ Drops the areas of windows at level and above. }
procedure forget_areas(level: Integer);
var i, n: Integer;
begin
  n := 0;
  for i := 1 to area_count do
    if areas[i].level < level then
    begin
      Inc(n);
      areas[n] := areas[i];
    end;
  area_count := n;
end;

function input_width(x, y: Integer): Integer;
var cell, i: Integer;
begin
  input_width := 0;
  cell := (Hi(WindMin) + y - 1) * ScreenCols + Lo(WindMin) + x - 1;
  for i := 1 to area_count do
    if (areas[i].cell = cell) and (areas[i].level = depth) then input_width := areas[i].width;
end;

procedure fwrite(col, row, attr: Integer; s: string);
var i, cell: Integer; blank: Boolean;
begin
  if length(s) > 80 then s[0] := #80;
  if s = '' then exit;
  cell := row * ScreenCols + col;
  blank := (col >= 0) and (col < ScreenCols) and (row >= 0) and (row < ScreenRows);
  for i := 1 to length(s) do
    if s[i] <> ' ' then blank := False;
  if blank then
    if length(s) > ScreenCols - col then note_area(cell, ScreenCols - col) else note_area(cell, length(s));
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
  forget_areas(depth);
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

procedure print_window_closed; forward;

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
  forget_areas(depth + 1);
  print_window_closed;
end;

procedure cls;
begin
  ClrScr;
end;

function Color_Monitor: Boolean;
begin
  Color_Monitor := GetEnv('NO_COLOR') = '';
end;

{ Keys already waiting (a paste, say) are not held up by the pause. }
procedure beep;
begin
  Sound(220);
  if not KeyPressed then Delay(200);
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

{ How much of s goes on a line of room columns: all of it, or what lies
  before the last blank that lets the words before it fit (not a blank
  of its first lead characters, the indentation); 0 when the first word
  alone is too long. }
function line_part(const s: string; room, lead: Integer): Integer;
var k: Integer;
begin
  if length(s) <= room then
  begin
    line_part := length(s);
    exit;
  end;
  k := room + 1;
  while (k > lead + 1) and (s[k] <> ' ') do Dec(k);
  if k <= lead + 1 then line_part := 0 else line_part := k - 1;
end;

{ Lays s out from column col of lines width wide, going on to the next
  line at a blank, never inside a word; only a word wider than a line is
  cut.  The lines after the first keep the indentation of the first.
  Writes it at the cursor when emit is set; the number of lines. }
function lay_out(s: string; width, col: Integer; emit: Boolean): Integer;
var room, n, indent, lead, lines: Integer;
begin
  indent := 0;
  while (indent < length(s)) and (s[indent + 1] = ' ') do Inc(indent);
  lead := indent;
  if indent * 2 > width then indent := 0;
  lines := 1;
  repeat
    room := width + 1 - col;
    n := line_part(s, room, lead);
    lead := 0;
    if n = length(s) then
    begin
      if emit then Write(s);
      lay_out := lines;
      exit;
    end;
    if n = 0 then
    begin
      if col <= indent + 1 then
      begin
        if emit then Write(copy(s, 1, room));
        s := copy(s, room + 1, 255);
      end;
    end
    else
    begin
      if emit then Write(copy(s, 1, n));
      s := copy(s, n + 2, 255);
    end;
    { The cursor is on the next line by itself when the line was full. }
    if emit and (WhereX > 1) then Writeln;
    Inc(lines);
    col := indent + 1;
    if emit then Write(spaces(indent));
  until False;
end;

procedure say(s: string);
begin
  lay_out(s, Lo(WindMax) - Lo(WindMin) + 1, WhereX, True);
end;

{ A line of help or of a message: said, then the next line; a text
  that filled the last column is not followed by an empty line. }
procedure help_line(s: string);
begin
  say(s);
  if (s = '') or (WhereX > 1) then Writeln;
end;

{ The lines that say takes for s from the first column of a window
  width columns wide. }
function lines_of(s: string; width: Integer): Integer;
begin
  lines_of := lay_out(s, width, 1, False);
end;

{ A message in a window of its own, as high as the text needs, until
  a key is pressed. }
procedure message_box(s: string; fg, bg: Integer);
var rows: Integer; c: Char;
begin
  rows := lines_of(s, 59) + 2;
  make_window(10, 10, 70, 11 + rows, fg, bg);
  TextColor(fg);
  say(s);
  GoToXY(1, rows);
  Write(' Press any key.');
  c := ReadKey;
  if (c = #0) and KeyPressed then ReadKey;
  remove_window;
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

{ The printer.  lst is a text device of ours that opens its target (a
  file, appended to, or "|command", which reads the print on its
  standard input) when the first line is printed, and ends that print
  job when the window it was printed from closes: the end of a report,
  or of a record printed from the browser.  Nothing that goes wrong on
  the way ends the program; it is said in a window when the job ends. }
var
  prn_target: string;          { as set; '' prints nowhere }
  message_fg, message_bg: Integer;   { colours of its messages }
  prn_fd: cint;                { where the job writes; -1 none }
  prn_pid: TPid;               { the print command; 0 for a file }
  prn_err_fd: cint;            { what the command says on its error output }
  prn_level: Integer;          { window depth the job began at; 0 no job }
  prn_errno: cint;             { first failure of the job; 0 none }
  prn_trouble: string;         { failure to start the job }

function errno_words(e: cint): string;
var n: string[12];
begin
  case e of
    ESysENOSPC: errno_words := 'the disk is full';
    ESysEDQUOT: errno_words := 'the disk quota is used up';
    ESysEACCES, ESysEPERM: errno_words := 'access denied';
    ESysENOENT: errno_words := 'no such file or folder';
    ESysEISDIR: errno_words := 'it is a folder';
    ESysEROFS: errno_words := 'the file system is read-only';
    ESysEPIPE: errno_words := 'the print command stopped reading';
    ESysEIO: errno_words := 'input/output error';
  else
    begin
      str(e, n);
      errno_words := 'system error ' + n;
    end;
  end;
end;

function is_command(const target: string): Boolean;
begin
  is_command := (target <> '') and (target[1] = '|');
end;

function command_of(const target: string): string;
begin
  command_of := trim_blanks(copy(target, 2, 255));
end;

procedure zero_terminated(const s: string; var z: array of Char);
var i, n: Integer;
begin
  n := length(s);
  if n > High(z) then n := High(z);
  for i := 1 to n do z[i - 1] := s[i];
  z[n] := #0;
end;

{ A file in the temporary folder, already unlinked, for the command's
  error output; -1 when there is none. }
function scratch_fd: cint;
var name: string; pid: string[12]; z: array[0..255] of Char; fd: cint;
begin
  name := GetEnv('TMPDIR');
  if name = '' then name := '/tmp';
  str(fpGetPid, pid);
  name := name + '/t6print' + pid + '.err';
  zero_terminated(name, z);
  fd := fpOpen(@z[0], O_RDWR or O_CREAT or O_TRUNC or O_EXCL, 384);
  if fd >= 0 then fpUnlink(@z[0]);
  scratch_fd := fd;
end;

{ /bin/sh -c command, reading from a pipe of ours. }
procedure start_command;
var fds: TFilDes; pid: TPid; devnull: cint; i: Integer;
    sh, dash_c, nul: array[0..15] of Char; cmd: array[0..255] of Char;
    args: array[0..3] of PChar;
begin
  if fpPipe(fds) <> 0 then
  begin
    prn_trouble := ' Cannot start the print command ' + command_of(prn_target) + ': ' +
                   errno_words(fpGetErrno) + '.';
    exit;
  end;
  prn_err_fd := scratch_fd;
  zero_terminated('/bin/sh', sh);
  zero_terminated('-c', dash_c);
  zero_terminated('/dev/null', nul);
  zero_terminated(command_of(prn_target), cmd);
  args[0] := @sh[0]; args[1] := @dash_c[0]; args[2] := @cmd[0]; args[3] := nil;
  pid := fpFork;
  if pid = 0 then
  begin
    { The command gets the print; what it would write would garble the
      screen, so its output goes nowhere and its errors to our file. }
    fpDup2(fds[0], 0);
    devnull := fpOpen(@nul[0], O_WRONLY);
    if devnull >= 0 then fpDup2(devnull, 1);
    if prn_err_fd >= 0 then fpDup2(prn_err_fd, 2) else if devnull >= 0 then fpDup2(devnull, 2);
    for i := 3 to 1023 do fpClose(i);
    fpExecve(@sh[0], @args[0], envp);
    fpExit(127);
  end;
  fpClose(fds[0]);
  if pid < 0 then
  begin
    fpClose(fds[1]);
    prn_trouble := ' Cannot start the print command ' + command_of(prn_target) + ': ' +
                   errno_words(fpGetErrno) + '.';
    exit;
  end;
  fpFcntl(fds[1], F_SETFD, 1);           { closed on exec }
  prn_pid := pid;
  prn_fd := fds[1];
end;

procedure start_job;
var z: array[0..255] of Char;
begin
  prn_level := depth;
  if prn_level < 1 then prn_level := 1;
  prn_errno := 0;
  prn_trouble := '';
  prn_pid := 0;
  prn_err_fd := -1;
  if prn_target = '' then exit;
  if is_command(prn_target) then
    start_command
  else
  begin
    zero_terminated(prn_target, z);
    prn_fd := fpOpen(@z[0], O_WRONLY or O_APPEND or O_CREAT, 438);
    if prn_fd < 0 then
      prn_trouble := ' Cannot print to ' + prn_target + ': ' + errno_words(fpGetErrno) + '.'
    else
      fpFcntl(prn_fd, F_SETFD, 1);       { closed on exec }
  end;
end;

procedure prn_output(var t: TextRec);
var done, n: Integer;
begin
  if t.BufPos = 0 then exit;
  if prn_level = 0 then start_job;
  done := 0;
  while (prn_fd >= 0) and (prn_errno = 0) and (done < t.BufPos) do
  begin
    n := fpWrite(prn_fd, t.BufPtr^[done], t.BufPos - done);
    if n > 0 then
      done := done + n
    else if (n < 0) and (fpGetErrno = ESysEINTR) then
      continue
    else if n < 0 then
      prn_errno := fpGetErrno
    else
      prn_errno := ESysEIO;
  end;
  t.BufPos := 0;
end;

{ The first line the command wrote to its error output. }
function command_said: string;
var buf: array[0..199] of Char; n, i: Integer; s: string;
begin
  command_said := '';
  if prn_err_fd < 0 then exit;
  fpLseek(prn_err_fd, 0, Seek_Set);
  n := fpRead(prn_err_fd, buf, SizeOf(buf));
  s := '';
  i := 0;
  while (i < n) and (buf[i] <> #10) do
  begin
    if buf[i] >= ' ' then s := s + buf[i];
    Inc(i);
  end;
  command_said := trim_blanks(s);
end;

{ Ends the job: the file closed, or the command's input closed and the
  command waited for, so the print is complete.  What went wrong, or ''. }
function finish_job: string;
var status: cint; code: string[12]; said, trouble: string;
begin
  trouble := prn_trouble;
  if (prn_fd >= 0) and (fpClose(prn_fd) <> 0) and (prn_errno = 0) and (prn_pid = 0) then
    prn_errno := fpGetErrno;
  prn_fd := -1;
  if prn_pid > 0 then
  begin
    while (fpWaitPid(prn_pid, @status, 0) < 0) and (fpGetErrno = ESysEINTR) do ;
    said := command_said;
    if said <> '' then said := ': ' + said;
    if wifexited(status) and (wexitstatus(status) <> 0) then
    begin
      str(wexitstatus(status), code);
      trouble := ' The print command ' + command_of(prn_target) + ' failed (exit code ' + code + ')' +
                 said + '.';
    end
    else if wifsignaled(status) then
    begin
      str(wtermsig(status), code);
      trouble := ' The print command ' + command_of(prn_target) + ' was ended by signal ' + code + '.';
    end;
  end;
  if prn_err_fd >= 0 then fpClose(prn_err_fd);
  prn_err_fd := -1;
  if (trouble = '') and (prn_errno <> 0) then
    trouble := ' Printing to ' + prn_target + ' failed: ' + errno_words(prn_errno) + '.';
  prn_pid := 0;
  prn_level := 0;
  prn_errno := 0;
  prn_trouble := '';
  finish_job := trouble;
end;

procedure print_window_closed;
var trouble: string;
begin
  if (prn_level = 0) or (depth >= prn_level) then exit;
  trouble := finish_job;
  if trouble <> '' then message_box(trouble, message_fg, message_bg);
end;

procedure prn_close(var t: TextRec);
begin
  prn_output(t);
  if prn_level > 0 then finish_job;
end;

procedure prn_open(var t: TextRec);
begin
  t.Mode := fmOutput;
  t.InOutFunc := @prn_output;
  t.FlushFunc := @prn_output;
  t.CloseFunc := @prn_close;
end;

{ The Printer unit's own lst is a spool file in /tmp; it is dropped (and
  the spool file with it) for ours. }
procedure take_printer;
var spool: string; i: Integer;
begin
  if TextRec(lst).Mode <> fmClosed then
  begin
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
  Assign(lst, '');
  TextRec(lst).OpenFunc := @prn_open;
  {$I-}
  Rewrite(lst);
  {$I+}
  if IOResult <> 0 then ;
end;

{ A file target in a folder that can be written, or a command.  Nothing
  is opened here: that waits for the first line printed.  fg and bg are
  the colours of what it has to say. }
function open_printer(target: string; fg, bg: Integer): Boolean;
var z: array[0..255] of Char; dir: string; i: Integer;
begin
  close_printer;
  message_fg := fg;
  message_bg := bg;
  target := trim_blanks(target);
  prn_target := target;
  if is_command(target) then
    open_printer := command_of(target) <> ''
  else if target = '' then
    open_printer := False
  else
  begin
    zero_terminated(target, z);
    if fpAccess(@z[0], F_OK) = 0 then
      open_printer := fpAccess(@z[0], W_OK) = 0
    else
    begin
      dir := '.';
      for i := length(target) downto 1 do
        if target[i] = '/' then
        begin
          dir := copy(target, 1, i);
          break;
        end;
      zero_terminated(dir, z);
      open_printer := fpAccess(@z[0], W_OK) = 0;
    end;
  end;
end;

{ Ends a job under way, without a word: the program is ending or the
  target changes. }
procedure close_printer;
begin
  {$I-}
  Flush(lst);
  {$I+}
  if IOResult <> 0 then ;
  if prn_level > 0 then finish_job;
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
    2: run_error_words := 'file not found';
    3: run_error_words := 'path not found';
    4: run_error_words := 'too many open files';
    5: run_error_words := 'access denied';
    6: run_error_words := 'invalid file handle';
    12: run_error_words := 'invalid file access code';
    15: run_error_words := 'invalid drive number';
    16: run_error_words := 'cannot remove current directory';
    17: run_error_words := 'cannot rename across drives';
    100: run_error_words := 'disk read error';
    101: run_error_words := 'disk write error';
    102: run_error_words := 'file not assigned';
    103: run_error_words := 'file not open';
    104: run_error_words := 'file not open for input';
    105: run_error_words := 'file not open for output';
    106: run_error_words := 'invalid numeric format';
    150..162: run_error_words := 'disk or device error';
    200: run_error_words := 'division by zero';
    201: run_error_words := 'range check error';
    202: run_error_words := 'stack overflow';
    203: run_error_words := 'out of memory';
    204: run_error_words := 'invalid pointer operation';
    205: run_error_words := 'floating point overflow';
    206: run_error_words := 'floating point underflow';
    207: run_error_words := 'invalid floating point operation';
    215: run_error_words := 'arithmetic overflow';
    216: run_error_words := 'access violation';
    217: run_error_words := 'program interrupted';
  else
    run_error_words := 'unexpected error';
  end;
end;

{ "Runtime error 5 (access denied) at opening ABC.DAT": the number, what
  it means, and what the program was doing with a file when it knows. }
function run_error_report(code: Integer): string;
var number: string[12]; s: string;
begin
  str(code, number);
  s := 'Runtime error ' + number + ' (' + run_error_words(code) + ')';
  if FilePlace <> '' then s := s + ' at ' + FilePlace;
  run_error_report := s;
end;

{ The end of every run: the terminal as it was, the printer closed, and
  then, on the normal screen, what went wrong or the parting words. }
procedure end_screen(message: string);
var t: Text;
begin
  if ErrorAddr <> nil then
  begin
    message := run_error_report(ExitCode);
    ErrorAddr := nil;
  end;
  TextAttr := LightGray;
  Window(1, 1, ScreenCols, ScreenRows);
  SetCursorShape(2);
  KeepLastScreen := False;   { the menu's screen; the message says what counts }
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

procedure no_signal(sig: cint); cdecl;
begin
end;

var
  SavedLibraryExit: Pointer;

{ A run-time error before the program has an exit procedure of its own
  (while it starts up, say) is reported too. }
procedure library_exit;
begin
  ExitProc := SavedLibraryExit;
  if ErrorAddr <> nil then end_screen('');
end;

begin
  depth := 0;
  parting_words := '';
  area_count := 0;
  message_fg := White;
  message_bg := Blue;
  prn_target := '';
  prn_fd := -1;
  prn_pid := 0;
  prn_err_fd := -1;
  prn_level := 0;
  prn_errno := 0;
  prn_trouble := '';
  take_printer;
  { A print command that stops reading must not end the program: its
    write fails instead.  A handler, not SIG_IGN, so that the programs we
    start get the usual SIGPIPE. }
  fpSignal(SIGPIPE, SignalHandler(@no_signal));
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
