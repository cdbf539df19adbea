{ The one-line field editor of the generated programs, with the key
  handling of the generator's own editor: always insert mode, the first
  typed character replaces the old text, WordStar and cursor keys. }
unit EditLn;

interface

uses Crt;

const
  UpKey = #200;
  DownKey = #208;
  Tab = #9;

type
  CharSet = set of Char;

{ A key as one code: an extended key is its scan code plus 128, a typed
  PC character from 128 up its code plus 256.  Ctrl-C ends the program. }
function get_key: Integer;
procedure halt_with_message(message: string);
procedure EditLine(var s: OpenString; maxlen, x, y: Integer;
                   LegalChars, Term: CharSet; var Tc: Char);
{ EditLine for a number: a key that would not fit gets the tone, nothing
  is pushed out at the end.  again: editing goes on after a refusal, at
  the end of the text, and the first key does not clear it. }
procedure EditNumber(var s: OpenString; maxlen, x, y: Integer;
                     LegalChars, Term: CharSet; var Tc: Char; again: Boolean);

{ An Integer or a real typed at x,y of the current window.  The input
  takes the width of the area that the program blanked at that cell for
  the field (its places before and after the point and one more), or,
  where none was blanked (the find question), the rest of the window
  line up to what the type can need.  A key that would not fit gets the
  tone; at Enter, a number the type cannot hold (out of range, too
  large or too small for a real) or that does not read is refused with
  the tone and the editing goes on.  Up and Esc leave a refused number
  with the old value.  An untouched entry keeps the value as it was. }
procedure getintval(var v: Integer; x, y: Integer; LegalChars, Term: CharSet; var Tc: Char);
procedure getrealval(var v: Real; x, y: Integer; LegalChars, Term: CharSet; var Tc: Char);

implementation

uses Windows;

procedure halt_with_message(message: string);
begin
  Window(1, 1, ScreenCols, ScreenRows);
  TextColor(LightGray);
  TextBackground(Black);
  GoToXY(1, 25);
  Write(message);
  ClrEol;
  parting_words := message;
  Halt(0);
end;

function get_key: Integer;
var k: Integer;
begin
  k := Ord(ReadKey);
  if (k = 0) and KeyPressed then
  begin
    k := Ord(ReadKey);
    if k < 128 then k := k + 128;
  end
  else if k >= 128 then k := k + 256;
  if k = 3 then halt_with_message('Program terminated by user');
  get_key := k;
end;

{ Whether a key from get_key may be typed where LegalChars holds: the PC's
  own letters (codes 128 to 255, given as code + 256) go where letters go. }
function legal(key: Integer; const LegalChars: CharSet): Boolean;
begin
  legal := (Chr(key and 255) in LegalChars) or ((key >= 384) and ('a' in LegalChars));
end;

procedure edit(var s: OpenString; maxlen, x, y: Integer;
               LegalChars, Term: CharSet; var Tc: Char; number, again: Boolean);
var p, key: Integer; first: Boolean;
begin
  { Never more than the caller's string can hold. }
  if maxlen > High(s) then maxlen := High(s);
  if maxlen < 0 then maxlen := 0;
  { A length past what the string holds (a variable the caller never
    set) would have Delete and Insert move bytes beyond it. }
  if length(s) > High(s) then s[0] := Chr(High(s));
  first := not again;
  GoToXY(x, y);
  { The field and no more; so the cursor never leaves it either. The
    text is shown as glyphs: a control character in it (a variable the
    caller never set, a stray byte of a data file) must not move the
    cursor. }
  WriteGlyphs(copy(s, 1, maxlen));
  if again then p := length(s) else p := 0;
  if p > maxlen then p := maxlen;
  repeat
    GoToXY(x + p, y);
    key := get_key;
    if (key < 256) and (UpCase(Chr(key)) in Term) then break;
    case key of
      32..126, 384..511:
        { The PC's own letters (and lines) go where text goes. }
        if first and legal(key, LegalChars) and (maxlen > 0) then
        begin
          { The first character typed replaces the whole old text. }
          Write(spaces(maxlen));
          s := Chr(key and 255);
          p := 1;
          GoToXY(x, y);
          Write(s);
        end
        else if (p < maxlen) and legal(key, LegalChars) and
                not (number and (length(s) >= maxlen)) then
        begin
          if length(s) >= maxlen then Delete(s, maxlen, 255);
          Inc(p);
          Insert(Chr(key and 255), s, p);
          WriteGlyphs(copy(s, p, maxlen - p + 1));
        end
        else
          beep;
      19, 203: if p > 0 then Dec(p);
      4, 205: if (p < length(s)) and (p < maxlen) then Inc(p);
      1, 199: p := 0;
      6, 207: if length(s) < maxlen then p := length(s) else p := maxlen;
      7, 211:
        if p < length(s) then
        begin
          Delete(s, p + 1, 1);
          WriteGlyphs(copy(s, p + 1, maxlen - p));
          Write(' ');
        end;
      8:
        if p > 0 then
        begin
          Delete(s, p, 1);
          GoToXY(x + p - 1, y);
          WriteGlyphs(copy(s, p, maxlen - p + 1));
          Write(' ');
          Dec(p);
        end;
      25:
        begin
          Write(spaces(maxlen - p));
          Delete(s, p + 1, 255);
        end;
    end;
    first := False;
  until False;
  p := length(s);
  if p > maxlen then p := maxlen;
  GoToXY(x + p, y);
  if maxlen - p > 0 then Write(spaces(maxlen - p));
  Tc := UpCase(Chr(key));
end;

procedure EditLine(var s: OpenString; maxlen, x, y: Integer;
                   LegalChars, Term: CharSet; var Tc: Char);
begin
  edit(s, maxlen, x, y, LegalChars, Term, Tc, False, False);
end;

procedure EditNumber(var s: OpenString; maxlen, x, y: Integer;
                     LegalChars, Term: CharSet; var Tc: Char; again: Boolean);
begin
  edit(s, maxlen, x, y, LegalChars, Term, Tc, True, again);
end;

function number_width(x, y, most: Integer): Integer;
var w: Integer;
begin
  w := input_width(x, y);
  if w <= 0 then
  begin
    w := Lo(WindMax) - Lo(WindMin) + 2 - x;
    if w > most then w := most;
  end;
  if w > 80 then w := 80;
  if w < 1 then w := 1;
  number_width := w;
end;

function finite(v: Real): Boolean;
begin
  finite := v - v = 0;     { false for an infinity and for NaN }
end;

{ Without the trailing zeros of its decimals, and the point with them. }
function without_zeros(s: string): string;
begin
  if pos('.', s) > 0 then
  begin
    while s[length(s)] = '0' do Dec(s[0]);
    if s[length(s)] = '.' then Dec(s[0]);
  end;
  without_zeros := s;
end;

{ v in at most w characters, in a form that val reads back: fixed point
  with the decimals that fit, else mantissa and exponent; stars when
  not even that fits.  (Fixed point only below 1e15, so that str never
  writes more than the string holds.) }
function real_text(v: Real; w: Integer): string;
var s: string; d, e: Integer; m: Real; es: string[12];
begin
  real_text := Strings(w, '*');
  if not finite(v) then exit;
  if Abs(v) < 1e15 then
    for d := 6 downto 0 do
    begin
      str(v:0:d, s);
      s := without_zeros(s);
      if (length(s) <= w) and ((v = 0) or ((s <> '0') and (s <> '-0'))) then
      begin
        real_text := s;
        exit;
      end;
    end;
  m := Abs(v);
  e := 0;
  while m >= 10 do begin m := m / 10; Inc(e); end;
  while (m < 1) and (e > -400) do begin m := m * 10; Dec(e); end;
  for d := 6 downto 0 do
  begin
    str(m:0:d, s);
    if copy(s, 1, 2) = '10' then
    begin
      str(m / 10:0:d, s);
      str(e + 1, es);
    end
    else
      str(e, es);
    s := without_zeros(s) + 'E' + es;
    if v < 0 then s := '-' + s;
    if length(s) <= w then
    begin
      real_text := s;
      exit;
    end;
  end;
end;

function read_int(s: string; var v: Integer): Boolean;
var value: Int64; code: Word;
begin
  s := trim_blanks(s);
  if s = '' then s := '0';
  val(s, value, code);
  read_int := False;
  if (code <> 0) or (value < Low(Integer)) or (value > High(Integer)) then exit;
  v := value;
  read_int := True;
end;

{ Not an infinity, and not a number too small for the type that would
  be stored as 0. }
function read_real(s: string; var v: Real): Boolean;
var value: Real; code: Word; i: Integer; digit: Boolean;
begin
  s := trim_blanks(s);
  if s = '' then s := '0';
  val(s, value, code);
  digit := False;
  i := 1;
  while (i <= length(s)) and (UpCase(s[i]) <> 'E') do
  begin
    if s[i] in ['1'..'9'] then digit := True;
    Inc(i);
  end;
  read_real := False;
  if (code <> 0) or not finite(value) or ((value = 0) and digit) then exit;
  v := value;
  read_real := True;
end;

{ Either kind: iv when is_real is false, rv when it is true. }
procedure enter_number(var iv: Integer; var rv: Real; is_real: Boolean; x, y: Integer;
                       LegalChars, Term: CharSet; var Tc: Char);
var s, shown: string; w: Integer; again, taken: Boolean;
begin
  if is_real then
  begin
    w := number_width(x, y, 24);
    s := real_text(rv, w);
  end
  else
  begin
    w := number_width(x, y, 11);
    str(iv, s);
    if length(s) > w then s := Strings(w, '*');
  end;
  shown := s;
  again := False;
  repeat
    GoToXY(x, y);
    Write(spaces(w));
    EditNumber(s, w, x, y, LegalChars, Term, Tc, again);
    if trim_blanks(s) = shown then exit;
    if is_real then taken := read_real(s, rv) else taken := read_int(s, iv);
    if taken or (Tc = UpKey) or (Tc = #27) then exit;
    beep;
    again := True;
  until False;
end;

procedure getintval(var v: Integer; x, y: Integer; LegalChars, Term: CharSet; var Tc: Char);
var unused: Real;
begin
  unused := 0;
  enter_number(v, unused, False, x, y, LegalChars, Term, Tc);
end;

procedure getrealval(var v: Real; x, y: Integer; LegalChars, Term: CharSet; var Tc: Char);
var unused: Integer;
begin
  unused := 0;
  enter_number(unused, v, True, x, y, LegalChars, Term, Tc);
end;

end.
