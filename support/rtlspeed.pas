{$MODE FPC}
unit RtlSpeed;
{ Quicker forms of run-time routines that the compiled programs call
  all the time: the comparison of two short strings (the sort program's
  order), the Write of an integer to a text file (its counters), which a
  device may take at once (see QuickTextWrite), the assignment of a short
  string (a report's or a search's every record) and Str of an integer.
  compile loads this unit into every program and links the program's
  calls of the run time's routines to these (the linker's --wrap). Their
  results are the run time's own, byte for byte. }

interface

type
  TQuickTextWrite = function(Len : LongInt; var T : Text; const S : ShortString) : Boolean;

var
  { Set by the unit of a text device that can take a short text at once:
    true when it took S, written as Write(T, S:Len) would. }
  QuickTextWrite : TQuickTextWrite = nil;

implementation

{$R-} {$Q-} {$ASMMODE ATT} {$INLINE ON}

{ < 0, 0 or > 0 as Left sorts before, with or after Right: byte by byte
  (unsigned), then the shorter first; -1, 0 or 1, as the run time gives.
  The first eight bytes are read as one big-endian word each, and the
  bytes beyond the shorter length are shifted out: no branch on the
  lengths, which sorting meets in no predictable order. A word is read
  so only where it cannot run past the end of a page; elsewhere, and
  past the first eight bytes, byte by byte. }
{$IFDEF CPUX86_64}
function CompareShort(const Left, Right : ShortString) : LongInt;
  assembler; nostackframe; [public, alias: '__wrap_fpc_shortstr_compare'];
asm
  { rdi = Left, rsi = Right }
  movzbl (%rdi), %ecx
  movzbl (%rsi), %edx
  mov    %ecx, %eax
  sub    %edx, %eax            { the order of the lengths, if all else is equal }
  cmp    %edx, %ecx
  cmova  %edx, %ecx            { rcx = the shorter length }
  { the words are bytes 1 to 8: on the length byte's page when that
    byte is at most 4087 into it }
  mov    %edi, %r8d
  mov    %esi, %r9d
  and    $4095, %r8d
  and    $4095, %r9d
  cmp    $4087, %r8d
  ja     .Lbytewise
  cmp    $4087, %r9d
  ja     .Lbytewise
  mov    1(%rdi), %r10
  mov    1(%rsi), %r11
  bswap  %r10
  bswap  %r11
  { keep the first min(length, 8) bytes: shift out 64 - 8 * that, in two
    steps, as a shift by 64 would be a shift by 0 }
  mov    $8, %r8d
  cmp    %r8, %rcx
  cmovb  %rcx, %r8
  shl    $2, %r8d
  neg    %r8d
  add    $32, %r8d
  xchg   %r8, %rcx
  shr    %cl, %r10
  shr    %cl, %r11
  shr    %cl, %r10
  shr    %cl, %r11
  mov    %r8, %rcx
  cmp    %r11, %r10
  jne    .Ldiffer
  cmp    $8, %rcx
  jbe    .Lsign
  mov    $9, %r8d              { equal so far: the rest byte by byte }
  jmp    .Lbytes
.Lbytewise:
  mov    $1, %r8d
.Lbytes:
  cmp    %rcx, %r8
  ja     .Lsign
  movzbl (%rdi,%r8), %r10d
  movzbl (%rsi,%r8), %r11d
  add    $1, %r8
  cmp    %r11d, %r10d
  je     .Lbytes
.Ldiffer:
  sbb    %eax, %eax
  or     $1, %eax
  ret
.Lsign:
  { eax := -1, 0 or 1 as eax < 0, = 0, > 0 }
  xor    %edx, %edx
  test   %eax, %eax
  setg   %dl
  shr    $31, %eax
  sub    %eax, %edx
  mov    %edx, %eax
end;
{$ELSE}
function CompareShort(const Left, Right : ShortString) : LongInt;
  [public, alias: '__wrap_fpc_shortstr_compare'];
var
  I, N : LongInt;
begin
  N := Length(Left);
  if Length(Right) < N then
    N := Length(Right);
  for I := 1 to N do
    if Left[I] <> Right[I] then
      Exit(2 * Ord(Left[I] > Right[I]) - 1);
  if Length(Left) = Length(Right) then
    CompareShort := 0
  else
    CompareShort := 2 * Ord(Length(Left) > Length(Right)) - 1;
end;
{$ENDIF}

procedure WriteShort(Len : LongInt; var T : Text; const S : ShortString);
  external name 'FPC_WRITE_TEXT_SHORTSTR';

const
  Pairs : array[0..199] of Char =
    '00010203040506070809101112131415161718192021222324252627282930313233343536373839' +
    '40414243444546474849505152535455565758596061626364656667686970717273747576777879' +
    '8081828384858687888990919293949596979899';

type
  { Room for the digits of any Int64 and its sign, from At to the end at
    DigitsEnd, and for one word read from At. }
  TDigits = array[0..31] of Char;

const
  DigitsEnd = 24;

{ The digits of V, with a '-' before them when it is negative, put in D
  from the result on, ending at DigitsEnd. }
function DigitsOf(V : Int64; var D : TDigits) : SizeInt; inline;
var
  At, K : SizeInt;
  U, Q : QWord;
begin
  if V < 0 then
    U := QWord(-(V + 1)) + 1
  else
    U := QWord(V);
  At := DigitsEnd;
  while U >= 100 do
  begin
    Q := U div 100;
    K := 2 * (U - Q * 100);
    Dec(At, 2);
    D[At] := Pairs[K];
    D[At + 1] := Pairs[K + 1];
    U := Q;
  end;
  if U >= 10 then
  begin
    Dec(At, 2);
    D[At] := Pairs[2 * U];
    D[At + 1] := Pairs[2 * U + 1];
  end
  else
  begin
    Dec(At);
    D[At] := Chr(Ord('0') + U);
  end;
  if V < 0 then
  begin
    Dec(At);
    D[At] := '-';
  end;
  DigitsOf := At;
end;

{ S := the digits of V, with a '-' before them when it is negative. }
procedure MakeDigits(V : Int64; var S : ShortString);
var
  D : TDigits;
  At : SizeInt;
begin
  At := DigitsOf(V, D);
  S[0] := Chr(DigitsEnd - At);
  Move(D[At], S[1], DigitsEnd - At);
end;

var
  { The number written last and its digits: a counter's next number is
    one more, made by counting up in the digits. }
  LastValue : Int64 = -1;
  LastText : ShortString = '-1';

{ Write(T, V:Len) of an integer: its digits made here, the rest as before. }
procedure WriteInteger(Len : LongInt; var T : Text; V : Int64);
  [public, alias: '__wrap_fpc_write_text_sint'];
var
  I : SizeInt;
begin
  if InOutRes <> 0 then
    Exit;
  if (V > 0) and (V = LastValue + 1) then
  begin
    I := Length(LastText);
    while (I > 0) and (LastText[I] = '9') do
    begin
      LastText[I] := '0';
      Dec(I);
    end;
    if I > 0 then
      Inc(LastText[I])
    else
      LastText := '1' + LastText;
  end
  else if V <> LastValue then
    MakeDigits(V, LastText);
  LastValue := V;
  if (QuickTextWrite = nil) or not QuickTextWrite(Len, T, LastText) then
    WriteShort(Len, T, LastText);
end;

{ Res := S, cut to Res's room: a word at a time where the two do not
  overlap (as a string assigned to itself does not), the run time's Move
  otherwise. The bytes after the last whole word are one more word that
  ends at the last byte, read before anything is written (Res may start
  inside S); no byte past the length is written. }
procedure QuickAssign(var Res : OpenString; const S : ShortString);
  [public, alias: '__wrap_fpc_shortstr_to_shortstr'];
var
  L, I : SizeInt;
  D, F : PByte;
  Last : QWord;
begin
  L := Length(S);
  if L > High(Res) then
    L := High(Res);
  D := @Res[0];
  F := @S[0];
  if (D > F) and (D <= F + L) then
    Move(F^, D^, L + 1)
  else if L >= 7 then
  begin
    Last := PQWord(F + L - 7)^;
    I := 0;
    while I + 8 <= L + 1 do
    begin
      PQWord(D + I)^ := PQWord(F + I)^;
      Inc(I, 8);
    end;
    PQWord(D + L - 7)^ := Last;
  end
  else
    for I := 0 to L do
      D[I] := F[I];
  Res[0] := Chr(L);
end;

procedure RealIntStr(V : Int64; Len : SizeInt; var S : OpenString);
  external name 'FPC_SHORTSTR_SINT';  { the run time's own, not wrapped }

{ Str(V:Len, S) of an integer: its digits made here, blanks before them up
  to Len; a result that S cannot hold whole is left to the run time. A
  report makes one for every record: a result of up to eight characters
  is made in a register (the first character lowest) and put in with the
  bytes after it as they were, as one word, where S has that room; bytes
  written one by one and read back as a word would wait for the stores. }
procedure QuickIntStr(V : Int64; Len : SizeInt; var S : OpenString);
  [public, alias: '__wrap_fpc_shortstr_sint'];
var
  D : TDigits;
  At, N, Pad, I : SizeInt;
  P : PChar;
  U, Q, W, Mask : QWord;
begin
  if (V > -10000000) and (V < 100000000) and (Len <= 8) and (High(S) >= 8) then
  begin
    if V < 0 then
      U := QWord(-V)
    else
      U := QWord(V);
    { two digits at a time; the first one alone when it stands alone,
      without a branch, as the number of digits is anybody's guess }
    W := 0;
    N := 0;
    while U >= 100 do
    begin
      Q := U div 100;
      W := W shl 16 or PWord(@Pairs[2 * (U - Q * 100)])^;
      Inc(N, 2);
      U := Q;
    end;
    I := Ord(U < 10);
    W := (W shl 16 or PWord(@Pairs[2 * U])^) shr (8 * I);
    Inc(N, 2 - I);
    if V < 0 then
    begin
      W := W shl 8 or Ord('-');
      Inc(N);
    end;
    Pad := 0;
    if Len > N then
      Pad := Len - N;
    { Pad + N is 1 to 8 }
    W := W shl (8 * Pad) or ($2020202020202020 and (QWord(1) shl (8 * Pad) - 1));
    Mask := QWord(-1) shr (64 - 8 * (Pad + N));
    P := @S[1];
    PQWord(P)^ := PQWord(P)^ and not Mask or W;
    S[0] := Chr(Pad + N);
    Exit;
  end;
  At := DigitsOf(V, D);
  N := DigitsEnd - At;
  Pad := 0;
  if Len > N then
    Pad := Len - N;
  if (Len > 255) or (Pad + N > High(S)) then
  begin
    RealIntStr(V, Len, S);
    Exit;
  end;
  P := @S[1];
  for I := 0 to Pad - 1 do
    P[I] := ' ';
  for I := 0 to N - 1 do
    P[Pad + I] := D[At + I];
  S[0] := Chr(Pad + N);
end;

end.
