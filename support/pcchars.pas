{ The PC character set (code page 437) against Unicode, and the plain
  ASCII stand-ins for its frames, blocks and letters where the terminal's
  locale cannot show them. }
{$mode fpc}
unit PCChars;

interface

const
  PCUnicode: array[0..255] of Word = (
    $0020, $263A, $263B, $2665, $2666, $2663, $2660, $2022,
    $25D8, $25CB, $25D9, $2642, $2640, $266A, $266B, $263C,
    $25BA, $25C4, $2195, $203C, $00B6, $00A7, $25AC, $21A8,
    $2191, $2193, $2192, $2190, $221F, $2194, $25B2, $25BC,
    $0020, $0021, $0022, $0023, $0024, $0025, $0026, $0027,
    $0028, $0029, $002A, $002B, $002C, $002D, $002E, $002F,
    $0030, $0031, $0032, $0033, $0034, $0035, $0036, $0037,
    $0038, $0039, $003A, $003B, $003C, $003D, $003E, $003F,
    $0040, $0041, $0042, $0043, $0044, $0045, $0046, $0047,
    $0048, $0049, $004A, $004B, $004C, $004D, $004E, $004F,
    $0050, $0051, $0052, $0053, $0054, $0055, $0056, $0057,
    $0058, $0059, $005A, $005B, $005C, $005D, $005E, $005F,
    $0060, $0061, $0062, $0063, $0064, $0065, $0066, $0067,
    $0068, $0069, $006A, $006B, $006C, $006D, $006E, $006F,
    $0070, $0071, $0072, $0073, $0074, $0075, $0076, $0077,
    $0078, $0079, $007A, $007B, $007C, $007D, $007E, $2302,
    $00C7, $00FC, $00E9, $00E2, $00E4, $00E0, $00E5, $00E7,
    $00EA, $00EB, $00E8, $00EF, $00EE, $00EC, $00C4, $00C5,
    $00C9, $00E6, $00C6, $00F4, $00F6, $00F2, $00FB, $00F9,
    $00FF, $00D6, $00DC, $00A2, $00A3, $00A5, $20A7, $0192,
    $00E1, $00ED, $00F3, $00FA, $00F1, $00D1, $00AA, $00BA,
    $00BF, $2310, $00AC, $00BD, $00BC, $00A1, $00AB, $00BB,
    $2591, $2592, $2593, $2502, $2524, $2561, $2562, $2556,
    $2555, $2563, $2551, $2557, $255D, $255C, $255B, $2510,
    $2514, $2534, $252C, $251C, $2500, $253C, $255E, $255F,
    $255A, $2554, $2569, $2566, $2560, $2550, $256C, $2567,
    $2568, $2564, $2565, $2559, $2558, $2552, $2553, $256B,
    $256A, $2518, $250C, $2588, $2584, $258C, $2590, $2580,
    $03B1, $00DF, $0393, $03C0, $03A3, $03C3, $00B5, $03C4,
    $03A6, $0398, $03A9, $03B4, $221E, $03C6, $03B5, $2229,
    $2261, $00B1, $2265, $2264, $2320, $2321, $00F7, $2248,
    $00B0, $2219, $00B7, $221A, $207F, $00B2, $25A0, $00A0);

{ The PC code of a Unicode character, -1 when the set lacks it.  Only the
  printable part counts (32 and up): the glyphs of the control codes are
  not typed. }
function PCFromUnicode(U: LongWord): Integer;

{ What stands for PC code C on a terminal that shows ASCII only: lines
  as - = |, corners and crossings as +, blocks as # (shades . :), letters
  without their accents. }
function AsciiStandIn(C: Byte): Char;

{ Unicode character U in UTF-8. }
function Utf8Of(U: LongWord): ShortString;

implementation

const
  Controls = ' oo****oooomf!!*><|!PS_|^v><L-^v';
  HighHalf: array[0..3] of string[32] = (
    'CueaaaaceeeiiiAA' + 'EaAooouuyOUcLYPf',
    'aiounNao?--??!<>' + '.:#|++++++|+++++',
    '++++-++++++++=++' + '+++++++++++#####',
    'aBGpSsutFOOd8fen' + '=+><()/~o..vn2# ');

function PCFromUnicode(U: LongWord): Integer;
var i: Integer;
begin
  PCFromUnicode := -1;
  if (U >= 32) and (U < 127) then begin PCFromUnicode := U; exit end;
  for i := 128 to 255 do
    if PCUnicode[i] = U then begin PCFromUnicode := i; exit end;
end;

function Utf8Of(U: LongWord): ShortString;
begin
  if U < $80 then
    Utf8Of := Chr(U)
  else if U < $800 then
    Utf8Of := Chr($C0 or (U shr 6)) + Chr($80 or (U and $3F))
  else if U < $10000 then
    Utf8Of := Chr($E0 or (U shr 12)) + Chr($80 or ((U shr 6) and $3F)) + Chr($80 or (U and $3F))
  else
    Utf8Of := Chr($F0 or (U shr 18)) + Chr($80 or ((U shr 12) and $3F)) + Chr($80 or ((U shr 6) and $3F)) +
              Chr($80 or (U and $3F));
end;

function AsciiStandIn(C: Byte): Char;
begin
  case C of
    0..31: AsciiStandIn := Controls[C + 1];
    32..126: AsciiStandIn := Chr(C);
    127: AsciiStandIn := '^';
  else
    AsciiStandIn := HighHalf[(C - 128) div 32][(C - 128) mod 32 + 1];
  end;
end;

end.
