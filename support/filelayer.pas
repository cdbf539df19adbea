{ The file layer of the generated programs: their typed files (held,
  shared, read ahead, rewritten through a new file), the one way a file
  is replaced, and the system's calls that the run time's units lack.
  `compile` loads it into every program, as it does RtlSpeed, and links
  the run time's typed-file Reset, Rewrite, Read and Write to it.  It
  knows nothing of the screen: Crt sets GiveBackTerminal, which is called
  before the program's last words. }
{$mode fpc}
unit FileLayer;

interface

type
  { As in Crt: record numbers in 32 bits, and one record layout for every
    program. }
  Integer = LongInt;

var
  { What the program was last doing with a file, e.g. 'opening ABC.DAT';
    the run-time error report names it. }
  FilePlace: ShortString;
  { Set by Crt: gives the terminal back before a last line is said. }
  GiveBackTerminal: procedure;

function ProgramName: string;           { the program's file name: its lines begin with it }

{ filelayer_errors.inc: what errors mean; a run-time error said in one
  line ("ABCs: Runtime error 101 (disk write error) at writing ABC.DAT:
  the disk is full" and Tail), without the runtime's code addresses. }
function errno_words(e: LongInt): string;
function run_error_words(code: Integer): string;
function RunErrorReport(Code: Integer): ShortString;
procedure SayRunError(const Tail: ShortString);
{ Why name could not be written or replaced; Err the system's error
  number, 0 when it is not known. }
function WriteFailureWords(const Name: ShortString; Err: LongInt): ShortString;

{$I typedfile_interface.inc}

{ A file written whole beside target and put in its place (F3's settings,
  F6's data file, F7's backup): typedfile_newfile.inc. }
type
  TTemp = record
    fd: LongInt;
    name: ShortString;  { its temporary name while it has one, else '' }
    target: ShortString;
    fresh: Boolean;     { nothing was at target: it takes the name by a link }
    buf: Pointer;       { what waits to be written }
    used: LongInt;
    failed: Boolean;
    error: LongInt;     { the system's error number of a failure }
  end;

function temp_open(const target: ShortString; var t: TTemp): Boolean;
function temp_write(var t: TTemp; const data; count: LongInt): Boolean;
{ Mode is the new file's mode; owner_of names the file whose owner it
  takes where this user may give it ('' none). }
function temp_commit(var t: TTemp; mode: LongInt; const owner_of: ShortString): Boolean;
procedure temp_drop(var t: TTemp);

var
  { After a rewrite that failed only once its new file had the name (the
    sync of the folder, the close of the file: temp_commit, copy_file, a
    typed file's Close or Rename): the new contents are in place. }
  temp_in_place: Boolean;

{ The permission bits of name; fallback when it is not there, or when
  only the user's own file counts and it is not a regular file of the
  user's. }
function file_mode(const name: ShortString; own_only: Boolean; fallback: LongInt): LongInt;
{ The mode a file the user makes gets: 666 less the umask. }
function created_mode: LongInt;
{ Copies the data file source, open here as data, to target through a new
  file: its whole records as they are now. }
function copy_file(const source, target: ShortString; var data: file): Boolean;

implementation

uses BaseUnix, Unix, Linux, Syscall, PCChars;

type
  TTimeSpec = record sec, nsec: Int64 end;

const
  SysNrGetRandom = 318;          { getrandom on x86-64 Linux (typedfile_system.inc stops elsewhere) }

var
  RandomCount: QWord;

function clock_gettime(clock: LongInt; var t: TTimeSpec): LongInt; cdecl; external 'c';

function ProgramName: string;
var name: string;
begin
  name := ParamStr(0);
  while Pos('/', name) > 0 do Delete(name, 1, Pos('/', name));
  ProgramName := name;
end;

procedure RestoreTerminal;
begin
  if GiveBackTerminal <> nil then GiveBackTerminal;
end;

{$ifdef T6_FILE_FAULTS}
{$I filelayer_faults.inc}
{$endif}

{$I filelayer_errors.inc}
{$I typedfile_implementation.inc}
{$I typedfile_newfile.inc}

initialization
  InOutResPlace := @InOutRes;
  FilePlace := '';
  FailurePlace := '';
  FailureErrno := 0;
  GiveBackTerminal := nil;
  RandomCount := 0;
  temp_in_place := False;
end.
