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

{ The bytes of a word that are kept when C of them are wanted (C from
  -16 to 24: none to all eight), lowest first. }
const
  KeepLow : array[-16..24] of QWord = (
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    $FF, $FFFF, $FFFFFF, $FFFFFFFF, $FFFFFFFFFF, $FFFFFFFFFFFF, $FFFFFFFFFFFFFF,
    QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF),
    QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF),
    QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF),
    QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF),
    QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF),
    QWord($FFFFFFFFFFFFFFFF), QWord($FFFFFFFFFFFFFFFF));

{ Old with its first bytes up to byte Last (counted from 0 at the word's
  first byte, any number) taken from New: the bytes after it stay, as a
  short string written in whole words leaves the bytes past its length. }
function Merged(Old, New : QWord; Last : SizeInt) : QWord; inline;

implementation

{$R-} {$Q-} {$ASMMODE ATT} {$INLINE ON}

function Merged(Old, New : QWord; Last : SizeInt) : QWord; inline;
begin
  Merged := Old xor ((New xor Old) and KeepLow[Last + 1]);
end;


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

{ Res := S, cut to Res's room, with Res's bytes past the new length left
  as they were, as the run time leaves them.
  A string of up to 23 characters (a key, a name) is three words read
  from S and three written: whatever its length, the same steps, so that
  the processor has no branch to guess on it. A word holds the bytes
  past the end as they were in Res (read first, so that Res may be S),
  and a room shorter than three words ends with a word that ends at its
  end. S is read three words far only where that stays on its page.
  Otherwise a word at a time where the two do not overlap, the last word
  ending at the last byte, read before anything is written; the run
  time's Move where Res starts inside S. }
{$IFDEF CPUX86_64}
procedure AssignOther(var Res : OpenString; const S : ShortString); forward;

procedure QuickAssign(var Res : OpenString; const S : ShortString);
  assembler; nostackframe; [public, alias: '__wrap_fpc_shortstr_to_shortstr'];
asm
  { rdi = Res, rsi = High(Res), rdx = S }
  movzbl (%rdx), %eax
  cmp    %rsi, %rax
  cmova  %rsi, %rax            { rax = the length, cut to the room }
  cmp    $23, %rax
  ja     .Lother
  cmp    $16, %rsi
  jb     .Lother
  mov    %edx, %ecx
  and    $4095, %ecx
  cmp    $4072, %ecx           { three words of S on its page }
  ja     .Lother
  mov    (%rdx), %r8
  mov    8(%rdx), %r9
  mov    16(%rdx), %r10
  mov    %al, %r8b
  leaq   KeepLow+128(%rip), %r11   { KeepLow[0] }
  cmp    $23, %rsi
  jb     .Ltail
  { a room of three words or more: Res's words as they were, then the
    third merged and written }
  mov    16(%rdi), %rsi
  mov    8(%rdi), %rcx
  mov    (%rdi), %rdx
  xor    %rsi, %r10
  and    -120(%r11,%rax,8), %r10   { KeepLow[L - 15] }
  xor    %rsi, %r10
  mov    %r10, 16(%rdi)
  jmp    .Lfirsttwo
.Ltail:
  { a room of 17 to 23 bytes: its last word (at High - 7) made of the
    second and third, shifted by 8 * (High - 15) bits }
  lea    -15(%rsi), %rcx
  shl    $3, %ecx
  mov    %r9, %rdx
  shr    %cl, %rdx
  neg    %ecx
  add    $64, %ecx
  shl    %cl, %r10
  or     %rdx, %r10
  mov    %rax, %rdx
  sub    %rsi, %rdx
  mov    64(%r11,%rdx,8), %rdx     { KeepLow[L - High + 8] }
  lea    -7(%rdi,%rsi), %rsi
  mov    (%rsi), %rcx
  xor    %rcx, %r10
  and    %rdx, %r10
  xor    %rcx, %r10
  mov    8(%rdi), %rcx
  mov    (%rdi), %rdx
  mov    %r10, (%rsi)
.Lfirsttwo:
  xor    %rcx, %r9
  and    -56(%r11,%rax,8), %r9     { KeepLow[L - 7] }
  xor    %rcx, %r9
  mov    %r9, 8(%rdi)
  xor    %rdx, %r8
  and    8(%r11,%rax,8), %r8       { KeepLow[L + 1] }
  xor    %rdx, %r8
  mov    %r8, (%rdi)
  ret
.Lother:
  jmp    AssignOther
end;

procedure AssignOther(var Res : OpenString; const S : ShortString);
{$ELSE}
procedure QuickAssign(var Res : OpenString; const S : ShortString);
  [public, alias: '__wrap_fpc_shortstr_to_shortstr'];
{$ENDIF}
var
  L, I, Room, Tail, Shift : SizeInt;
  D, F : PByte;
  Last, W0, W1, W2, O0, O1, O2 : QWord;
begin
  L := Length(S);
  if L > High(Res) then
    L := High(Res);
  Room := High(Res) + 1;
  D := @Res[0];
  F := @S[0];
  if (L <= 23) and (Room > 16) and ((PtrUInt(F) and 4095) <= 4096 - 24) then
  begin
    W0 := (PQWord(F)^ and not QWord($FF)) or QWord(L);
    W1 := PQWord(F + 8)^;
    W2 := PQWord(F + 16)^;
    O0 := PQWord(D)^;
    O1 := PQWord(D + 8)^;
    if Room >= 24 then
    begin
      O2 := PQWord(D + 16)^;
      PQWord(D + 16)^ := Merged(O2, W2, L - 16);
    end
    else
    begin
      { the word that ends at the room's end, made of the second and third }
      Tail := Room - 8;
      Shift := 8 * (Tail - 8);
      O2 := PQWord(D + Tail)^;
      PQWord(D + Tail)^ := Merged(O2, (W1 shr Shift) or (W2 shl (64 - Shift)), L - Tail);
    end;
    PQWord(D + 8)^ := Merged(O1, W1, L - 8);
    PQWord(D)^ := Merged(O0, W0, L);
    Exit;
  end;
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
