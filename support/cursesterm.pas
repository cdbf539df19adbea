{ The terminal under Crt, through ncursesw: terminfo says what the terminal
  can do (colours, cursor, the alternate screen and how to leave it), the
  locale says which characters it shows.  Crt keeps the PC's cells and
  hands over those that changed; this unit turns them into the terminal's
  characters and colours. }
{$mode fpc}
unit CursesTerm;

interface

type
  TCharset = (csASCII, csLatin1, csUTF8);

var
  TermCharset: TCharset;     { what the locale's characters are }
  TermColour: Boolean;       { colours, unless the terminal lacks them or NO_COLOR is set }
  TermRows, TermCols: Integer;

{ Takes the locale from the environment the way C programs do and tells
  the character set it names. }
function LocaleCharset: TCharset;

{ Takes the terminal on standard input and output; False, with the reason
  in Problem, when TERM is unset, dumb or unknown. }
function TermOpen(var Problem: string): Boolean;
function TermGlyph(C: Byte): LongWord;              { what shows PC code C, as Unicode }
procedure TermPut(Row, Col: Integer; Cell: Word);   { lo character, hi PC attribute }
procedure TermShow(Row, Col, CursorLines: Integer); { place the cursor and draw }
procedure TermTakeSize;                             { after a window-size signal }
procedure TermSizeMessage;                          { too small: say what is needed }
procedure TermLeave;                                { the terminal as before, for now }
procedure TermReturn;                               { after TermLeave; draw all again }
procedure TermClose;                                { the terminal as it was, for good }
{ For signal handlers: only writes prepared bytes and puts the saved
  terminal modes back. }
procedure TermEmergency;

implementation

uses BaseUnix, TermIO, Dos, PCChars;

const
  LC_ALL = 6;
  CODESET = 14;
  A_REVERSE = 1 shl 18;
  A_BLINK = 1 shl 19;
  A_BOLD = 1 shl 21;

type
  TCChar = record
    attr: LongWord;
    chars: array[0..4] of LongWord;
    ext_color: LongInt;
    spare: array[0..3] of LongWord;
  end;

function setlocale(category: LongInt; locale: PChar): PChar; cdecl; external 'c';
function nl_langinfo(item: LongInt): PChar; cdecl; external 'c';
function fdopen(fd: LongInt; mode: PChar): Pointer; cdecl; external 'c';
function fflush(f: Pointer): LongInt; cdecl; external 'c';

function newterm(term: PChar; outf, inf: Pointer): Pointer; cdecl; external 'ncursesw';
function set_term(s: Pointer): Pointer; cdecl; external 'ncursesw';
function endwin: LongInt; cdecl; external 'ncursesw';
function raw: LongInt; cdecl; external 'ncursesw';
function noecho: LongInt; cdecl; external 'ncursesw';
function nonl: LongInt; cdecl; external 'ncursesw';
function has_colors: Byte; cdecl; external 'ncursesw';
function start_color: LongInt; cdecl; external 'ncursesw';
function use_default_colors: LongInt; cdecl; external 'ncursesw';
function init_pair(pair, f, b: SmallInt): LongInt; cdecl; external 'ncursesw';
function tigetnum(name: PChar): LongInt; cdecl; external 'ncursesw';
function tigetstr(name: PChar): PChar; cdecl; external 'ncursesw';
function tiparm(s: PChar): PChar; cdecl; varargs; external 'ncursesw';
function curs_set(visibility: LongInt): LongInt; cdecl; external 'ncursesw';
function nc_move(y, x: LongInt): LongInt; cdecl; external 'ncursesw' name 'move';
function refresh: LongInt; cdecl; external 'ncursesw';
function erase: LongInt; cdecl; external 'ncursesw';
function clear: LongInt; cdecl; external 'ncursesw';
function attr_set(attrs: LongWord; pair: SmallInt; opts: Pointer): LongInt; cdecl; external 'ncursesw';
function mvaddnstr(y, x: LongInt; s: PChar; n: LongInt): LongInt; cdecl; external 'ncursesw';
function setcchar(wcval: Pointer; wch: Pointer; attrs: LongWord; pair: SmallInt; opts: Pointer): LongInt; cdecl; external 'ncursesw';
function mvadd_wch(y, x: LongInt; wch: Pointer): LongInt; cdecl; external 'ncursesw';
function resize_term(lines, cols: LongInt): LongInt; cdecl; external 'ncursesw';

{ PC colour numbers swap red and blue against curses'. }
const
  CursesColour: array[0..7] of SmallInt = (0, 4, 2, 6, 1, 5, 3, 7);

var
  Opened, Left: Boolean;
  WideColours: Boolean;
  Pairs: array[0..255] of SmallInt;
  NextPair, MaxPairs: LongInt;
  CursorStyle, CursorStyleReset: AnsiString;
  ShownShape: Integer;       { -1: none given yet }
  Saved: Termios;
  HaveSaved: Boolean;
  Emergency: array[0..255] of Char;
  EmergencyLength: Integer;
  Armed: Boolean;

function LocaleCharset: TCharset;
var name: AnsiString;
begin
  setlocale(LC_ALL, '');
  name := AnsiString(nl_langinfo(CODESET));
  if (name = 'UTF-8') or (name = 'utf8') then LocaleCharset := csUTF8
  else if (name = 'ISO-8859-1') or (name = 'ISO-8859-15') then LocaleCharset := csLatin1
  else LocaleCharset := csASCII;
end;

function Capability(const Name: AnsiString): AnsiString;
var s: PChar;
begin
  s := tigetstr(PChar(Name));
  if (s = nil) or (PtrUInt(s) = High(PtrUInt)) then Capability := '' else Capability := AnsiString(s);
end;

procedure PrepareEmergency;
var s: AnsiString;
begin
  s := Capability('sgr0') + Capability('op') + CursorStyleReset + Capability('cnorm') +
       Capability('rmcup');
  if Length(s) > SizeOf(Emergency) then SetLength(s, SizeOf(Emergency));
  if s <> '' then Move(s[1], Emergency[0], Length(s));
  EmergencyLength := Length(s);
end;

procedure TakeWindowSize;
var ws: TWinSize;
begin
  if (fpIOCtl(1, TIOCGWINSZ, @ws) = 0) and (ws.ws_row > 0) and (ws.ws_col > 0) then
  begin
    TermRows := ws.ws_row;
    TermCols := ws.ws_col;
  end;
end;

function TermOpen(var Problem: string): Boolean;
var term: AnsiString; outf, inf, screen: Pointer;
begin
  TermOpen := False;
  TermCharset := LocaleCharset;
  term := GetEnv('TERM');
  if term = '' then begin Problem := 'TERM is not set'; exit end;
  if term = 'dumb' then begin Problem := 'TERM=dumb cannot show it'; exit end;
  HaveSaved := TCGetAttr(0, Saved) = 0;
  outf := fdopen(1, 'w');
  inf := fdopen(0, 'r');
  if (outf = nil) or (inf = nil) then begin Problem := 'the terminal cannot be opened'; exit end;
  screen := newterm(nil, outf, inf);
  if screen = nil then
  begin
    Problem := 'TERM=' + term + ' is unknown to terminfo';
    exit;
  end;
  set_term(screen);
  raw;
  noecho;
  nonl;
  TermColour := (has_colors <> 0) and (GetEnv('NO_COLOR') = '');
  if TermColour then
  begin
    start_color;
    { Pair 0 is the terminal's own colours: every cell names its colours,
      and the reset after each update stays short. }
    use_default_colors;
    WideColours := tigetnum('colors') >= 16;
    MaxPairs := tigetnum('pairs');
  end;
  FillChar(Pairs, SizeOf(Pairs), 0);
  NextPair := 1;
  CursorStyle := Capability('Ss');
  CursorStyleReset := Capability('Se');
  ShownShape := -1;
  TermRows := 25; TermCols := 80;
  TakeWindowSize;
  resize_term(TermRows, TermCols);
  PrepareEmergency;
  Opened := True; Left := False; Armed := True;
  TermOpen := True;
end;

function PairFor(Fg, Bg: Integer): SmallInt;
var key: Integer;
begin
  key := Fg * 16 + Bg;
  if Pairs[key] = 0 then
  begin
    if (NextPair >= MaxPairs) or (NextPair > 255) then exit(0);
    init_pair(NextPair, Fg, Bg);
    Pairs[key] := NextPair;
    Inc(NextPair);
  end;
  PairFor := Pairs[key];
end;

function TermGlyph(C: Byte): LongWord;
begin
  case TermCharset of
    csUTF8: TermGlyph := PCUnicode[C];
    csLatin1:
      if (C >= 32) and (C < 127) then TermGlyph := C
      else if (PCUnicode[C] >= $A0) and (PCUnicode[C] <= $FF) then TermGlyph := PCUnicode[C]
      else TermGlyph := Ord(AsciiStandIn(C));
  else
    TermGlyph := Ord(AsciiStandIn(C));
  end;
end;

procedure TermPut(Row, Col: Integer; Cell: Word);
var attr, fg, bg, colour: Integer; attrs: LongWord; pair: SmallInt;
    text: array[0..1] of LongWord; cc: TCChar;
begin
  if not Opened or Left then exit;
  attr := Cell shr 8;
  fg := attr and 15; bg := (attr shr 4) and 7;
  if attr and $80 <> 0 then attrs := A_BLINK else attrs := 0;
  pair := 0;
  if TermColour then
  begin
    colour := CursesColour[fg and 7];
    if fg and 8 <> 0 then
      if WideColours then Inc(colour, 8) else attrs := attrs or A_BOLD;
    pair := PairFor(colour, CursesColour[bg]);
  end
  else
  begin
    { Without colours what they mark stays visible: the screens stand on
      black or blue, so any other background (the bar, a choice, an input
      area) is reverse video; a bright character is bold. }
    if fg and 8 <> 0 then attrs := attrs or A_BOLD;
    if (bg > 1) and (fg <> bg) then attrs := attrs or A_REVERSE;
  end;
  text[0] := TermGlyph(Cell and $FF); text[1] := 0;
  FillChar(cc, SizeOf(cc), 0);
  setcchar(@cc, @text, attrs, pair, nil);
  mvadd_wch(Row, Col, @cc);
end;

procedure TermShow(Row, Col, CursorLines: Integer);
var shape: Integer; s: PChar;
begin
  if not Opened or Left then exit;
  { 0 hidden, 1 underline, 2 block }
  if CursorLines = 0 then shape := 0
  else if CursorLines >= 4 then shape := 2
  else shape := 1;
  if (shape <> ShownShape) and ((CursorStyle = '') or (shape = 0) or (ShownShape <= 0)) then
    curs_set(shape);
  nc_move(Row, Col);
  refresh;
  if (shape <> ShownShape) and (shape > 0) and (CursorStyle <> '') then
  begin
    { Blinking block or blinking underline, like the PC's cursor. }
    if shape = 2 then s := tiparm(PChar(CursorStyle), LongInt(1))
    else s := tiparm(PChar(CursorStyle), LongInt(3));
    if s <> nil then fpWrite(1, s^, StrLen(s));
  end;
  ShownShape := shape;
end;

procedure TermTakeSize;
begin
  if not Opened then exit;
  TakeWindowSize;
  if Left then exit;
  resize_term(TermRows, TermCols);
  clear;
end;

procedure TermSizeMessage;
var lines: array[1..3] of AnsiString; r: Integer; cols, rows: string[12];
begin
  if not Opened or Left then exit;
  Str(TermCols, cols); Str(TermRows, rows);
  lines[1] := 'This program needs a terminal of at least 80 columns and 25 rows.';
  lines[2] := 'This one has ' + cols + ' columns and ' + rows + ' rows.';
  lines[3] := 'Please enlarge it; the program goes on by itself.';
  attr_set(0, 0, nil);
  erase;
  for r := 1 to 3 do
    if r <= TermRows then mvaddnstr(r - 1, 0, PChar(lines[r]), TermCols);
  refresh;
end;

procedure ResetCursorStyle;
begin
  if CursorStyleReset <> '' then fpWrite(1, CursorStyleReset[1], Length(CursorStyleReset));
end;

procedure TermLeave;
begin
  if not Opened or Left then exit;
  ResetCursorStyle;
  endwin;
  Left := True;
  Armed := False;
end;

procedure TermReturn;
begin
  if not Opened or not Left then exit;
  Left := False;
  Armed := True;
  TakeWindowSize;
  resize_term(TermRows, TermCols);
  clear;
  refresh;
  ShownShape := -1;
end;

procedure TermClose;
begin
  if not Opened then exit;
  TermLeave;
  Opened := False;
end;

procedure TermEmergency;
begin
  if not Armed then exit;
  Armed := False;
  if EmergencyLength > 0 then fpWrite(1, Emergency[0], EmergencyLength);
  if HaveSaved then TCSetAttr(0, TCSANOW, Saved);
end;

end.
