{ Crt for the generated programs: an 80x25 cell buffer (character and
  attribute per cell, as the PC's screen memory held them) that Write,
  GoToXY, ClrScr and the window routines of unit Windows all reach, drawn
  on the terminal by unit TermScreen.  Keys are decoded (unit TermKeys)
  from the terminal's bytes into the PC's codes: extended keys as #0 and
  the scan code, Backspace as #8, Enter as #13, a lone Esc as #27. }
{$mode fpc}
unit Crt;

interface

type
  { Record numbers and filesize(d) live in Integer variables of the
    generated programs; a 32-bit Integer lets a data file pass 32,767
    records.  Every program that reads the data file uses this unit, so
    the record layout agrees between them. }
  Integer = LongInt;

const
  Black = 0; Blue = 1; Green = 2; Cyan = 3; Red = 4; Magenta = 5;
  Brown = 6; LightGray = 7; DarkGray = 8; LightBlue = 9; LightGreen = 10;
  LightCyan = 11; LightRed = 12; LightMagenta = 13; Yellow = 14; White = 15;
  Blink = 128;
  BW40 = 0; CO40 = 1; BW80 = 2; CO80 = 3; Mono = 7;
  ScreenCols = 80;
  ScreenRows = 25;

type
  TCells = array[0..ScreenCols * ScreenRows - 1] of Word;  { lo char, hi attr }
  TGrounds = array[0..ScreenCols * ScreenRows - 1] of Byte;

var
  ScreenCells: TCells;
  { The background each cell was last cleared to (ClrScr, a window of
    unit Windows): without colours a cell of another background is shown
    in reverse video. }
  ScreenGrounds: TGrounds;
  TextAttr: Byte;
  WindMin, WindMax: Word;      { lo byte column, hi byte row, 0-based }
  DirectVideo, CheckBreak, CheckEOF, CheckSnow: Boolean;
  LastMode: Word;
  OnTerminal: Boolean;         { false when output is not a terminal }
  IdleHook: procedure;         { called about once a second while ReadKey waits }
  KeyReadHook: procedure;      { called as ReadKey begins }
  { At the end the last screen's lines are written again on the terminal's
    normal screen, so that what the program said last stays readable; not
    for a program started from another's menu, whose screen comes back. }
  KeepLastScreen: Boolean;

procedure GoToXY(X, Y: Integer);
function WhereX: Integer;
function WhereY: Integer;
procedure Window(X1, Y1, X2, Y2: Integer);
procedure ClrScr;
procedure ClrEol;
procedure InsLine;
procedure DelLine;
procedure TextColor(Color: Byte);
procedure TextBackground(Color: Byte);
procedure HighVideo;
procedure LowVideo;
procedure NormVideo;
procedure TextMode(Mode: Integer);
function KeyPressed: Boolean;
function ReadKey: Char;
procedure Delay(MS: Integer);
procedure Sound(Hz: Integer);
procedure NoSound;
procedure AssignCrt(var F: Text);

{ For the other support units. }
procedure CellsChanged;                 { the buffer was written directly }
{ S at the cursor as the PC shows its characters, control characters
  too: none of them moves the cursor otherwise or rings. }
procedure WriteGlyphs(const S: ShortString);
procedure RefreshScreen;                { draw now }
procedure SetCursorShape(Lines: Integer); { 0 hidden, 1..3 underline, more block }
procedure GetCursor(var X, Y: Integer); { absolute, 0-based }
procedure SetCursor(X, Y: Integer);
procedure SuspendTerminal;              { give the terminal back (before a child) }
procedure ResumeTerminal;               { take it again and redraw everything }
procedure RestoreTerminal;              { final: as it was before the program }
procedure PushKey(C: Char);             { put a key back in front of the queue }
{ For a wait that Esc may stop: takes what the terminal sent, without
  waiting, and whether a lone Esc is among the keys not yet read; that Esc
  is taken out, every other key stays for later, in its order. }
function TakeEscape: Boolean;
procedure RequireTerminal;              { without a usable terminal: say so and end }
{ For a program whose screen shows how far it is (the sort): without a
  terminal (output to a file, a job run at night) Output still goes to
  the screen, kept in memory, and its last state is written out at the
  end in the locale's characters, instead of every counter as it went. }
procedure ScreenWithoutTerminal;

implementation

uses BaseUnix, Unix, Linux, Syscall, TermIO, Dos, PCChars, TermScreen, TermKeys, RtlSpeed, FileLayer;

const
  DrawGapMS = 50;        { at most this often drawn while output streams }
  IdleWaitMS = 30;       { KeyPressed asked in a tight loop waits up to this long for a key }
  { ...a loop whose calls come closer than this: nothing between them }
  {$ifdef CPUX86_64} TightGap = 80; { cycle counts } {$else} TightGap = 60; { ns } {$endif}
  { ...and a loop that works between them asks the terminal at most this
    often: under a millisecond at 1 GHz and more }
  {$ifdef CPUX86_64} PollGap = 1000000; { cycle counts } {$else} PollGap = 1000000; { ns } {$endif}
  BellGapMS = 200;       { a burst of refused keys rings once }
  KeyQueueSize = 4096;
  KeyRoom = 4;           { kept free for PushKey }

type
  TTimeSpec = record sec, nsec: Int64 end;
  TTimeVal64 = record sec, usec: Int64 end;
  TITimerVal = record interval, value: TTimeVal64 end;

function clock_gettime(clock: LongInt; var t: TTimeSpec): LongInt; cdecl; external 'c';
function setitimer(which: LongInt; const value: TITimerVal; old: Pointer): LongInt; cdecl; external 'c';

var
  CurX, CurY: Integer;   { absolute, 0-based }
  CursorLines: Integer;
  Dirty: Boolean;
  Shown: TCells;         { what the terminal was last given }
  ShownValid: Boolean;
  LineEnded: Boolean;    { a line end was written since the last draw }
  LineBudget: Integer;   { lines still drawn at once in this gap }
  GapOver: Boolean;      { set by the timer: the last draw is long enough ago }
  TimerArmed: Boolean;
  Resized: Boolean;      { set by the window-size signal }
  TooSmall: Boolean;     { the window is under 80x25: a message instead of the screen }
  Started, Suspended: Boolean;
  TerminalProblem: string;
  EscDelay: Integer;
  Latin1Keys: Boolean;
  RawKeys: array[0..255] of Byte;
  RawStart, RawCount: Integer;
  InputEnded: Boolean;
  Accounting: Boolean;   { no terminal: Output goes to the cells, written out at the end }
  { Keys decoded and not yet read, from KeyHead on, round the end.  Never
    one dropped: when it is full the bytes wait, undecoded, in RawKeys and
    then in the terminal's own buffer. }
  KeyQueue: array[0..KeyQueueSize - 1] of Char;
  KeyHead, KeyCount: Integer;
  LastPollEnd: Int64;    { when the last KeyPressed that found nothing returned }
  TightPolls: Integer;   { how many came straight after the one before }
  PollReads: LongWord;   { RecordsRead (FileLayer) at the last KeyPressed }
  LastPoll: Int64;       { when KeyPressed last asked the terminal }
  LastBell: Int64;

function NowNS: Int64;
var t: TTimeSpec;
begin
  clock_gettime(1, t);   { CLOCK_MONOTONIC; no system call }
  NowNS := t.sec * 1000000000 + t.nsec;
end;

{ A clock for telling two calls that come straight one after the other:
  the processor's cycle counter where there is one, it costs next to
  nothing. }
{$ifdef CPUX86_64}
function Ticks: Int64; assembler; nostackframe;
asm
  rdtsc
  shlq $32, %rdx
  orq %rdx, %rax
end;
{$else}
function Ticks: Int64;
begin
  Ticks := NowNS;
end;
{$endif}

{$INLINE ON}
function WinLeft: Integer; inline;  begin WinLeft := Lo(WindMin) end;
function WinTop: Integer; inline;   begin WinTop := Hi(WindMin) end;
function WinRight: Integer; inline; begin WinRight := Lo(WindMax) end;
function WinBottom: Integer; inline; begin WinBottom := Hi(WindMax) end;

{ The parts of the unit: each uses the parts above it and the interface. }
{$I crt_draw.inc}
{$I crt_window.inc}
{$I crt_keyboard.inc}
{$I crt_delay_sound.inc}

{ ---------- the terminal ---------- }

procedure StartTerminal;
begin
  if not TermOpen(TerminalProblem) then exit;
  Started := True;
  Suspended := False;
  TooSmall := (TermRows < ScreenRows) or (TermCols < ScreenCols);
  if TooSmall then TermSizeMessage;
  ShownValid := False;
  Dirty := True;
  RenderNow;
end;

procedure StopTimer;
var t: TITimerVal;
begin
  FillChar(t, SizeOf(t), 0);
  setitimer(0, t, nil);
  TimerArmed := False;
end;

const
  { Set for the programs started while this one's screen is put away. }
  StartedByVariable = 'T6_STARTED_BY';

var
  ChildrenMarked: Boolean;
  ChildEnvironment: PPChar;

{ Adds T6_STARTED_BY=NAME to the environment the programs started from
  here get (the run time passes envp on to them). }
procedure MarkChildren;
var n, i, kept: Integer; entry: AnsiString; mark: PChar;
begin
  if ChildrenMarked then exit;
  ChildrenMarked := True;
  n := 0;
  while envp[n] <> nil do Inc(n);
  ChildEnvironment := GetMem((n + 2) * SizeOf(PChar));
  kept := 0;
  for i := 0 to n - 1 do
    if Pos(StartedByVariable + '=', AnsiString(envp[i])) <> 1 then
    begin
      ChildEnvironment[kept] := envp[i];
      Inc(kept);
    end;
  entry := StartedByVariable + '=' + ProgramName;
  mark := GetMem(Length(entry) + 1);
  Move(entry[1], mark^, Length(entry));
  mark[Length(entry)] := #0;
  ChildEnvironment[kept] := mark;
  ChildEnvironment[kept + 1] := nil;
  envp := ChildEnvironment;
end;

procedure SuspendTerminal;
begin
  if not Started or Suspended then exit;
  MarkChildren;
  RenderNow;
  StopTimer;   { no draw signal while a child has the terminal }
  TermLeave;
  Suspended := True;
end;

procedure ResumeTerminal;
begin
  if not Started or not Suspended then exit;
  TimePassed;   { (FileLayer: another program ran meanwhile) }
  TermReturn;
  Suspended := False;
  Resized := True;
  RenderNow;
end;

{ The last screen's lines down to the last that is not blank, in the
  characters the locale shows; all in one write, as a program's last words
  come at once. }
procedure WriteLastScreen;
var r, c, last, len, start, i, done, n: Integer; text: AnsiString; u: LongWord; g: ShortString;
begin
  last := -1;
  for r := 0 to ScreenRows - 1 do
    for c := 0 to ScreenCols - 1 do
      if ScreenCells[r * ScreenCols + c] and $FF <> 32 then last := r;
  if last < 0 then exit;
  SetLength(text, (last + 1) * (4 * ScreenCols + 1));   { at most 4 bytes a character }
  len := 0;
  for r := 0 to last do
  begin
    start := len;
    for c := 0 to ScreenCols - 1 do
    begin
      u := TermGlyph(ScreenCells[r * ScreenCols + c] and $FF);
      if u < $80 then
      begin
        Inc(len); text[len] := Chr(u);
      end
      else if TermCharset = csLatin1 then
      begin
        Inc(len); text[len] := Chr(u and $FF);
      end
      else
      begin
        g := Utf8Of(u);
        for i := 1 to Length(g) do
        begin
          Inc(len); text[len] := g[i];
        end;
      end;
    end;
    while (len > start) and (text[len] = ' ') do Dec(len);
    Inc(len); text[len] := #10;
  end;
  done := 0;
  while done < len do
  begin
    n := fpWrite(1, text[done + 1], len - done);
    if n <= 0 then
      if fpGetErrno = ESysEINTR then continue else break;
    Inc(done, n);
  end;
end;

procedure RestoreTerminal;
begin
  if not Started then
  begin
    { Without a terminal the screen was kept in memory only: its last
      state is the account of the run (not every counter as it went). }
    if Accounting then WriteLastScreen;
    Accounting := False;
    exit;
  end;
  if not Suspended then
  begin
    CursorLines := 1;
    RenderNow;
  end;
  TermClose;
  StopTimer;
  Started := False;
  Suspended := False;
  { Without an alternate screen the last screen is still there. }
  if KeepLastScreen and TermAltScreen and not InputEnded then WriteLastScreen;
  KeepLastScreen := False;
end;

procedure RequireTerminal;
var s, name: string;
begin
  if Started then exit;
  Accounting := False;
  name := ProgramName;
  if TerminalProblem = '' then
    s := name + ': needs a terminal (standard input and output must be one)'
  else
    s := name + ': needs a terminal, and ' + TerminalProblem;
  s := s + #10;
  fpWrite(2, s[1], Length(s));
  Halt(1);
end;

procedure SignalResize(Sig: LongInt); cdecl;
begin
  Resized := True;
  Dirty := True;
end;

{ Only put the terminal back and die of the same signal. }
procedure SignalEnd(Sig: LongInt); cdecl;
begin
  TermEmergency;
  fpSignal(Sig, SignalHandler(SIG_DFL));
  fpKill(fpGetPid, Sig);
end;

{ A handler that system calls go on after (a wait for a child, a write to
  a pipe); a wait for keys still ends, as select always does. }
procedure Catch(Sig: LongInt; Handler: Pointer);
var act: SigActionRec;
begin
  FillChar(act, SizeOf(act), 0);
  act.sa_handler := SigActionHandler(Handler);
  act.sa_flags := SA_RESTART;
  fpSigEmptySet(act.sa_mask);
  fpSigAction(Sig, @act, nil);
end;

{ Ctrl-Z, or a stop sent from outside: the terminal as before, stopped
  as by default; on going on the handler for SIGCONT takes it again. }
procedure SignalStop(Sig: LongInt); cdecl;
var mask: TSigSet;
begin
  TermStopped;
  fpSignal(SIGTSTP, SignalHandler(SIG_DFL));
  fpSigEmptySet(mask);
  fpSigAddSet(mask, SIGTSTP);
  fpSigProcMask(SIG_UNBLOCK, @mask, nil);
  fpKill(fpGetPid, SIGTSTP);
  { here again after fg }
  Catch(SIGTSTP, @SignalStop);
end;

{ The modes and the whole screen again: drawn anew as after a new size,
  which the window may also have got meanwhile. }
procedure SignalContinue(Sig: LongInt); cdecl;
begin
  if not Started or Suspended then exit;
  TermContinued;
  Resized := True;
  Dirty := True;
end;

{ Job control where the program was not started with stops ignored (a
  shell without it). }
procedure CatchStops;
var old: SigActionRec;
begin
  TermJobControl := (fpSigAction(SIGTSTP, nil, @old) = 0) and (PtrUInt(old.sa_handler) <> PtrUInt(SIG_IGN));
  if not TermJobControl then exit;
  Catch(SIGTSTP, @SignalStop);
  Catch(SIGCONT, @SignalContinue);
end;

var
  SavedCrtExit: Pointer;

{ The last exit procedure: a run-time error no unit has said yet is said
  in one line on the restored terminal (what failed with which file, and
  why), not as the runtime's report with its code addresses. }
procedure CrtExit;
begin
  ExitProc := SavedCrtExit;
  SayRunError('');
end;

{ Output to the cells, as on the terminal. }
procedure TakeTextFiles;
begin
  AssignCrt(Output);
  Rewrite(Output);
  TextRec(Output).Handle := StdOutputHandle;
  QuickTextWrite := @CrtQuickWrite;
end;

procedure ScreenWithoutTerminal;
begin
  if OnTerminal or Accounting then exit;
  TermCharset := LocaleCharset;
  Accounting := True;
  TakeTextFiles;
end;

{ A signal the program was started to ignore (a hang-up under nohup) stays
  ignored. }
procedure CatchEnd(Sig: LongInt);
var old: SigActionRec;
begin
  if (fpSigAction(Sig, nil, @old) = 0) and (PtrUInt(old.sa_handler) = PtrUInt(SIG_IGN)) then exit;
  fpSignal(Sig, SignalHandler(@SignalEnd));
end;

var
  i: Integer;

initialization
  for i := 0 to High(ScreenCells) do ScreenCells[i] := $0720;
  TextAttr := LightGray;
  WindMin := 0;
  WindMax := (ScreenRows - 1) shl 8 or (ScreenCols - 1);
  CurX := 0; CurY := 0;
  CursorLines := 1;
  DirectVideo := True; CheckBreak := True; CheckEOF := False; CheckSnow := False;
  LastMode := CO80;
  KeyHead := 0; KeyCount := 0; RawStart := 0; RawCount := 0;
  IdleHook := nil;
  KeyReadHook := nil;
  GiveBackTerminal := @RestoreTerminal;
  KeepLastScreen := Dos.GetEnv(StartedByVariable) = '';
  ChildrenMarked := False;
  Accounting := False;
  Resized := False;
  TerminalProblem := '';
  EscDelay := EscapeDelayMS(Dos.GetEnv('ESCDELAY'));
  { A file grown to the size limit (ulimit -f) is a failed write, said as
    any other, not the end of the program without a word. }
  fpSignal(SIGXFSZ, SignalHandler(SIG_IGN));
  OnTerminal := (IsATTY(1) = 1) and (IsATTY(0) = 1);
  if OnTerminal then
  begin
    { Handlers first, so that no signal finds the terminal half taken. }
    Catch(SIGWINCH, @SignalResize);
    Catch(SIGALRM, @SignalTimer);
    CatchStops;
    StartTerminal;
    OnTerminal := Started;
  end;
  SavedCrtExit := ExitProc;
  ExitProc := @CrtExit;
  if OnTerminal then
  begin
    Latin1Keys := TermCharset = csLatin1;
    CatchEnd(SIGTERM);
    CatchEnd(SIGHUP);
    CatchEnd(SIGINT);
    CatchEnd(SIGQUIT);
    CatchEnd(SIGABRT);
    { The handles stay those of the terminal, as other units expect them. }
    TakeTextFiles;
    AssignCrt(Input);
    Reset(Input);
    TextRec(Input).Handle := StdInputHandle;
  end;

finalization
  RestoreTerminal;
end.
