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

var
  ScreenCells: TCells;
  TextAttr: Byte;
  WindMin, WindMax: Word;      { lo byte column, hi byte row, 0-based }
  DirectVideo, CheckBreak, CheckEOF, CheckSnow: Boolean;
  LastMode: Word;
  OnTerminal: Boolean;         { false when output is not a terminal }
  IdleHook: procedure;         { called about once a second while ReadKey waits }
  { What the program was last doing with a file, e.g. 'opening ABC.DAT';
    the run-time error report names it. }
  FilePlace: ShortString;
  { At the end the last screen's lines are written again on the terminal's
    normal screen, so that what the program said last stays readable. }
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
procedure RefreshScreen;                { draw now }
procedure SetCursorShape(Lines: Integer); { 0 hidden, 1..3 underline, more block }
procedure GetCursor(var X, Y: Integer); { absolute, 0-based }
procedure SetCursor(X, Y: Integer);
procedure SuspendTerminal;              { give the terminal back (before a child) }
procedure ResumeTerminal;               { take it again and redraw everything }
procedure RestoreTerminal;              { final: as it was before the program }
procedure PushKey(C: Char);             { put a key back in front of the queue }
procedure RequireTerminal;              { without a usable terminal: say so and end }

{$I typedfile_interface.inc}

implementation

uses BaseUnix, Unix, TermIO, Dos, TermScreen, TermKeys;

const
  DrawGapMS = 50;        { at most this often drawn while output streams }
  IdleWaitMS = 30;       { KeyPressed asked in a tight loop waits up to this long for a key }
  { ...a loop whose calls come closer than this: nothing between them }
  {$ifdef CPUX86_64} TightGap = 80; { cycle counts } {$else} TightGap = 60; { ns } {$endif}
  BellGapMS = 200;       { a burst of refused keys rings once }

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
  KeyQueue: array[0..63] of Char;
  KeyCount: Integer;
  LastPollEnd: Int64;    { when the last KeyPressed that found nothing returned }
  TightPolls: Integer;   { how many came straight after the one before }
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

function WinLeft: Integer;  begin WinLeft := Lo(WindMin) end;
function WinTop: Integer;   begin WinTop := Hi(WindMin) end;
function WinRight: Integer; begin WinRight := Lo(WindMax) end;
function WinBottom: Integer; begin WinBottom := Hi(WindMax) end;

{ ---------- drawing ---------- }

procedure SignalTimer(Sig: LongInt); cdecl;
begin
  GapOver := True;
  TimerArmed := False;
end;

{ The timer says when the next draw may come; a write meanwhile costs no
  system call. }
procedure ArmTimer;
var t: TITimerVal;
begin
  GapOver := False;
  if TimerArmed then exit;
  FillChar(t, SizeOf(t), 0);
  t.value.usec := DrawGapMS * 1000;
  TimerArmed := setitimer(0, t, nil) = 0;   { ITIMER_REAL }
  if not TimerArmed then GapOver := True;
end;

procedure TakeNewSize;
begin
  Resized := False;
  TermTakeSize;
  TooSmall := (TermRows < ScreenRows) or (TermCols < ScreenCols);
  ShownValid := False;
  Dirty := True;
  if TooSmall then TermSizeMessage;
end;

procedure RenderNow;
var i: Integer;
begin
  if not Started or Suspended then exit;
  if Resized then TakeNewSize;
  if TooSmall then begin Dirty := False; exit end;
  for i := 0 to High(ScreenCells) do
    if not ShownValid or (Shown[i] <> ScreenCells[i]) then
    begin
      TermPut(i div ScreenCols, i mod ScreenCols, ScreenCells[i]);
      Shown[i] := ScreenCells[i];
    end;
  ShownValid := True;
  TermShow(CurY, CurX, CursorLines);
  Dirty := False;
  LineEnded := False;
  ArmTimer;
end;

procedure RefreshScreen;
begin
  if Dirty or Resized then RenderNow;
end;

procedure CellsChanged;
begin
  Dirty := True;
  if not Started then exit;
  if GapOver then
  begin
    GapOver := False;
    LineBudget := 4;
    RenderNow;
  end
  else if LineEnded then
  begin
    { A line is often the last word before a long silence (a sort, a
      search): a few lines in each gap are drawn at once. }
    LineEnded := False;
    if LineBudget > 0 then
    begin
      Dec(LineBudget);
      RenderNow;
    end;
  end;
end;

procedure SetCursorShape(Lines: Integer);
begin
  CursorLines := Lines;
  Dirty := True;
end;

procedure GetCursor(var X, Y: Integer);
begin
  X := CurX; Y := CurY;
end;

procedure SetCursor(X, Y: Integer);
begin
  CurX := X; CurY := Y;
  Dirty := True;
end;

{ ---------- the text window ---------- }

{ Cells c1..c2 of row r blank in the current colours. }
procedure BlankCells(r, c1, c2: Integer);
var c: Integer;
begin
  for c := c1 to c2 do
    ScreenCells[r * ScreenCols + c] := Word(TextAttr) shl 8 or 32;
end;

procedure ScrollUp(Top: Integer);
var r, width: Integer;
begin
  width := WinRight - WinLeft + 1;
  for r := Top to WinBottom - 1 do
    Move(ScreenCells[(r + 1) * ScreenCols + WinLeft], ScreenCells[r * ScreenCols + WinLeft],
         width * SizeOf(Word));
  BlankCells(WinBottom, WinLeft, WinRight);
end;

procedure LineFeed;
begin
  if CurY >= WinBottom then ScrollUp(WinTop) else Inc(CurY);
end;

procedure PutChar(C: Char);
begin
  case C of
    #7: Sound(440);
    #8: if CurX > WinLeft then Dec(CurX);
    #10: begin CurX := WinLeft; LineFeed; LineEnded := True end;
    #13: CurX := WinLeft;
  else
    begin
      ScreenCells[CurY * ScreenCols + CurX] := Word(TextAttr) shl 8 or Ord(C);
      Inc(CurX);
      if CurX > WinRight then
      begin
        CurX := WinLeft;
        LineFeed;
      end;
    end;
  end;
end;

procedure GoToXY(X, Y: Integer);
begin
  if (X < 1) or (Y < 1) or (X - 1 > WinRight - WinLeft) or (Y - 1 > WinBottom - WinTop) then
    exit;
  CurX := WinLeft + X - 1;
  CurY := WinTop + Y - 1;
  Dirty := True;
end;

function WhereX: Integer;
begin
  WhereX := CurX - WinLeft + 1;
end;

function WhereY: Integer;
begin
  WhereY := CurY - WinTop + 1;
end;

procedure Window(X1, Y1, X2, Y2: Integer);
begin
  if (X1 < 1) or (Y1 < 1) or (X2 > ScreenCols) or (Y2 > ScreenRows) or
     (X1 > X2) or (Y1 > Y2) then
    exit;
  WindMin := (Y1 - 1) shl 8 or (X1 - 1);
  WindMax := (Y2 - 1) shl 8 or (X2 - 1);
  CurX := X1 - 1; CurY := Y1 - 1;
  Dirty := True;
end;

procedure ClrScr;
var r: Integer;
begin
  for r := WinTop to WinBottom do
    BlankCells(r, WinLeft, WinRight);
  CurX := WinLeft; CurY := WinTop;
  CellsChanged;
end;

procedure ClrEol;
begin
  BlankCells(CurY, CurX, WinRight);
  CellsChanged;
end;

procedure InsLine;
var r, c: Integer;
begin
  for r := WinBottom downto CurY + 1 do
    for c := WinLeft to WinRight do
      ScreenCells[r * ScreenCols + c] := ScreenCells[(r - 1) * ScreenCols + c];
  BlankCells(CurY, WinLeft, WinRight);
  CellsChanged;
end;

procedure DelLine;
begin
  ScrollUp(CurY);
  CellsChanged;
end;

procedure TextColor(Color: Byte);
begin
  TextAttr := (TextAttr and $70) or (Color and $8F);
end;

procedure TextBackground(Color: Byte);
begin
  TextAttr := (TextAttr and $8F) or ((Color and 7) shl 4);
end;

procedure HighVideo; begin TextAttr := TextAttr or 8 end;
procedure LowVideo;  begin TextAttr := TextAttr and $F7 end;
procedure NormVideo; begin TextAttr := LightGray end;

procedure TextMode(Mode: Integer);
begin
  LastMode := Mode;
  WindMin := 0;
  WindMax := (ScreenRows - 1) shl 8 or (ScreenCols - 1);
  TextAttr := LightGray;
  ClrScr;
end;

{ ---------- the text file driver ---------- }

procedure CrtWrite(var F: TextRec);
var i: Integer;
begin
  for i := 0 to F.BufPos - 1 do
    PutChar(F.BufPtr^[i]);
  F.BufPos := 0;
  CellsChanged;
end;

procedure CrtRead(var F: TextRec);
var C: Char; n: Integer;
begin
  { A line typed with echo, ended by Enter. }
  n := 0;
  repeat
    C := ReadKey;
    if C = #0 then begin ReadKey; continue end;
    if C = #8 then
    begin
      if n > 0 then
      begin
        Dec(n); PutChar(#8); PutChar(' '); PutChar(#8); CellsChanged;
      end;
    end
    else if C = #13 then
    begin
      PutChar(#10); CellsChanged;
      F.BufPtr^[n] := #10; Inc(n);
      break;
    end
    else if (C >= ' ') and (n < F.BufSize - 2) then
    begin
      F.BufPtr^[n] := C; Inc(n); PutChar(C); CellsChanged;
    end;
  until False;
  F.BufPos := 0;
  F.BufEnd := n;
end;

procedure CrtNothing(var F: TextRec);
begin
end;

procedure CrtOpen(var F: TextRec);
begin
  if F.Mode = fmInput then
  begin
    F.InOutFunc := @CrtRead;
    F.FlushFunc := @CrtNothing;
  end
  else
  begin
    F.Mode := fmOutput;
    F.InOutFunc := @CrtWrite;
    F.FlushFunc := @CrtWrite;
  end;
  F.CloseFunc := @CrtNothing;
end;

procedure AssignCrt(var F: Text);
begin
  Assign(F, '');
  TextRec(F).OpenFunc := @CrtOpen;
end;

{ ---------- the keyboard ---------- }

{ Waits up to WaitMS (for ever when negative) for bytes from the terminal
  and takes what is there.  False on a timeout or a new window size; the
  end of input (the terminal has gone) sets InputEnded. }
function FillRaw(WaitMS: Integer): Boolean;
var fds: TFDSet; tv: TTimeVal; n, r: LongInt;
begin
  FillRaw := False;
  if InputEnded then exit;
  if RawStart > 0 then
  begin
    if RawCount > 0 then Move(RawKeys[RawStart], RawKeys[0], RawCount);
    RawStart := 0;
  end;
  if RawCount > High(RawKeys) then exit;
  repeat
    fpFD_ZERO(fds); fpFD_SET(0, fds);
    if WaitMS >= 0 then
    begin
      tv.tv_sec := WaitMS div 1000; tv.tv_usec := (WaitMS mod 1000) * 1000;
      r := fpSelect(1, @fds, nil, nil, @tv);
    end
    else
      r := fpSelect(1, @fds, nil, nil, nil);
    { The draw timer ends a wait early; a new window size ends it. }
  until (r >= 0) or (fpGetErrno <> ESysEINTR) or Resized;
  if r <= 0 then exit;
  repeat
    n := fpRead(0, RawKeys[RawCount], Length(RawKeys) - RawCount);
  until (n >= 0) or (fpGetErrno <> ESysEINTR);
  if n > 0 then
  begin
    Inc(RawCount, n);
    FillRaw := True;
  end
  else if (n = 0) or (fpGetErrno <> ESysEAGAIN) then
    InputEnded := True;   { end of file, or the terminal is gone (EIO) }
end;

procedure Queue(C: Char);
begin
  if KeyCount <= High(KeyQueue) then
  begin
    KeyQueue[KeyCount] := C; Inc(KeyCount);
  end;
end;

{ The terminal is gone: nobody is there to answer, so the program ends
  (its exit procedures close the files). }
procedure TerminalGone;
begin
  KeepLastScreen := False;
  Halt(1);
end;

{ Turns the bytes taken into keys; a cut sequence waits the Esc delay. }
procedure DecodeRaw;
var k: TDecodedKey; i: Integer;
begin
  while RawCount > 0 do
  begin
    k := DecodeKey(RawKeys, RawStart, RawCount, True, Latin1Keys);
    if k.Consumed = 0 then
    begin
      if FillRaw(EscDelay) then continue;
      k := DecodeKey(RawKeys, RawStart, RawCount, False, Latin1Keys);
    end;
    Inc(RawStart, k.Consumed);
    Dec(RawCount, k.Consumed);
    if k.Refused then Sound(440);
    { While the window is too small only Ctrl-C gets through, so that
      nothing is typed blind and the user can still leave. }
    if not TooSmall or ((k.Count = 1) and (k.Codes[0] = 3)) then
      for i := 0 to k.Count - 1 do Queue(Chr(k.Codes[i]));
  end;
end;

{ Takes what the terminal sent (waiting up to WaitMS, or for ever when
  negative) and queues its keys. }
procedure FetchKey(WaitMS: Integer);
begin
  { Whatever waits for a key sees the screen as it stands; a program that
    only asks whether a key waits, between writes, is drawn at the pace of
    the draw timer. }
  if (WaitMS <> 0) or GapOver then RefreshScreen;
  if RawCount = 0 then FillRaw(WaitMS);
  if Resized then RenderNow;
  DecodeRaw;
  if InputEnded and (KeyCount = 0) then
    if OnTerminal then TerminalGone
    else Queue(#27);          { input from a file ended: Esc, so that prompts can leave }
end;

function KeyPressed: Boolean;
var now: Int64; wait: Integer;
begin
  if KeyCount = 0 then
  begin
    { Asked again at once, with nothing done in between: the program waits
      for a key in a loop, so the question waits a little (a key ends the
      wait at once). }
    wait := 0;
    if OnTerminal then
    begin
      now := Ticks;
      if (LastPollEnd > 0) and (now - LastPollEnd < TightGap) then Inc(TightPolls) else TightPolls := 0;
      if TightPolls >= 10 then wait := IdleWaitMS;
    end;
    FetchKey(wait);
    if (KeyCount = 0) and OnTerminal then LastPollEnd := Ticks else LastPollEnd := 0;
  end;
  KeyPressed := KeyCount > 0;
end;

function ReadKey: Char;
var i: Integer;
begin
  LastPollEnd := 0;
  while KeyCount = 0 do
    if Assigned(IdleHook) then
    begin
      FetchKey(1000);
      if KeyCount = 0 then IdleHook;
    end
    else
      FetchKey(-1);
  ReadKey := KeyQueue[0];
  Dec(KeyCount);
  for i := 0 to KeyCount - 1 do KeyQueue[i] := KeyQueue[i + 1];
end;

procedure PushKey(C: Char);
var i: Integer;
begin
  if KeyCount > High(KeyQueue) then exit;
  for i := KeyCount downto 1 do KeyQueue[i] := KeyQueue[i - 1];
  KeyQueue[0] := C;
  Inc(KeyCount);
end;

{ Ends at once when a key waits or comes meanwhile: keys typed ahead (a
  paste) are not held up by pauses meant for the eye. }
procedure Delay(MS: Integer);
var req, rem: TimeSpec; until_ns: Int64; left: Integer;
begin
  RefreshScreen;
  if MS <= 0 then exit;
  if not OnTerminal then
  begin
    req.tv_sec := MS div 1000;
    req.tv_nsec := (MS mod 1000) * 1000000;
    while fpNanoSleep(@req, @rem) <> 0 do
    begin
      if fpGetErrno <> ESysEINTR then break;
      req := rem;
    end;
    exit;
  end;
  until_ns := NowNS + Int64(MS) * 1000000;
  repeat
    if (KeyCount > 0) or (RawCount > 0) or InputEnded then exit;
    left := (until_ns - NowNS + 999999) div 1000000;
    if left <= 0 then exit;
    if Resized then RenderNow;
    FillRaw(left);
  until False;
end;

{ The terminal has one tone, its bell; a burst of refused keys rings once. }
procedure Sound(Hz: Integer);
var now: Int64;
begin
  if not OnTerminal or (Hz <= 0) then exit;
  now := NowNS;
  if (LastBell <> 0) and (now - LastBell < Int64(BellGapMS) * 1000000) then exit;
  LastBell := now;
  fpWrite(1, #7, 1);
end;

procedure NoSound;
begin
end;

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

procedure SuspendTerminal;
begin
  if not Started or Suspended then exit;
  RenderNow;
  StopTimer;   { no draw signal while a child has the terminal }
  TermLeave;
  Suspended := True;
end;

procedure ResumeTerminal;
begin
  if not Started or not Suspended then exit;
  TermReturn;
  Suspended := False;
  Resized := True;
  RenderNow;
end;

{ The last screen's lines down to the last that is not blank, in the
  characters the locale shows. }
procedure WriteLastScreen;
var r, c, last, len: Integer; line: AnsiString; u: LongWord;
begin
  last := -1;
  for r := 0 to ScreenRows - 1 do
    for c := 0 to ScreenCols - 1 do
      if ScreenCells[r * ScreenCols + c] and $FF <> 32 then last := r;
  for r := 0 to last do
  begin
    line := '';
    for c := 0 to ScreenCols - 1 do
    begin
      u := TermGlyph(ScreenCells[r * ScreenCols + c] and $FF);
      if u < $80 then line := line + Chr(u)
      else if TermCharset = csLatin1 then line := line + Chr(u and $FF)
      else if u < $800 then line := line + Chr($C0 or (u shr 6)) + Chr($80 or (u and $3F))
      else line := line + Chr($E0 or (u shr 12)) + Chr($80 or ((u shr 6) and $3F)) + Chr($80 or (u and $3F));
    end;
    len := Length(line);
    while (len > 0) and (line[len] = ' ') do Dec(len);
    SetLength(line, len);
    line := line + #10;
    fpWrite(1, line[1], Length(line));
  end;
end;

procedure RestoreTerminal;
begin
  if not Started then exit;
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
  name := ParamStr(0);
  while Pos('/', name) > 0 do Delete(name, 1, Pos('/', name));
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

procedure SignalNothing(Sig: LongInt); cdecl;
begin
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

var
  SavedCrtExit: Pointer;

{ The last exit procedure: the runtime prints its error report after it,
  and that belongs on the restored terminal. }
procedure CrtExit;
begin
  ExitProc := SavedCrtExit;
  if ErrorAddr <> nil then RestoreTerminal;
end;

{ A signal the program was started to ignore (a hang-up under nohup) stays
  ignored. }
procedure CatchEnd(Sig: LongInt);
var old: SigActionRec;
begin
  if (fpSigAction(Sig, nil, @old) = 0) and (PtrUInt(old.sa_handler) = PtrUInt(SIG_IGN)) then exit;
  fpSignal(Sig, SignalHandler(@SignalEnd));
end;

{$I typedfile_implementation.inc}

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
  KeyCount := 0; RawStart := 0; RawCount := 0;
  IdleHook := nil;
  FilePlace := '';
  KeepLastScreen := True;
  Resized := False;
  TerminalProblem := '';
  EscDelay := EscapeDelayMS(Dos.GetEnv('ESCDELAY'));
  OnTerminal := (IsATTY(1) = 1) and (IsATTY(0) = 1);
  if OnTerminal then
  begin
    { Handlers first, so that no signal finds the terminal half taken. }
    Catch(SIGWINCH, @SignalResize);
    Catch(SIGALRM, @SignalTimer);
    StartTerminal;
    OnTerminal := Started;
  end;
  if OnTerminal then
  begin
    SavedCrtExit := ExitProc;
    ExitProc := @CrtExit;
    Latin1Keys := TermCharset = csLatin1;
    CatchEnd(SIGTERM);
    CatchEnd(SIGHUP);
    CatchEnd(SIGINT);
    CatchEnd(SIGQUIT);
    CatchEnd(SIGABRT);
    { A print command that died is a failed write, not the end.  (Caught,
      not ignored: the programs it starts get the usual SIGPIPE.) }
    fpSignal(SIGPIPE, SignalHandler(@SignalNothing));
    { The handles stay those of the terminal, as other units expect them. }
    AssignCrt(Output);
    Rewrite(Output);
    TextRec(Output).Handle := StdOutputHandle;
    AssignCrt(Input);
    Reset(Input);
    TextRec(Input).Handle := StdInputHandle;
  end;

finalization
  RestoreTerminal;
end.
