{ Crt for the generated programs: an 80x25 cell buffer (character and
  attribute per cell, as the PC's screen memory held them) that Write,
  GoToXY, ClrScr and the window routines of unit Windows all reach, drawn
  on the terminal through Free Pascal's Video unit.  Keys are decoded here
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

{$I typedfile_interface.inc}

implementation

uses BaseUnix, Unix, TermIO, Video;

const
  EscWaitMS = 25;        { a lone Esc is one with nothing after it this long }
  SeqWaitMS = 50;        { bytes within one escape sequence }
  RenderGapMS = 40;      { at most this long between draws while writing }

var
  CurX, CurY: Integer;   { absolute, 0-based }
  CursorLines: Integer;
  Dirty: Boolean;
  ChangeCount: LongWord;
  ShownShape: Integer;   { the cursor type last given to the terminal, -1 none }
  LineEnded: Boolean;    { a line end was written since the last look at the clock }
  LineBudget: Integer;   { lines still drawn at once in this gap }
  LineBudgetStart: Int64;
  Resized: Boolean;      { set by the window-size signal }
  LastRender: Int64;
  Started, Suspended: Boolean;
  SavedTerm: Termios;
  HaveSavedTerm: Boolean;
  KeyQueue: array[0..63] of Char;
  KeyCount: Integer;
  PendingByte: Integer;  { a byte read ahead while decoding, or -1 }

function NowMS: Int64;
var tv: TTimeVal;
begin
  fpGetTimeOfDay(@tv, nil);
  NowMS := Int64(tv.tv_sec) * 1000 + tv.tv_usec div 1000;
end;

function WinLeft: Integer;  begin WinLeft := Lo(WindMin) end;
function WinTop: Integer;   begin WinTop := Hi(WindMin) end;
function WinRight: Integer; begin WinRight := Lo(WindMax) end;
function WinBottom: Integer; begin WinBottom := Hi(WindMax) end;

{ ---------- drawing ---------- }

procedure RenderNow;
var r, c, w, h, shape: Integer;
begin
  if not OnTerminal or not Started or Suspended then exit;
  if Resized then
  begin
    { The terminal changed its size: take it up anew and draw it all. }
    Resized := False;
    DoneVideo;
    InitVideo;
    ClearScreen;
    ShownShape := -1;
  end;
  if VideoBuf = nil then exit;
  w := ScreenWidth; h := ScreenHeight;
  for r := 0 to h - 1 do
    for c := 0 to w - 1 do
      if (r < ScreenRows) and (c < ScreenCols) then
        VideoBuf^[r * w + c] := ScreenCells[r * ScreenCols + c]
      else
        VideoBuf^[r * w + c] := $0720;
  case CursorLines of
    0: shape := crHidden;
    1..3: shape := crUnderLine;
  else
    shape := crBlock;
  end;
  if shape <> ShownShape then
  begin
    SetCursorType(shape);
    ShownShape := shape;
  end;
  UpdateScreen(False);
  SetCursorPos(CurX, CurY);
  Dirty := False;
  LastRender := NowMS;
end;

procedure RefreshScreen;
begin
  if Dirty then RenderNow;
end;

procedure CellsChanged;
var now: Int64;
begin
  Dirty := True;
  if LineEnded then
  begin
    { A line is often the last word before a long silence (a sort, a
      search): a few lines in each gap are drawn at once. }
    LineEnded := False;
    now := NowMS;
    if now - LineBudgetStart >= RenderGapMS then
    begin
      LineBudgetStart := now;
      LineBudget := 4;
    end;
    if LineBudget > 0 then
    begin
      Dec(LineBudget);
      RenderNow;
    end
    else if now - LastRender >= RenderGapMS then
      RenderNow;
    exit;
  end;
  { Reading the clock costs a system call: look at it now and then. }
  Inc(ChangeCount);
  if (ChangeCount and 15 = 0) and (NowMS - LastRender >= RenderGapMS) then RenderNow;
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
    #7: if OnTerminal then fpWrite(1, C, 1);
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

function ReadByte(WaitMS: Integer): Integer;
var fds: TFDSet; tv: TTimeVal; b: Byte; n: LongInt;
begin
  if PendingByte >= 0 then
  begin
    ReadByte := PendingByte; PendingByte := -1; exit;
  end;
  ReadByte := -1;
  { A signal (the window's new size) ends the wait without a byte. }
  fpFD_ZERO(fds); fpFD_SET(0, fds);
  if WaitMS >= 0 then
  begin
    tv.tv_sec := WaitMS div 1000; tv.tv_usec := (WaitMS mod 1000) * 1000;
    if fpSelect(1, @fds, nil, nil, @tv) <= 0 then exit;
  end
  else if fpSelect(1, @fds, nil, nil, nil) <= 0 then exit;
  repeat
    n := fpRead(0, b, 1);
  until (n >= 0) or (fpGetErrno <> ESysEINTR);
  if n = 1 then ReadByte := b
  else ReadByte := -2;   { end of input }
end;

procedure Queue(C: Char);
begin
  if KeyCount <= High(KeyQueue) then
  begin
    KeyQueue[KeyCount] := C; Inc(KeyCount);
  end;
end;

procedure QueueScan(Scan: Integer);
begin
  if Scan > 0 then
  begin
    Queue(#0); Queue(Chr(Scan));
  end;
end;

function TildeScan(n: Integer): Integer;
begin
  case n of
    1, 7: TildeScan := 71;     { Home }
    2: TildeScan := 82;        { Ins }
    3: TildeScan := 83;        { Del }
    4, 8: TildeScan := 79;     { End }
    5: TildeScan := 73;        { PgUp }
    6: TildeScan := 81;        { PgDn }
    11..15: TildeScan := 59 + n - 11;   { F1..F5 }
    17..21: TildeScan := 64 + n - 17;   { F6..F10 }
    23: TildeScan := 133;      { F11 }
    24: TildeScan := 134;      { F12 }
  else
    TildeScan := 0;
  end;
end;

function LetterScan(C: Char): Integer;
begin
  case C of
    'A': LetterScan := 72; 'B': LetterScan := 80;
    'C': LetterScan := 77; 'D': LetterScan := 75;
    'H': LetterScan := 71; 'F': LetterScan := 79;
    'P': LetterScan := 59; 'Q': LetterScan := 60;
    'R': LetterScan := 61; 'S': LetterScan := 62;
  else
    LetterScan := 0;
  end;
end;

{ After Esc and '[' or 'O': read the rest of the sequence and queue its key. }
procedure DecodeSequence(Intro: Char);
var b, n, first: Integer; haveFirst: Boolean;
begin
  n := 0; first := 0; haveFirst := False;
  repeat
    b := ReadByte(SeqWaitMS);
    if b < 0 then exit;
    if (Intro = '[') and (n = 0) and (b = Ord('[')) then
    begin
      { Linux console F1..F5: Esc [ [ A..E }
      b := ReadByte(SeqWaitMS);
      if (b >= Ord('A')) and (b <= Ord('E')) then QueueScan(59 + b - Ord('A'));
      exit;
    end;
    Inc(n);
    if (b >= Ord('0')) and (b <= Ord('9')) then
    begin
      if not haveFirst then first := first * 10 + b - Ord('0');
    end
    else if b = Ord(';') then
      haveFirst := True
    else if (b >= $40) and (b <= $7E) then
    begin
      if Chr(b) = '~' then QueueScan(TildeScan(first))
      else QueueScan(LetterScan(Chr(b)));
      exit;
    end;
  until n > 16;
end;

{ Reads what the terminal sent for one key (waiting up to WaitMS, or for
  ever when negative) and queues its PC codes. }
procedure FetchKey(WaitMS: Integer);
var b, b2: Integer;
begin
  { A program that only asks whether a key waits, between writes, is
    drawn at the pace of its writes; one that waits is drawn at once. }
  if WaitMS <> 0 then RefreshScreen
  else if Dirty and (NowMS - LastRender >= RenderGapMS) then RenderNow;
  b := ReadByte(WaitMS);
  if b = -2 then
  begin
    Queue(#27);               { input ended: answer Esc so prompts can leave }
    exit;
  end;
  if b < 0 then exit;
  case b of
    27:
      begin
        b2 := ReadByte(EscWaitMS);
        if b2 < 0 then Queue(#27)
        else if (b2 = Ord('[')) or (b2 = Ord('O')) then DecodeSequence(Chr(b2))
        else
        begin
          Queue(#27);
          PendingByte := b2;
        end;
      end;
    127: Queue(#8);
    10: Queue(#13);
  else
    Queue(Chr(b));
  end;
end;

function KeyPressed: Boolean;
begin
  if KeyCount = 0 then FetchKey(0);
  KeyPressed := KeyCount > 0;
end;

function ReadKey: Char;
var i: Integer;
begin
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

procedure Delay(MS: Integer);
var req, rem: TimeSpec;
begin
  RefreshScreen;
  if MS <= 0 then exit;
  req.tv_sec := MS div 1000;
  req.tv_nsec := (MS mod 1000) * 1000000;
  while fpNanoSleep(@req, @rem) <> 0 do
  begin
    if fpGetErrno <> ESysEINTR then break;
    req := rem;
  end;
end;

procedure Sound(Hz: Integer);
begin
  { The terminal has one tone: its bell. }
  if OnTerminal and (Hz > 0) then fpWrite(1, #7, 1);
end;

procedure NoSound;
begin
end;

{ ---------- the terminal ---------- }

procedure RawKeyboard;
var t: Termios;
begin
  { The settings from before the program, not what a child left behind. }
  if not HaveSavedTerm then
  begin
    if TCGetAttr(0, SavedTerm) <> 0 then exit;
    HaveSavedTerm := True;
  end;
  t := SavedTerm;
  CFMakeRaw(t);
  t.c_oflag := SavedTerm.c_oflag;   { keep the output processing Video expects }
  TCSetAttr(0, TCSANOW, t);
end;

procedure CookedKeyboard;
begin
  if HaveSavedTerm then TCSetAttr(0, TCSANOW, SavedTerm);
end;

procedure StartTerminal;
begin
  InitVideo;
  ShownShape := -1;
  RawKeyboard;
  ClearScreen;
  Started := True;
  Suspended := False;
  Dirty := True;
  RenderNow;
end;

procedure SuspendTerminal;
begin
  if not OnTerminal or not Started or Suspended then exit;
  RenderNow;
  CookedKeyboard;
  DoneVideo;
  Suspended := True;
end;

procedure ResumeTerminal;
begin
  if not OnTerminal or not Started or not Suspended then exit;
  InitVideo;
  ShownShape := -1;
  RawKeyboard;
  ClearScreen;
  Suspended := False;
  Dirty := True;
  RenderNow;
end;

procedure RestoreTerminal;
begin
  if not OnTerminal or not Started then exit;
  if not Suspended then
  begin
    CursorLines := 1;
    RenderNow;
    SetCursorType(crUnderLine);
    CookedKeyboard;
    DoneVideo;
  end;
  Started := False;
  Suspended := False;
end;

procedure SignalResize(Sig: LongInt); cdecl;
begin
  Resized := True;
  Dirty := True;
end;

procedure SignalEnd(Sig: LongInt); cdecl;
begin
  RestoreTerminal;
  fpSignal(Sig, SignalHandler(SIG_DFL));
  fpKill(fpGetPid, Sig);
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
  KeyCount := 0; PendingByte := -1;
  IdleHook := nil;
  Resized := False;
  OnTerminal := (IsATTY(1) = 1) and (IsATTY(0) = 1);
  if OnTerminal then
  begin
    StartTerminal;
    fpSignal(SIGTERM, SignalHandler(@SignalEnd));
    fpSignal(SIGHUP, SignalHandler(@SignalEnd));
    fpSignal(SIGINT, SignalHandler(@SignalEnd));
    fpSignal(SIGQUIT, SignalHandler(@SignalEnd));
    fpSignal(SIGPIPE, SignalHandler(@SignalEnd));   { a print command that died }
    fpSignal(SIGWINCH, SignalHandler(@SignalResize));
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
