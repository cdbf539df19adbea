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

  Where the comparison looks at one field (as a generated sort program's
  does), the items in memory are put in the order of that field's bytes
  without moving them, and the order is proven with the comparison before
  it is given back or written. Otherwise they are sorted by the comparison
  in chunks small enough for the processor's cache, and the chunks are
  merged as the items are given back.

  A sort that fails ends the program with its result code as the exit code
  and a line on the restored terminal; an input procedure that reads the
  first record of an empty typed file ends it with "nothing to sort" and
  exit code 0. The typed files themselves are read and written in blocks
  by unit FileLayer.

  Each subject is an include file of its own (dsort_*.inc); the names the
  sort program uses are all declared here. }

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

uses BaseUnix, Syscall, Crt, FileLayer;

type
  Integer = System.Integer;  { not Crt's wider one: the interface's }

{$R-} {$Q-} {$INLINE ON}

const
  MaxWays = 128;             { chunks in memory merged at once }
  ValueWays = 16;            { the same for chunks sorted by value }
  ChunkBytes = 262144;       { a chunk is sorted within the cache }
  ByValueBytes = 64;         { items up to this size are sorted by value }
  SpillBytes = 65536;        { write buffer of a run }
  LargePage = 2097152;       { the system's large page }
  MergeMost = 16777216;      { the buffers of a merge of runs on disk }

type
  TProc = procedure;
  TLess = function(var A, B) : Boolean;
  TIndexArr = array[0..0] of LongInt;
  PIndexArr = ^TIndexArr;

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
  Hold : PByte;                 { one item, for the permutation and insertion }
  SpillBuf : PByte;             { SpillItems items }
  Cap, Count, SpillItems : SizeInt;
  MemBytes : SizeInt;           { the mapping of all of the above }
  Pad : SizeInt;                { room left before Order, to begin it at a large page }

  { runs on disk }
  Fd, FdOut : cint;             { runs, and the target of a merge pass }
  Runs : PRunArr;
  RunCount, RunRoom : SizeInt;
  Stored : Int64;               { items written to Fd }
  RunsWritten : LongInt;
  Fan : Integer;                { most runs merged at once }
  MergeMem : PByte;
  MergeBytes : SizeInt;

{ The parts of the unit: each uses the parts above it and the state above. }
{$I dsort_memory.inc}
{$I dsort_runfiles.inc}
{$I dsort_stretch.inc}
{$I dsort_keys.inc}
{$I dsort_merge.inc}
{$I dsort_keyorder.inc}
{$I dsort_spill.inc}
{$I dsort_plan.inc}
{$I dsort_end.inc}
{$I dsort_calls.inc}

{ Nothing to undo at the end of the program: the temporary files have no
  names left, and their descriptors and the memory go with the process. }
begin
  ScreenWithoutTerminal;   { a sort run from a job leaves an account, not every counter }
  LastResult := DsortOK;
  SavedExit := ExitProc;
  ExitProc := @SortExit;
  Fd := -1;
  FdOut := -1;
  Leaves := 1;
  Tree[1] := -1;
  Phase := Idle;
end.
