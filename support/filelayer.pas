{ The file layer of the generated programs: their typed files (held,
  shared, read ahead, rewritten through a new file) and the system's
  calls that the run time's units lack.  `compile` loads it into every
  program, as it does RtlSpeed, and links the run time's typed-file
  Reset, Rewrite, Read and Write to it.  It knows nothing of the screen:
  Crt sets GiveBackTerminal, which is called before the program's last
  words. }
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

{$I typedfile_interface.inc}

implementation

uses BaseUnix, Unix, Linux, Syscall, PCChars;

type
  TTimeSpec = record sec, nsec: Int64 end;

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

{$I typedfile_implementation.inc}

initialization
  FilePlace := '';
  GiveBackTerminal := nil;
end.
