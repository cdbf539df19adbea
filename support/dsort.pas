{$MODE TP}
unit DSort;
{ Sorting of fixed-size items for the generated sort programs.

  The caller hands LTurboSort the item size and three routines: an input
  procedure that passes every item to DsortRelease, a comparison that is
  true when its first item sorts before its second, and an output procedure
  that takes the items back in order with DsortReturn until DsortEOS.

  The sort is stable (items that compare equal keep their input order) and
  takes O(n log n) comparisons. Items are kept in memory up to a limit of
  DsortMemoryLimit bytes; the environment variable DSORT_MEMORY (a number of
  bytes, or with a K, M or G suffix) lowers or raises it. Beyond the limit,
  sorted runs go to temporary files in the directory DSORT_TMPDIR (default:
  the current directory) and are merged back. Each temporary file is removed
  from its directory as soon as it is opened, so it disappears however the
  program ends.

  In memory the items are sorted in chunks small enough for the processor's
  cache, and the chunks are merged as the items are given back.

  A sort that fails ends the program with its result code as the exit code
  and a line on the restored terminal; an input procedure that reads the
  first record of an empty typed file ends it with "nothing to sort" and
  exit code 0. The typed files themselves are read and written in blocks
  by Crt. }

interface

const
  DsortOK         = 0;   { sorted }
  DsortNoMemory   = 3;   { the memory limit cannot hold the sort }
  DsortBadLength  = 8;   { item size below 1 }
  DsortWriteError = 10;  { disk full or disk write error }
  DsortReadError  = 11;  { disk error during read }
  DsortBadPath    = 12;  { the temporary file cannot be created }

  { 64 MiB: a million records of a typical design (28 bytes and two
    indexes each) stay in memory, and so do the 100,000 records of a design
    of 35 fields; it is a small part of a machine of today, and beyond it
    the sort spills to disk at much the same speed. }
  DsortMemoryLimit = 67108864;
  DsortMaxMerge    = 16;  { runs on disk merged at once }

function LTurboSort(ItemSize : LongInt; InProc, LessFunc, OutProc : Pointer) : Integer;
procedure DsortRelease(var Item);
procedure DsortReturn(var Item);
function DsortEOS : Boolean;

{ The memory limit in bytes that the next sort uses. }
function DsortLimit : Int64;
{ Sorted runs that the last sort wrote to disk (0 when it stayed in memory). }
function DsortRunsWritten : LongInt;

implementation

uses BaseUnix, Crt;

type
  Integer = System.Integer;  { not Crt's wider one: the interface's }

{$R-} {$Q-} {$INLINE ON}

const
  MaxWays = 64;              { chunks in memory merged at once }
  ChunkBytes = 262144;       { a chunk is sorted within the cache }
  SpillBytes = 65536;        { write buffer of a run }

type
  TProc = procedure;
  TLess = function(var A, B) : Boolean;
  TIndexArr = array[0..0] of LongInt;
  PIndexArr = ^TIndexArr;

  { One sorted sequence being merged: a stretch of memory, refilled from
    disk while the run has items left there. }
  TReader = record
    Buf : PByte;
    Have, At : SizeInt;   { items in Buf, next one to give }
    Left : Int64;         { items of the run still on disk }
    Next : Int64;         { index of the next item on disk }
  end;
  TRun = record
    Start, Count : Int64;  { in items }
  end;
  TRunArr = array[0..0] of TRun;
  PRunArr = ^TRunArr;

  TPhase = (Idle, Input, Output);

var
  Size : SizeInt;
  Less : TLess;
  Status : Integer;
  Phase : TPhase;
  Limit : Int64;

  { items in memory }
  Items : PByte;
  Order, Spare : PIndexArr;
  Hold : PByte;                 { one item, for the permutation }
  SpillBuf : PByte;             { SpillItems items }
  Cap, Count, SpillItems : SizeInt;
  MemBytes : SizeInt;           { the mapping of all of the above }

  { runs on disk }
  Fd, FdOut : cint;             { runs, and the target of a merge pass }
  Runs : PRunArr;
  RunCount, RunRoom : SizeInt;
  Stored : Int64;               { items written to Fd }
  RunsWritten : LongInt;
  Fan : Integer;                { most runs merged at once }
  MergeMem : PByte;
  MergeBytes : SizeInt;

  { the merge: a tournament whose leaves are the readers in input order }
  Readers : array[0..MaxWays - 1] of TReader;
  Ways : Integer;
  Leaves : Integer;             { power of two >= Ways }
  Tree : array[1..2 * MaxWays - 1] of Integer;
  Block : SizeInt;              { items per reader buffer when reading disk }
  Source : cint;                { the file the readers refill from }
  OutBuf : PByte;
  OutCap, OutHave : SizeInt;
  OutAt : Int64;                { item index in Target of OutBuf[0] }
  Target : cint;

function Map(Bytes : SizeInt) : Pointer;
var
  P : Pointer;
begin
  P := Fpmmap(nil, Bytes, PROT_READ or PROT_WRITE, MAP_PRIVATE or MAP_ANONYMOUS, -1, 0);
  if P = MAP_FAILED then
    Map := nil
  else
    Map := P;
end;

procedure Unmap(var P; Bytes : SizeInt);
begin
  if Pointer(P) <> nil then
    Fpmunmap(Pointer(P), Bytes);
  Pointer(P) := nil;
end;

function EnvText(Name : PChar) : String;
var
  P : PChar;
  S : String;
begin
  S := '';
  P := FpGetEnv(Name);
  if P <> nil then
    while (P^ <> #0) and (Length(S) < 255) do
    begin
      S := S + P^;
      Inc(P);
    end;
  EnvText := S;
end;

function DsortLimit : Int64;
var
  S : String;
  V, Unit_ : Int64;
  I : Integer;
begin
  DsortLimit := DsortMemoryLimit;
  S := EnvText('DSORT_MEMORY');
  while (Length(S) > 0) and (S[Length(S)] = ' ') do
    Delete(S, Length(S), 1);
  if S = '' then
    Exit;
  Unit_ := 1;
  case UpCase(S[Length(S)]) of
    'K' : Unit_ := 1024;
    'M' : Unit_ := 1024 * 1024;
    'G' : Unit_ := 1024 * 1024 * 1024;
  end;
  if Unit_ > 1 then
    Delete(S, Length(S), 1);
  if (S = '') or (Length(S) > 12) then
    Exit;
  V := 0;
  for I := 1 to Length(S) do
  begin
    if (S[I] < '0') or (S[I] > '9') then
      Exit;
    V := V * 10 + (Ord(S[I]) - Ord('0'));
  end;
  if V > High(Int64) div Unit_ then
    V := High(Int64) div Unit_;
  DsortLimit := V * Unit_;
end;

function AtMost(V, Limit : SizeInt) : SizeInt; inline;
begin
  if V > Limit then
    AtMost := Limit
  else
    AtMost := V;
end;

function ItemAt(Base : PByte; I : SizeInt) : PByte; inline;
begin
  ItemAt := PByte(PtrUInt(Base) + PtrUInt(I) * PtrUInt(Size));
end;

{ ---- files ---- }

function OpenTemp : cint;
var
  Dir, Pid, Try_, Name : String;
  Tries : Integer;
  F : cint;
begin
  Dir := EnvText('DSORT_TMPDIR');
  if Dir = '' then
    Dir := '.';
  Str(FpGetpid, Pid);
  Tries := 0;
  repeat
    Inc(Tries);
    Str(Tries, Try_);
    Name := Dir + '/dsort' + Pid + '_' + Try_ + '.tmp' + #0;
    F := FpOpen(@Name[1], O_RDWR or O_CREAT or O_EXCL, 384);
  until (F >= 0) or (fpgeterrno <> ESysEEXIST) or (Tries >= 100);
  if F >= 0 then
    FpUnlink(@Name[1]);  { the open descriptor keeps the data }
  OpenTemp := F;
end;

procedure CloseFile(var F : cint);
begin
  if F >= 0 then
    FpClose(F);
  F := -1;
end;

{ Moves Bytes between P and the file at Offset, a gigabyte at the most per
  call; a short or failed transfer sets the write or read error. }
procedure Transfer(F : cint; P : PByte; Bytes : SizeInt; Offset : Int64; Writing : Boolean);
var
  Done : TSsize;
  Part : SizeInt;
begin
  while (Bytes > 0) and (Status = DsortOK) do
  begin
    Part := AtMost(Bytes, 1073741824);
    if Writing then
      Done := FpPWrite(F, P^, Part, Offset)
    else
      Done := FpPRead(F, P^, Part, Offset);
    if Done > 0 then
    begin
      Inc(P, Done);
      Dec(Bytes, Done);
      Inc(Offset, Done);
    end
    else if Writing then
      Status := DsortWriteError
    else
      Status := DsortReadError;
  end;
end;

procedure AddRun(Start, N : Int64);
var
  Bigger : PRunArr;
begin
  if RunCount = RunRoom then
  begin
    Bigger := Map((RunRoom * 2 + 64) * SizeOf(TRun));
    if Bigger = nil then
    begin
      Status := DsortNoMemory;
      Exit;
    end;
    if Runs <> nil then
      Move(Runs^, Bigger^, RunCount * SizeOf(TRun));
    Unmap(Runs, RunRoom * SizeOf(TRun));
    Runs := Bigger;
    RunRoom := RunRoom * 2 + 64;
  end;
  Runs^[RunCount].Start := Start;
  Runs^[RunCount].Count := N;
  Inc(RunCount);
end;

{ ---- sorting a stretch in memory ---- }

{ Order[First..First+N-1] := the indexes of those items in sorted order, stable. }
procedure SortOrder(First, N : SizeInt);
const
  Small = 16;
var
  I, J, Lo, Hi, Mid, L, R, K, Width, Last : SizeInt;
  X : LongInt;
  Src, Dst, T : PIndexArr;
begin
  Last := First + N;
  for I := First to Last - 1 do
    Order^[I] := I;
  { short stretches by binary insertion: an item goes after its equals }
  Lo := First;
  while Lo < Last do
  begin
    Hi := AtMost(Lo + Small, Last);
    for I := Lo + 1 to Hi - 1 do
    begin
      X := Order^[I];
      L := Lo;
      R := I;
      while L < R do
      begin
        Mid := (L + R) div 2;
        if Less(ItemAt(Items, X)^, ItemAt(Items, Order^[Mid])^) then
          R := Mid
        else
          L := Mid + 1;
      end;
      if L < I then
      begin
        Move(Order^[L], Order^[L + 1], (I - L) * SizeOf(LongInt));
        Order^[L] := X;
      end;
    end;
    Lo := Hi;
  end;
  { then merge stretches of doubling width; the right one wins only when lower }
  Src := Order;
  Dst := Spare;
  Width := Small;
  while Width < N do
  begin
    Lo := First;
    while Lo < Last do
    begin
      Mid := AtMost(Lo + Width, Last);
      Hi := AtMost(Mid + Width, Last);
      L := Lo;
      R := Mid;
      K := Lo;
      if (Mid < Hi) and not Less(ItemAt(Items, Src^[Mid])^, ItemAt(Items, Src^[Mid - 1])^) then
      begin
        { already in order }
        Move(Src^[Lo], Dst^[Lo], (Hi - Lo) * SizeOf(LongInt));
        K := Hi;
        L := Mid;
        R := Hi;
      end;
      while (L < Mid) and (R < Hi) do
      begin
        if Less(ItemAt(Items, Src^[R])^, ItemAt(Items, Src^[L])^) then
        begin
          Dst^[K] := Src^[R];
          Inc(R);
        end
        else
        begin
          Dst^[K] := Src^[L];
          Inc(L);
        end;
        Inc(K);
      end;
      if L < Mid then
        Move(Src^[L], Dst^[K], (Mid - L) * SizeOf(LongInt))
      else if R < Hi then
        Move(Src^[R], Dst^[K], (Hi - R) * SizeOf(LongInt));
      Lo := Hi;
    end;
    T := Src;
    Src := Dst;
    Dst := T;
    Width := Width * 2;
  end;
  if Src <> Order then
    Move(Src^[First], Order^[First], N * SizeOf(LongInt));
end;

{ Items First..First+N-1 rearranged into sorted order, following the cycles of Order. }
procedure SortStretch(First, N : SizeInt);
var
  I, J, K : SizeInt;
begin
  SortOrder(First, N);
  for I := First to First + N - 1 do
    if Order^[I] <> I then
    begin
      Move(ItemAt(Items, I)^, Hold^, Size);
      J := I;
      K := Order^[J];
      while K <> I do
      begin
        Move(ItemAt(Items, K)^, ItemAt(Items, J)^, Size);
        Order^[J] := J;
        J := K;
        K := Order^[J];
      end;
      Move(Hold^, ItemAt(Items, J)^, Size);
      Order^[J] := J;
    end;
end;

{ ---- merging ---- }

procedure Refill(W : Integer);
var
  N : Int64;
begin
  with Readers[W] do
  begin
    N := Left;
    if N > Block then
      N := Block;
    Have := 0;
    At := 0;
    if N = 0 then
      Exit;
    Transfer(Source, Buf, N * Size, Next * Size, False);
    if Status <> DsortOK then
    begin
      Left := 0;
      Exit;
    end;
    Have := N;
    Dec(Left, N);
    Inc(Next, N);
  end;
end;

function Current(W : Integer) : PByte; inline;
begin
  with Readers[W] do
    Current := ItemAt(Buf, At);
end;

{ The winner of two readers (-1 for none); on equal items the left one, whose
  items came first. }
function Match(A, B : Integer) : Integer;
begin
  if A < 0 then
    Match := B
  else if B < 0 then
    Match := A
  else if Less(Current(B)^, Current(A)^) then
    Match := B
  else
    Match := A;
end;

{ The tournament over readers 0 .. Ways - 1, filled by the caller. }
procedure StartTree;
var
  W, Node : Integer;
begin
  Leaves := 1;
  while Leaves < Ways do
    Leaves := Leaves * 2;
  for Node := 1 to 2 * Leaves - 1 do
    Tree[Node] := -1;
  for W := 0 to Ways - 1 do
    if Readers[W].Have > 0 then
      Tree[Leaves + W] := W;
  for Node := Leaves - 1 downto 1 do
    Tree[Node] := Match(Tree[2 * Node], Tree[2 * Node + 1]);
end;

{ The winner has been taken: move its reader on and find the next winner. }
procedure Advance;
var
  W, Node : Integer;
begin
  W := Tree[1];
  with Readers[W] do
  begin
    Inc(At);
    if At >= Have then
    begin
      Refill(W);
      if Have = 0 then
        Tree[Leaves + W] := -1;
    end;
  end;
  Node := (Leaves + W) div 2;
  while Node >= 1 do
  begin
    Tree[Node] := Match(Tree[2 * Node], Tree[2 * Node + 1]);
    Node := Node div 2;
  end;
end;

{ Readers over the items in memory, in chunks of Chunk items. }
procedure StartMemory(N : SizeInt);
var
  Chunk : SizeInt;
  W : Integer;
begin
  Chunk := ChunkBytes div Size;
  if Chunk < (N + MaxWays - 1) div MaxWays then
    Chunk := (N + MaxWays - 1) div MaxWays;
  if Chunk < 1 then
    Chunk := 1;
  Ways := (N + Chunk - 1) div Chunk;
  for W := 0 to Ways - 1 do
  begin
    Readers[W].Buf := ItemAt(Items, SizeInt(W) * Chunk);
    Readers[W].At := 0;
    Readers[W].Have := N - SizeInt(W) * Chunk;
    if Readers[W].Have > Chunk then
      Readers[W].Have := Chunk;
    Readers[W].Left := 0;
    SortStretch(SizeInt(W) * Chunk, Readers[W].Have);
  end;
  StartTree;
end;

{ Readers over runs First .. First + N - 1 of the file F. }
procedure StartDisk(First, N : SizeInt; F : cint; WithOutput : Boolean);
var
  W : Integer;
  Buffers : SizeInt;
begin
  if MergeMem = nil then
  begin
    MergeBytes := Limit;
    MergeMem := Map(MergeBytes);
    while (MergeMem = nil) and (MergeBytes div 2 >= (Fan + 1) * Size) do
    begin
      MergeBytes := MergeBytes div 2;
      MergeMem := Map(MergeBytes);
    end;
    if MergeMem = nil then
    begin
      Status := DsortNoMemory;
      Exit;
    end;
  end;
  Ways := N;
  Buffers := Ways;
  if WithOutput then
    Inc(Buffers);
  Block := MergeBytes div (Buffers * Size);  { at least 1: Fan fits the limit }
  if Block > 1048576 then
    Block := 1048576;
  Source := F;
  for W := 0 to Ways - 1 do
  begin
    Readers[W].Buf := ItemAt(MergeMem, SizeInt(W) * Block);
    Readers[W].Left := Runs^[First + W].Count;
    Readers[W].Next := Runs^[First + W].Start;
    Refill(W);
  end;
  OutBuf := ItemAt(MergeMem, SizeInt(Ways) * Block);
  OutCap := Block;
  StartTree;
end;

{ Every item of the tournament, in order, to Target from item OutAt on. }
procedure DrainTo;
begin
  OutHave := 0;
  while (Tree[1] >= 0) and (Status = DsortOK) do
  begin
    Move(Current(Tree[1])^, ItemAt(OutBuf, OutHave)^, Size);
    Inc(OutHave);
    if OutHave = OutCap then
    begin
      Transfer(Target, OutBuf, OutHave * Size, OutAt * Size, True);
      Inc(OutAt, OutHave);
      OutHave := 0;
    end;
    Advance;
  end;
  if OutHave > 0 then
  begin
    Transfer(Target, OutBuf, OutHave * Size, OutAt * Size, True);
    Inc(OutAt, OutHave);
  end;
end;

{ The items in memory, sorted, become the next run on disk. }
procedure SpillRun;
begin
  if Fd < 0 then
  begin
    Fd := OpenTemp;
    if Fd < 0 then
    begin
      Status := DsortBadPath;
      Exit;
    end;
  end;
  StartMemory(Count);
  Target := Fd;
  OutAt := Stored;
  OutBuf := SpillBuf;
  OutCap := SpillItems;
  DrainTo;
  if Status <> DsortOK then
    Exit;
  AddRun(Stored, Count);
  Inc(RunsWritten);
  Inc(Stored, Count);
  Count := 0;
end;

{ One pass: every group of Fan runs of Fd becomes one run of FdOut. }
procedure MergePass;
var
  Group, First, N, NewCount : SizeInt;
  T : cint;
  Start : Int64;
begin
  if FdOut < 0 then
  begin
    FdOut := OpenTemp;
    if FdOut < 0 then
    begin
      Status := DsortBadPath;
      Exit;
    end;
  end;
  Target := FdOut;
  OutAt := 0;
  NewCount := 0;
  Group := 0;
  while (Group * Fan < RunCount) and (Status = DsortOK) do
  begin
    First := Group * Fan;
    N := RunCount - First;
    if N > Fan then
      N := Fan;
    Start := OutAt;
    StartDisk(First, N, Fd, True);
    if Status = DsortOK then
      DrainTo;
    { the group's entries have been read; its slot below them is free }
    Runs^[NewCount].Start := Start;
    Runs^[NewCount].Count := OutAt - Start;
    Inc(NewCount);
    Inc(Group);
  end;
  RunCount := NewCount;
  T := Fd;
  Fd := FdOut;
  FdOut := T;
  FpFtruncate(FdOut, 0);  { give the old runs' space back }
end;

{ ---- state ---- }

procedure Release;
begin
  Unmap(Items, MemBytes);
  Order := nil;
  Spare := nil;
  Hold := nil;
  SpillBuf := nil;
  MemBytes := 0;
  Unmap(MergeMem, MergeBytes);
  MergeBytes := 0;
  Unmap(Runs, RunRoom * SizeOf(TRun));
  RunRoom := 0;
  RunCount := 0;
  CloseFile(Fd);
  CloseFile(FdOut);
  Count := 0;
  Stored := 0;
  Ways := 0;
  Leaves := 1;
  Tree[1] := -1;
  Phase := Idle;
end;

{ Memory for Cap items within Limit bytes; false when the limit is too small. }
function Plan : Boolean;
begin
  SpillItems := SpillBytes div Size;
  if SpillItems > Limit div (8 * Size) then
    SpillItems := Limit div (8 * Size);
  if SpillItems < 1 then
    SpillItems := 1;
  { each item in memory also takes two indexes }
  Cap := (Limit - (SpillItems + 1) * Size) div (Size + 2 * SizeOf(LongInt));
  if Cap > High(LongInt) then
    Cap := High(LongInt);
  Fan := DsortMaxMerge;
  if Limit div Size - 1 < Fan then
    Fan := Limit div Size - 1;
  MemBytes := Cap * Size + 2 * Cap * SizeOf(LongInt) + (SpillItems + 1) * Size;
  { a merge needs room for at least two runs and the output }
  Plan := (Cap >= 3) and (Limit >= 3 * Size);
end;

function Prepare(ItemSize : LongInt) : Integer;
begin
  Size := ItemSize;
  Limit := DsortLimit;
  Prepare := DsortNoMemory;
  MemBytes := 0;
  if not Plan then
    Exit;
  { a limit beyond what the system grants is lowered until it fits }
  Items := Map(MemBytes);
  while Items = nil do
  begin
    Limit := Limit div 2;
    if not Plan then
    begin
      MemBytes := 0;
      Exit;
    end;
    Items := Map(MemBytes);
  end;
  Order := PIndexArr(ItemAt(Items, Cap));
  Spare := PIndexArr(PtrUInt(Order) + PtrUInt(Cap) * SizeOf(LongInt));
  Hold := PByte(PtrUInt(Spare) + PtrUInt(Cap) * SizeOf(LongInt));
  SpillBuf := ItemAt(Hold, 1);
  Prepare := DsortOK;
end;

{ ---- the end of the program ---- }

var
  LastResult : Integer;
  SavedExit : Pointer;

function ResultWords(Code : Integer) : String;
begin
  case Code of
    DsortNoMemory : ResultWords := 'not enough memory to sort';
    DsortBadLength : ResultWords := 'illegal item length';
    DsortWriteError : ResultWords := 'disk full or disk write error';
    DsortReadError : ResultWords := 'disk error during read';
    DsortBadPath : ResultWords := 'the temporary files cannot be created';
  else
    ResultWords := 'error';
  end;
end;

{ A failed sort is not a success: its result is the exit code, and what
  went wrong is said again once the screen is given back. }
procedure SortExit;
var
  Code : String;
begin
  ExitProc := SavedExit;
  if (LastResult <> DsortOK) and (ExitCode = 0) and (ErrorAddr = nil) then
  begin
    ExitCode := LastResult;
    Str(LastResult, Code);
    RestoreTerminal;
    Writeln(StdErr, 'The sort failed (', Code, ': ', ResultWords(LastResult), '); the data file was not changed.');
  end;
end;

{ The input procedure met an empty data file: nothing to do. }
procedure NothingToSort(const Name : ShortString);
begin
  if (Phase = Input) and (Count = 0) and (Stored = 0) then
    EndWithMessage(Name + ' holds no records: nothing to sort.', 0);
end;

function LTurboSort(ItemSize : LongInt; InProc, LessFunc, OutProc : Pointer) : Integer;
var
  Feed, Take : TProc;
begin
  Release;
  Status := DsortOK;
  RunsWritten := 0;
  if ItemSize < 1 then
  begin
    LTurboSort := DsortBadLength;
    LastResult := DsortBadLength;
    Exit;
  end;
  Status := Prepare(ItemSize);
  if Status <> DsortOK then
  begin
    LTurboSort := Status;
    LastResult := Status;
    Release;
    Exit;
  end;
  Move(LessFunc, Less, SizeOf(Pointer));
  Move(InProc, Feed, SizeOf(Pointer));
  Move(OutProc, Take, SizeOf(Pointer));

  Phase := Input;
  EmptyFileHook := NothingToSort;
  Feed;
  EmptyFileHook := nil;
  Phase := Idle;

  if (Status = DsortOK) and (RunCount = 0) then
    StartMemory(Count)
  else if Status = DsortOK then
  begin
    if Count > 0 then
      SpillRun;
    Unmap(Items, MemBytes);  { the merge uses the memory instead }
    MemBytes := 0;
    while (Status = DsortOK) and (RunCount > Fan) do
      MergePass;
    if Status = DsortOK then
      StartDisk(0, RunCount, Fd, False);
  end;

  if Status = DsortOK then
  begin
    Phase := Output;
    Take;
  end;
  LTurboSort := Status;
  LastResult := Status;
  Release;
end;

procedure DsortRelease(var Item);
begin
  if (Phase <> Input) or (Status <> DsortOK) then
    Exit;
  if Count = Cap then
  begin
    SpillRun;
    if Status <> DsortOK then
      Exit;
  end;
  Move(Item, ItemAt(Items, Count)^, Size);
  Inc(Count);
end;

procedure DsortReturn(var Item);
begin
  if (Phase = Output) and (Status = DsortOK) and (Tree[1] >= 0) then
  begin
    Move(Current(Tree[1])^, Item, Size);
    Advance;
  end;
end;

function DsortRunsWritten : LongInt;
begin
  DsortRunsWritten := RunsWritten;
end;

function DsortEOS : Boolean;
begin
  DsortEOS := (Phase <> Output) or (Status <> DsortOK) or (Tree[1] < 0);
end;

{ Nothing to undo at the end of the program: the temporary files have no
  names left, and their descriptors and the memory go with the process. }
begin
  LastResult := DsortOK;
  SavedExit := ExitProc;
  ExitProc := @SortExit;
  Fd := -1;
  FdOut := -1;
  Leaves := 1;
  Tree[1] := -1;
  Phase := Idle;
end.
