{ The terminal under Crt: its terminfo entry (through ncursesw's terminfo
  library) says how to place the cursor, set colours, show and hide the
  cursor and enter and leave the alternate screen; the locale says which
  characters it shows.  Crt keeps the PC's cells and hands over those that
  changed; this unit sends them as the terminal's characters and colours,
  with as few bytes as it can: the cursor is moved only where it is not
  already, and colours are set only where they change, never reset after
  each update (termscreen_cells.inc). }
{$mode fpc}
unit TermScreen;

interface

type
  TCharset = (csASCII, csLatin1, csUTF8);

var
  TermCharset: TCharset;     { what the locale's characters are }
  TermColour: Boolean;       { colours, unless the terminal lacks them or NO_COLOR is set }
  TermAltScreen: Boolean;    { the program's screen goes away at the end }
  TermRows, TermCols: Integer;
  { The terminal's suspend key (Ctrl-Z) stops the program; Crt sets it
    before TermOpen, where the program has a stop handler. }
  TermJobControl: Boolean;

{ Takes the locale from the environment the way C programs do and tells
  the character set it names. }
function LocaleCharset: TCharset;

{ Takes the terminal on standard input and output; False, with the reason
  in Problem, when TERM is unset, dumb or unknown. }
function TermOpen(var Problem: string): Boolean;
function TermGlyph(C: Byte): LongWord;              { what shows PC code C, as Unicode }
{ Cell as the terminal shows it on a cell cleared to background Ground:
  with colours Cell itself; without, its attribute as light grey on black
  or, where it marks something, black on light grey (brightness and blink
  kept). }
function TermCell(Cell: Word; Ground: Byte): Word;
procedure TermPut(Row, Col: Integer; Cell: Word);   { lo character, hi PC attribute, after TermCell }
procedure TermShow(Row, Col, CursorLines: Integer); { place the cursor and send it all }
procedure TermTakeSize;                             { after a window-size signal; clears }
procedure TermSizeMessage;                          { too small: say what is needed }
procedure TermLeave;                                { the terminal as before, for now }
procedure TermReturn;                               { after TermLeave; clears }
procedure TermClose;                                { the terminal as it was, for good }
{ For signal handlers: only writes prepared bytes and puts the saved
  terminal modes back. }
procedure TermEmergency;
{ For the stop and continue handlers: the terminal as before while the
  program is stopped, and taken again (its modes, the program's screen,
  cleared to be drawn anew) when it goes on. }
procedure TermStopped;
procedure TermContinued;
{ Gives unit TermKeys the key strings of the terminal terminfo is set up
  for. }
procedure TermLearnKeys;

implementation

uses BaseUnix, TermIO, Dos, PCChars, TermKeys;

const
  LC_CTYPE = 0;
  CODESET = 14;

function setlocale(category: LongInt; locale: PChar): PChar; cdecl; external 'c';
function nl_langinfo(item: LongInt): PChar; cdecl; external 'c';

{ ncursesw's terminfo library alone: the programs draw their own screen,
  and a start without the curses half loads and links one library less. }
function setupterm(term: PChar; fd: LongInt; errret: PLongInt): LongInt; cdecl; external 'tinfo';
function tigetnum(name: PChar): LongInt; cdecl; external 'tinfo';
function tigetflag(name: PChar): LongInt; cdecl; external 'tinfo';
function tigetstr(name: PChar): PChar; cdecl; external 'tinfo';
function tiparm(s: PChar): PChar; cdecl; varargs; external 'tinfo';

{ PC colour numbers swap red and blue against the terminal's. }
const
  AnsiColour: array[0..7] of Byte = (0, 4, 2, 6, 1, 5, 3, 7);
  { The bright PC colours as RGB values, for a terminal of direct colour. }
  BrightRGB: array[0..7] of LongInt = ($555555, $5555FF, $55FF55, $55FFFF,
                                       $FF5555, $FF55FF, $FFFF55, $FFFFFF);
  NoAttr = -1;

var
  Opened, Left: Boolean;
  WideColours, DirectColours, LastCellScrolls: Boolean;
  CapCup, CapSetaf, CapSetab, CapSgr0, CapBold, CapRev, CapBlink, CapClear,
  CapSmcup, CapRmcup, CapCnorm, CapCivis, CapCvvis, CapOp, CapInsert, CapSmir, CapRmir,
  CursorStyle, CursorStyleReset: AnsiString;
  OutBuf: AnsiString;
  AtRow, AtCol: Integer;     { where the terminal's cursor is; -1 not known }
  ShownAttr: Integer;        { the PC attribute the terminal writes in; NoAttr not known }
  ShownShape: Integer;       { -1: none given yet }
  BeforeLast: Word;          { the cell left of the bottom-right one, as put }
  BeforeLastPut: Boolean;
  Saved: Termios;
  HaveSaved: Boolean;
  Emergency: array[0..255] of Char;
  EmergencyLength: Integer;
  Armed: Boolean;

function LocaleCharset: TCharset;
var name: AnsiString;
begin
  { only the characters' category: the others (numbers, dates, messages)
    are never asked, and each would be a file read at every start }
  setlocale(LC_CTYPE, '');
  name := AnsiString(nl_langinfo(CODESET));
  if (name = 'UTF-8') or (name = 'utf8') then LocaleCharset := csUTF8
  else if (name = 'ISO-8859-1') or (name = 'ISO-8859-15') then LocaleCharset := csLatin1
  else LocaleCharset := csASCII;
end;

{ A capability's string without its padding ($<5>): the delays were for
  the terminals of old, and would be sent as text. }
function Capability(const Name: AnsiString): AnsiString;
var s: PChar; c: AnsiString; at, close: Integer;
begin
  s := tigetstr(PChar(Name));
  if (s = nil) or (PtrUInt(s) = High(PtrUInt)) then c := '' else c := AnsiString(s);
  at := Pos('$<', c);
  while at > 0 do
  begin
    close := at + 2;
    while (close <= Length(c)) and (c[close] <> '>') do Inc(close);
    Delete(c, at, close - at + 1);
    at := Pos('$<', c);
  end;
  Capability := c;
end;

{ One parameter put into a capability. }
function With1(const Cap: AnsiString; N: LongInt): AnsiString;
var s: PChar;
begin
  With1 := '';
  if Cap = '' then exit;
  s := tiparm(PChar(Cap), N);
  if s <> nil then With1 := AnsiString(s);
end;

procedure Flush;
var done, n: LongInt;
begin
  done := 0;
  while done < Length(OutBuf) do
  begin
    n := fpWrite(1, OutBuf[done + 1], Length(OutBuf) - done);
    if n <= 0 then
      if fpGetErrno = ESysEINTR then continue else break;
    Inc(done, n);
  end;
  OutBuf := '';
end;

procedure RawModes;
var t: Termios;
begin
  if not HaveSaved then exit;
  t := Saved;
  CFMakeRaw(t);
  t.c_oflag := Saved.c_oflag;
  if TermJobControl then
  begin
    { Of the signal keys only suspend stays: Ctrl-C and Ctrl-\ are keys
      of the program; the keys typed ahead are kept through a stop. }
    t.c_lflag := t.c_lflag or ISIG or NOFLSH;
    t.c_cc[VINTR] := 0;   { _POSIX_VDISABLE }
    t.c_cc[VQUIT] := 0;
  end;
  TCSetAttr(0, TCSANOW, t);
end;

procedure SavedModes;
begin
  if HaveSaved then TCSetAttr(0, TCSANOW, Saved);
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

{ Everything the terminal showed is to be sent again. }
procedure Cleared;
begin
  OutBuf := OutBuf + CapSgr0 + CapClear;
  AtRow := -1; AtCol := -1;
  ShownAttr := NoAttr;
  BeforeLastPut := False;
end;

{ What puts the terminal's looks back: attributes, colours, the cursor and
  the normal screen. }
function Restoring: AnsiString;
begin
  Restoring := CapSgr0 + CapOp + CursorStyleReset + CapCnorm + CapRmcup;
  { Without an alternate screen the program's screen stays: the shell goes
    on below it. }
  if not TermAltScreen then
    Restoring := Restoring + AnsiString(tiparm(PChar(CapCup), LongInt(TermRows - 1), LongInt(0))) + #13#10;
end;

procedure PrepareEmergency;
var s: AnsiString;
begin
  s := Restoring;
  if Length(s) > SizeOf(Emergency) then SetLength(s, SizeOf(Emergency));
  if s <> '' then Move(s[1], Emergency[0], Length(s));
  EmergencyLength := Length(s);
end;

procedure TermLearnKeys;
var i: Integer; name: string; s: PChar;
begin
  ForgetKeys;
  for i := 1 to KeyCapabilities do
  begin
    name := KeyCapability(i) + #0;
    s := tigetstr(@name[1]);
    if (s <> nil) and (PtrUInt(s) <> High(PtrUInt)) then LearnKey(KeyCapability(i), StrPas(s));
  end;
end;

{ Colours are RGB values: a colour number from 8 up is no palette entry. }
function HasDirectColours: Boolean;
var s: PChar;
begin
  s := tigetstr('RGB');
  HasDirectColours := (tigetflag('RGB') > 0) or (tigetnum('RGB') > 0) or
                      ((s <> nil) and (PtrUInt(s) <> High(PtrUInt))) or (tigetnum('colors') > 256);
end;

function TermOpen(var Problem: string): Boolean;
var term: AnsiString; err: LongInt;
begin
  TermOpen := False;
  TermCharset := LocaleCharset;
  term := GetEnv('TERM');
  if term = '' then begin Problem := 'TERM is not set'; exit end;
  if term = 'dumb' then begin Problem := 'TERM=dumb cannot show it'; exit end;
  err := 0;
  if (setupterm(nil, 1, @err) <> 0) or (err <> 1) then
  begin
    Problem := 'TERM=' + term + ' is unknown to terminfo';
    exit;
  end;
  CapCup := Capability('cup');
  if CapCup = '' then begin Problem := 'TERM=' + term + ' cannot place the cursor'; exit end;
  CapSgr0 := Capability('sgr0');
  { Charsets stay as they are: a UTF-8 terminal needs neither designation
    nor shift. }
  if TermCharset = csUTF8 then
  begin
    if Copy(CapSgr0, 1, 3) = #27'(B' then Delete(CapSgr0, 1, 3);
    if Pos(#15, CapSgr0) > 0 then Delete(CapSgr0, Pos(#15, CapSgr0), 1);
  end;
  CapOp := Capability('op');
  CapSetaf := Capability('setaf');
  CapSetab := Capability('setab');
  CapBold := Capability('bold');
  CapRev := Capability('rev');
  CapBlink := Capability('blink');
  CapClear := Capability('clear');
  CapSmcup := Capability('smcup');
  CapRmcup := Capability('rmcup');
  CapCnorm := Capability('cnorm');
  CapCivis := Capability('civis');
  CapCvvis := Capability('cvvis');
  CursorStyle := Capability('Ss');
  CursorStyleReset := Capability('Se');
  TermAltScreen := CapSmcup <> '';
  TermColour := (tigetnum('colors') >= 8) and (CapSetaf <> '') and (CapSetab <> '') and
                (GetEnv('NO_COLOR') = '');
  WideColours := tigetnum('colors') >= 16;
  DirectColours := HasDirectColours;
  LastCellScrolls := (tigetflag('am') > 0) and (tigetflag('xenl') <= 0);
  CapInsert := Capability('ich1');
  if CapInsert = '' then CapInsert := With1(Capability('ich'), 1);
  CapSmir := Capability('smir');
  CapRmir := Capability('rmir');
  TermLearnKeys;
  TermRows := 25; TermCols := 80;
  TakeWindowSize;
  HaveSaved := TCGetAttr(0, Saved) = 0;
  PrepareEmergency;
  RawModes;
  OutBuf := CapSmcup;
  Cleared;
  Flush;
  ShownShape := -1;
  Opened := True; Left := False; Armed := True;
  TermOpen := True;
end;

{$I termscreen_cells.inc}

procedure TermTakeSize;
begin
  if not Opened then exit;
  TakeWindowSize;
  if Left then exit;
  Armed := False;      { the bottom row moved }
  PrepareEmergency;
  Armed := True;
  Cleared;
end;

{ Each line cut at blanks into pieces that fit the window's width: a
  narrow window shows all of it. }
procedure TermSizeMessage;
var lines: array[1..3] of AnsiString; r, row, cut: Integer; cols, rows: string[12]; rest: AnsiString;
begin
  if not Opened or Left then exit;
  Str(TermCols, cols); Str(TermRows, rows);
  lines[1] := 'This program needs a terminal of at least 80 columns and 25 rows.';
  lines[2] := 'This one has ' + cols + ' columns and ' + rows + ' rows.';
  lines[3] := 'Please enlarge it; the program goes on by itself.';
  Cleared;
  row := 0;
  for r := 1 to 3 do
  begin
    rest := lines[r];
    while (rest <> '') and (row < TermRows) do
    begin
      cut := Length(rest);
      if cut > TermCols then
      begin
        cut := TermCols + 1;
        while (cut > 1) and (rest[cut] <> ' ') do Dec(cut);
        if cut <= 1 then cut := TermCols else Dec(cut);
      end;
      MoveTo(row, 0);
      OutBuf := OutBuf + Copy(rest, 1, cut);
      AtRow := -1;
      Delete(rest, 1, cut);
      while (rest <> '') and (rest[1] = ' ') do Delete(rest, 1, 1);
      Inc(row);
    end;
  end;
  Flush;
end;

procedure TermLeave;
begin
  if not Opened or Left then exit;
  Armed := False;
  OutBuf := OutBuf + Restoring;
  Flush;
  SavedModes;
  Left := True;
end;

procedure TermReturn;
begin
  if not Opened or not Left then exit;
  Left := False;
  RawModes;
  TakeWindowSize;
  OutBuf := CapSmcup;
  Cleared;
  Flush;
  ShownShape := -1;
  Armed := True;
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

var
  StoppedHere: Boolean;   { TermStopped gave the terminal back }

procedure TermStopped;
begin
  if not Opened or Left or not Armed then exit;
  TermEmergency;
  StoppedHere := True;
end;

{ Also after a stop that no handler saw (SIGSTOP): the shell has put its
  own modes back meanwhile. }
procedure TermContinued;
begin
  if not Opened or Left then exit;
  RawModes;
  if StoppedHere and (CapSmcup <> '') then fpWrite(1, CapSmcup[1], Length(CapSmcup));
  StoppedHere := False;
  ShownShape := -1;
  Armed := True;
end;

end.
