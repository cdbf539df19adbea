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

{ A key as one code: an extended key is its scan code plus 128.  Ctrl-C
  ends the program. }
function get_key: Integer;
procedure halt_with_message(message: string);
procedure EditLine(var s: OpenString; maxlen, x, y: Integer;
                   LegalChars, Term: CharSet; var Tc: Char);
{ EditLine for a number: a key that would not fit gets the tone, nothing
  is pushed out at the end.  again: editing goes on after a refusal, at
  the end of the text, and the first key does not clear it. }
procedure EditNumber(var s: OpenString; maxlen, x, y: Integer;
                     LegalChars, Term: CharSet; var Tc: Char; again: Boolean);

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
  end;
  if k = 3 then halt_with_message('Program terminated by user');
  get_key := k;
end;

procedure edit(var s: OpenString; maxlen, x, y: Integer;
               LegalChars, Term: CharSet; var Tc: Char; number, again: Boolean);
var p, key: Integer; first: Boolean;
begin
  { Never more than the caller's string can hold. }
  if maxlen > High(s) then maxlen := High(s);
  if maxlen < 0 then maxlen := 0;
  first := not again;
  GoToXY(x, y);
  Write(s);
  if again then p := length(s) else p := 0;
  if p > maxlen then p := maxlen;
  repeat
    GoToXY(x + p, y);
    key := get_key;
    if UpCase(Chr(key)) in Term then break;
    case key of
      32..126:
        if first and (Chr(key) in LegalChars) and (maxlen > 0) then
        begin
          { The first character typed replaces the whole old text. }
          Write(spaces(maxlen));
          s := Chr(key);
          p := 1;
          GoToXY(x, y);
          Write(s);
        end
        else if (p < maxlen) and (Chr(key) in LegalChars) and
                not (number and (length(s) >= maxlen)) then
        begin
          if length(s) >= maxlen then Delete(s, maxlen, 255);
          Inc(p);
          Insert(Chr(key), s, p);
          Write(copy(s, p, maxlen - p + 1));
        end
        else
          beep;
      19, 203: if p > 0 then Dec(p);
      4, 205: if p < length(s) then Inc(p);
      1, 199: p := 0;
      6, 207: p := length(s);
      7, 211:
        if p < length(s) then
        begin
          Delete(s, p + 1, 1);
          Write(copy(s, p + 1, maxlen - p), ' ');
        end;
      8:
        if p > 0 then
        begin
          Delete(s, p, 1);
          GoToXY(x + p - 1, y);
          Write(copy(s, p, maxlen - p + 1), ' ');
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

end.
