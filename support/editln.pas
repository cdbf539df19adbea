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

procedure EditLine(var s: OpenString; maxlen, x, y: Integer;
                   LegalChars, Term: CharSet; var Tc: Char);
var p, key: Integer; first: Boolean;
begin
  { Never more than the caller's string can hold. }
  if maxlen > High(s) then maxlen := High(s);
  if maxlen < 0 then maxlen := 0;
  first := True;
  GoToXY(x, y);
  Write(s);
  p := 0;
  repeat
    GoToXY(x + p, y);
    key := get_key;
    if (key < 256) and (UpCase(Chr(key)) in Term) then break;
    case key of
      32..126, 384..511:
        { The PC's own letters (and lines) go where text goes. }
        if (p < maxlen) and ((Chr(key and 255) in LegalChars) or
           ((key >= 384) and ('a' in LegalChars))) then
        begin
          if first then
          begin
            Write(spaces(maxlen));
            Delete(s, p + 1, maxlen);
            GoToXY(x + p, y);
          end;
          if length(s) = maxlen then Delete(s, maxlen, 1);
          Inc(p);
          Insert(Chr(key and 255), s, p);
          Write(copy(s, p, maxlen));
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
          Write(copy(s, p + 1, maxlen), ' ');
        end;
      8:
        if p > 0 then
        begin
          Delete(s, p, 1);
          GoToXY(x + p - 1, y);
          Write(copy(s, p, maxlen), ' ');
          Dec(p);
        end;
      25:
        begin
          Write(spaces(maxlen));
          Delete(s, p + 1, maxlen);
        end;
    end;
    first := False;
  until False;
  p := length(s);
  GoToXY(x + p, y);
  if maxlen - p > 0 then Write(spaces(maxlen - p));
  Tc := UpCase(Chr(key));
end;

end.
