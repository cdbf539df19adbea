{ Terminal input bytes to PC key codes: a character, or #0 and a scan code.
  Pure, so that its rules can be tried by a table; the generator reads its
  keys by the same rules. }
{$mode fpc}
unit TermKeys;

interface

type
  TDecodedKey = record
    Consumed: Integer;      { bytes used; 0 means wait for more to decide }
    Count: Integer;         { 0: no key (an unknown sequence, a refused character) }
    Codes: array[0..1] of Byte;
    Refused: Boolean;       { a character the PC set lacks: say so with the tone }
  end;

{ Decodes the first key of Bytes[Start..Start+Len-1].  With MoreMayFollow
  a lone Esc or a cut sequence asks for more; without it (the Esc delay has
  passed) the bytes stand as they are, so an Esc alone is the Esc key.
  Bytes from 128 up are UTF-8, or Latin-1 when Latin1 is set. }
function DecodeKey(const Bytes: array of Byte; Start, Len: Integer; MoreMayFollow, Latin1: Boolean): TDecodedKey;

{ The Esc delay in milliseconds from the value of ESCDELAY: a whole number
  from 0 to 10000, else 25. }
function EscapeDelayMS(const Value: string): Integer;

{ The key strings of the terminal's terminfo entry, decoded before the
  fixed forms, which stay for what the entry does not list (the other form
  of the arrows, a lone Esc).  The capabilities are read in the order of
  KeyCapability; where two send the same bytes the first is kept:
  Backspace, the keys the programs use, their shifted forms (the shift
  dropped, as in the fixed forms), then F13 and up. }
const
  KeyCapabilities = 88;
function KeyCapability(I: Integer): string;     { I from 1 to KeyCapabilities }
{ Takes capability Name with the bytes the terminal sends.  Ignored: an
  empty string, one that starts with a typed character, and the bytes that
  are a key of their own everywhere (Ctrl-C, Tab, Enter, Esc). }
procedure LearnKey(const Name, Bytes: string);
procedure ForgetKeys;

var
  { kcub1 is ^H, the byte of Backspace (learnt first): a screen that edits
    no text takes it as Left. }
  LeftSendsBackspace: Boolean;

implementation

uses PCChars;

type
  TLearnedKey = record
    Bytes: string[31];
    Key: TDecodedKey;
  end;

var
  Learned: array[1..KeyCapabilities] of TLearnedKey;
  LearnedCount: Integer;

const
  Esc = 27;
  ScanUp = 72; ScanDown = 80; ScanRight = 77; ScanLeft = 75;
  ScanHome = 71; ScanEnd = 79; ScanIns = 82; ScanDel = 83;
  ScanPgUp = 73; ScanPgDn = 81; ScanF1 = 59; ScanBackTab = 15;

function Plain(Consumed, C: Integer): TDecodedKey;
begin
  Plain.Consumed := Consumed; Plain.Count := 1;
  Plain.Codes[0] := C; Plain.Codes[1] := 0; Plain.Refused := False;
end;

function Extended(Consumed, Scan: Integer): TDecodedKey;
begin
  Extended.Consumed := Consumed; Extended.Count := 2;
  Extended.Codes[0] := 0; Extended.Codes[1] := Scan; Extended.Refused := False;
end;

function Nothing(Consumed: Integer): TDecodedKey;
begin
  Nothing.Consumed := Consumed; Nothing.Count := 0;
  Nothing.Codes[0] := 0; Nothing.Codes[1] := 0; Nothing.Refused := False;
end;

function ScanOrNothing(Consumed, Scan: Integer): TDecodedKey;
begin
  if Scan > 0 then ScanOrNothing := Extended(Consumed, Scan)
  else ScanOrNothing := Nothing(Consumed);
end;

{ The final letter of CSI and SS3 sequences (xterm, VT100, rxvt). }
function ScanOfLetter(C: Char): Integer;
begin
  case C of
    'A': ScanOfLetter := ScanUp;
    'B': ScanOfLetter := ScanDown;
    'C': ScanOfLetter := ScanRight;
    'D': ScanOfLetter := ScanLeft;
    'H': ScanOfLetter := ScanHome;
    'F': ScanOfLetter := ScanEnd;
    'P'..'S': ScanOfLetter := ScanF1 + Ord(C) - Ord('P');
    'Z': ScanOfLetter := ScanBackTab;
  else
    ScanOfLetter := 0;
  end;
end;

{ Esc [ n ~ (and Esc [ n ; m ~ with modifiers, which are dropped). }
function ScanOfNumber(N: Integer): Integer;
begin
  case N of
    1, 7: ScanOfNumber := ScanHome;
    2: ScanOfNumber := ScanIns;
    3: ScanOfNumber := ScanDel;
    4, 8: ScanOfNumber := ScanEnd;
    5: ScanOfNumber := ScanPgUp;
    6: ScanOfNumber := ScanPgDn;
    11..15: ScanOfNumber := ScanF1 + N - 11;
    17..21: ScanOfNumber := ScanF1 + 5 + N - 17;
    23: ScanOfNumber := 133;   { F11 }
    24: ScanOfNumber := 134;   { F12 }
  else
    ScanOfNumber := 0;
  end;
end;

function WaitOrEsc(More: Boolean): TDecodedKey;
begin
  if More then WaitOrEsc := Nothing(0) else WaitOrEsc := Plain(1, Esc);
end;

function DecodeCSI(const B: array of Byte; S, Len: Integer; More: Boolean): TDecodedKey;
var i, firstNumber, number: Integer; c: Byte;
begin
  i := 2;
  if (i < Len) and (B[S + i] = Ord('[')) then
  begin
    { Linux console F1 to F5: Esc [ [ A..E }
    if i + 1 >= Len then exit(WaitOrEsc(More));
    c := B[S + i + 1];
    if (c >= Ord('A')) and (c <= Ord('E')) then exit(Extended(i + 2, ScanF1 + c - Ord('A')));
    exit(Nothing(i + 2));
  end;
  firstNumber := -1; number := -1;
  while (i < Len) and (B[S + i] >= $30) and (B[S + i] <= $3F) do
  begin
    c := B[S + i];
    if (c >= Ord('0')) and (c <= Ord('9')) then
    begin
      if number < 0 then number := 0 else number := number * 10;
      number := number + c - Ord('0');
      if number > 9999 then number := 9999;
    end
    else if firstNumber < 0 then
    begin
      firstNumber := number;
      number := -1;
    end;
    Inc(i);
  end;
  if firstNumber < 0 then firstNumber := number;
  while (i < Len) and (B[S + i] >= $20) and (B[S + i] <= $2F) do Inc(i);
  if i >= Len then exit(WaitOrEsc(More));
  c := B[S + i];
  if (c < $40) or (c > $7E) then exit(Plain(1, Esc));   { not a sequence after all }
  if c = Ord('~') then DecodeCSI := ScanOrNothing(i + 1, ScanOfNumber(firstNumber))
  else DecodeCSI := ScanOrNothing(i + 1, ScanOfLetter(Chr(c)));
end;

function DecodeSS3(const B: array of Byte; S, Len: Integer; More: Boolean): TDecodedKey;
var c: Char;
begin
  if Len < 3 then exit(WaitOrEsc(More));
  c := Chr(B[S + 2]);
  if ScanOfLetter(c) > 0 then DecodeSS3 := Extended(3, ScanOfLetter(c))
  else if c = 'M' then DecodeSS3 := Plain(3, 13)                       { keypad Enter }
  else if (c >= 'p') and (c <= 'y') then DecodeSS3 := Plain(3, Ord('0') + Ord(c) - Ord('p'))
  else DecodeSS3 := Nothing(3);
end;

function Character(Consumed: Integer; U: LongWord): TDecodedKey;
var code: Integer;
begin
  code := PCFromUnicode(U);
  if code >= 128 then Character := Plain(Consumed, code)
  else
  begin
    Character := Nothing(Consumed);
    Character.Refused := True;
  end;
end;

function DecodeUTF8(const B: array of Byte; S, Len: Integer; More: Boolean): TDecodedKey;
var lead, b1: Byte; length, i: Integer; u: LongWord;
begin
  lead := B[S];
  if lead and $E0 = $C0 then begin length := 2; u := lead and $1F end
  else if lead and $F0 = $E0 then begin length := 3; u := lead and $0F end
  else if lead and $F8 = $F0 then begin length := 4; u := lead and $07 end
  else exit(Nothing(1));
  for i := 1 to length - 1 do
  begin
    if i >= Len then
    begin
      if More then exit(Nothing(0));
      exit(Nothing(Len));
    end;
    b1 := B[S + i];
    if b1 and $C0 <> $80 then exit(Nothing(i));
    u := (u shl 6) or (b1 and $3F);
  end;
  DecodeUTF8 := Character(length, u);
end;

function FixedKey(const Bytes: array of Byte; Start, Len: Integer; MoreMayFollow, Latin1: Boolean): TDecodedKey;
var b: Byte;
begin
  if Len <= 0 then exit(Nothing(0));
  b := Bytes[Start];
  if b = Esc then
  begin
    if Len = 1 then exit(WaitOrEsc(MoreMayFollow));
    case Chr(Bytes[Start + 1]) of
      '[': FixedKey := DecodeCSI(Bytes, Start, Len, MoreMayFollow);
      'O': FixedKey := DecodeSS3(Bytes, Start, Len, MoreMayFollow);
    else
      FixedKey := Plain(1, Esc);   { Esc, then whatever follows as keys of their own }
    end;
  end
  else if (b = 127) or (b = 8) then FixedKey := Plain(1, 8)
  else if (b = 10) or (b = 13) then FixedKey := Plain(1, 13)
  else if b = 0 then FixedKey := Nothing(1)          { a PC never sends a bare 0 }
  else if b < 128 then FixedKey := Plain(1, b)
  else if Latin1 then
  begin
    if b >= $A0 then FixedKey := Character(1, b) else FixedKey := Nothing(1);
  end
  else FixedKey := DecodeUTF8(Bytes, Start, Len, MoreMayFollow);
end;

function DecodeKey(const Bytes: array of Byte; Start, Len: Integer; MoreMayFollow, Latin1: Boolean): TDecodedKey;
var i, j, n, best: Integer; fixed: TDecodedKey; longerMayCome, starts: Boolean;
begin
  if Len <= 0 then exit(Nothing(0));
  best := 0; longerMayCome := False;
  for i := 1 to LearnedCount do
  begin
    n := Length(Learned[i].Bytes);
    starts := True;
    j := 1;
    while starts and (j <= n) and (j <= Len) do
    begin
      starts := Bytes[Start + j - 1] = Ord(Learned[i].Bytes[j]);
      Inc(j);
    end;
    if starts then
      if n <= Len then
      begin
        if (best = 0) or (n > Length(Learned[best].Bytes)) then best := i;
      end
      else longerMayCome := True;
  end;
  if longerMayCome and MoreMayFollow then exit(Nothing(0));
  fixed := FixedKey(Bytes, Start, Len, MoreMayFollow, Latin1);
  { A longer key of the fixed forms is not cut in two. }
  if (best = 0) or ((fixed.Count > 0) and (fixed.Consumed > Length(Learned[best].Bytes))) then
    DecodeKey := fixed
  else
    DecodeKey := Learned[best].Key;
end;

const
  { The programs' keys and their shifted forms, in the order they are taken. }
  NamedKeys = 34;
  NamedCapability: array[1..NamedKeys] of string[5] = (
    'kbs', 'kcuu1', 'kcud1', 'kcub1', 'kcuf1', 'kf1', 'kf2', 'kf3', 'kf4', 'kf5', 'kf6', 'kf7',
    'kf8', 'kf9', 'kf10', 'khome', 'kend', 'kpp', 'knp', 'kich1', 'kdch1', 'kcbt', 'kent',
    'kf11', 'kf12', 'kUP', 'kDN', 'kri', 'kind', 'kLFT', 'kRIT', 'kHOM', 'kEND', 'kPRV');
  MoreNamed: array[1..3] of string[5] = ('kNXT', 'kIC', 'kDC');
  { 0: a character (Backspace, Enter); else the scan code }
  NamedScan: array[1..NamedKeys + 3] of Byte = (
    0, ScanUp, ScanDown, ScanLeft, ScanRight, ScanF1, ScanF1 + 1, ScanF1 + 2, ScanF1 + 3, ScanF1 + 4,
    ScanF1 + 5, ScanF1 + 6, ScanF1 + 7, ScanF1 + 8, ScanF1 + 9, ScanHome, ScanEnd, ScanPgUp, ScanPgDn,
    ScanIns, ScanDel, ScanBackTab, 0, 133, 134, ScanUp, ScanDown, ScanUp, ScanDown, ScanLeft,
    ScanRight, ScanHome, ScanEnd, ScanPgUp, ScanPgDn, ScanIns, ScanDel);

function KeyCapability(I: Integer): string;
var n: string[3];
begin
  if I <= NamedKeys then KeyCapability := NamedCapability[I]
  else if I <= NamedKeys + 3 then KeyCapability := MoreNamed[I - NamedKeys]
  else
  begin
    Str(I - NamedKeys - 3 + 12, n);
    KeyCapability := 'kf' + n;
  end;
end;

{ Bytes that are a key of their own on every terminal. }
function KeepsItsOwnMeaning(const Bytes: string): Boolean;
begin
  if Bytes = '' then exit(True);
  if (Bytes[1] >= ' ') and (Bytes[1] < #127) then exit(True);   { typing a character }
  KeepsItsOwnMeaning := (Length(Bytes) = 1) and (Bytes[1] in [#3, #9, #13, #27]);
end;

procedure LearnKey(const Name, Bytes: string);
var i: Integer; k: TDecodedKey; b: array[0..31] of Byte;
begin
  if (Name = 'kcub1') and (Bytes = #8) then LeftSendsBackspace := True;
  if KeepsItsOwnMeaning(Bytes) or (Length(Bytes) > 31) or (LearnedCount >= KeyCapabilities) then exit;
  for i := 1 to LearnedCount do
    if Learned[i].Bytes = Bytes then exit;
  k := Nothing(0);
  for i := 1 to NamedKeys + 3 do
    if KeyCapability(i) = Name then
      if Name = 'kbs' then k := Plain(0, 8)
      else if Name = 'kent' then k := Plain(0, 13)
      else k := Extended(0, NamedScan[i]);
  if k.Count = 0 then
  begin
    { F13 and up: the key the fixed forms make of it (xterm's shifted F1
      is F1), else none; either way the whole string is used. }
    for i := 1 to Length(Bytes) do b[i - 1] := Ord(Bytes[i]);
    k := FixedKey(b, 0, Length(Bytes), False, False);
    if (k.Consumed <> Length(Bytes)) or (k.Count <> 2) then k := Nothing(0);
  end;
  k.Consumed := Length(Bytes);
  Inc(LearnedCount);
  Learned[LearnedCount].Bytes := Bytes;
  Learned[LearnedCount].Key := k;
end;

procedure ForgetKeys;
begin
  LearnedCount := 0;
  LeftSendsBackspace := False;
end;

function EscapeDelayMS(const Value: string): Integer;
var v: LongInt; code: Word;
begin
  EscapeDelayMS := 25;
  if Value = '' then exit;
  Val(Value, v, code);
  if (code = 0) and (v >= 0) and (v <= 10000) and (Value[1] in ['0'..'9']) then EscapeDelayMS := v;
end;

end.
