{ compile's own steps around fpc, in one process built with the library's
  units: the objects folder made and the library's stamp compared at the
  start, what fpc said put in the place of the log and the objects folder
  removed at the end. (compile talks to it as below: another way of
  talking goes with another name, since compile starts it from units kept
  by an older compile too.)

    compile_steps OBJECTS DATA LOG
    compile_steps start OBJECTS DATA LOG KEY SKIP COUNT FOLDER... FILE...

  The input is the text's length in bytes on a line, then the text: a
  text cut short (compile killed) leaves the last log as it was. LOG gets
  it through the file layer's one way of replacing a file (a new file
  beside it, synced, renamed over it, the folder synced), with the
  folder's group where the user may give it and the mode of the data file
  DATA less execute (666 less the umask where DATA is '' or no regular
  file). OBJECTS ('' for none) goes once the text is in, whatever happened.
  Exit code 0: LOG is in place; 1: no new file could be made beside it, or
  the text was cut short; 2: one was made but could not take its place
  (another user's log in a folder where only its owner may replace it).

  The second form, started by compile before anything else where the
  library's units are kept, first makes the objects folder OBJECTS (mode
  700, a new name) with its COUNT folders FOLDER..., and says on standard
  output "made" (or "taken": the name was there, and OBJECTS is not its to
  remove), then "same" where the files FILE... are still the files that the
  key file KEY names after its first SKIP bytes (the name, inode, size,
  modification and change time of each, one a line, as stat -L -c
  '%n %i %s %.9Y %.9Z' says them), else "changed". An input of "-" on its
  own line then ends it at once: nothing written, nothing removed. }
program CompileSteps;
{$mode fpc}
uses BaseUnix, FileLayer;

{ Argument I whole, however long. }
function Arg(I: Integer): AnsiString;
begin
  if I <= ParamCount then Arg := AnsiString(argv[I]) else Arg := '';
end;

{ Folder and all in it, no link followed. }
procedure RemoveFolder(const Folder: AnsiString);
var d: PDir; e: PDirent; entry, path: AnsiString; st: Stat;
begin
  d := fpOpendir(PChar(Folder));
  if d <> nil then
  begin
    repeat
      e := fpReaddir(d^);
      if e = nil then break;
      entry := PChar(@e^.d_name[0]);
      if (entry = '.') or (entry = '..') then continue;
      path := Folder + '/' + entry;
      if (fpLstat(PChar(path), st) = 0) and fpS_ISDIR(st.st_mode) then
        RemoveFolder(path)
      else
        fpUnlink(PChar(path));
    until False;
    fpClosedir(d^);
  end;
  fpRmdir(PChar(Folder));
end;

{ The log's mode: the data file's, less execute. }
function LogMode(const Data: AnsiString): LongInt;
var st: Stat;
begin
  LogMode := created_mode;
  if (Data <> '') and (fpStat(PChar(Data), st) = 0) and fpS_ISREG(st.st_mode) then
    LogMode := st.st_mode and &666;
end;

function Decimal(N: QWord): AnsiString;
var s: AnsiString;
begin
  Str(N, s);
  Decimal := s;
end;

{ A time as stat's %.9Y says it. }
function TimeText(Sec, Nsec: QWord): AnsiString;
var s: AnsiString;
begin
  s := Decimal(Nsec);
  while Length(s) < 9 do s := '0' + s;
  TimeText := Decimal(Sec) + '.' + s;
end;

{ The stamp of the files named from argument First on (a file that is not
  there has no line). }
function StampOf(First: Integer): AnsiString;
var i: Integer; st: Stat; name, s: AnsiString;
begin
  s := '';
  for i := First to ParamCount do
  begin
    name := Arg(i);
    if fpStat(PChar(name), st) = 0 then
      s := s + name + ' ' + Decimal(st.st_ino) + ' ' + Decimal(st.st_size) + ' ' +
           TimeText(st.st_mtime, st.st_mtime_nsec) + ' ' + TimeText(st.st_ctime, st.st_ctime_nsec) + #10;
  end;
  StampOf := s;
end;

{ The key file's text after its first Skip bytes; '' when it cannot be read. }
function KeptStamp(const Key: AnsiString; Skip: Int64): AnsiString;
var fd: cint; s: AnsiString; chunk: array[0..8191] of Char; n: TSsize;
begin
  KeptStamp := '';
  fd := fpOpen(PChar(Key), O_RDONLY);
  if fd < 0 then exit;
  s := '';
  if fpLseek(fd, Skip, Seek_Set) = Skip then
    repeat
      n := fpRead(fd, chunk, SizeOf(chunk));
      if n > 0 then s := s + Copy(chunk, 1, n);
    until n <= 0
  else
    n := -1;
  fpClose(fd);
  if n = 0 then KeptStamp := s;
end;

procedure Say(const Line: AnsiString);
var s: AnsiString;
begin
  s := Line + #10;
  fpWrite(1, s[1], Length(s));
end;

{ The objects folder of the second form, with its folders; false when the
  name was taken (or nothing can be made there). }
function MakeObjects(const Objects: AnsiString; First, Count: Integer): Boolean;
var i: Integer; mask: TMode;

  function Made(const Folder: AnsiString): Boolean;
  begin
    Made := (fpMkdir(PChar(Folder), &700) = 0) and ((mask and &700 = 0) or (fpChmod(PChar(Folder), &700) = 0));
  end;

begin
  mask := fpUmask(0);
  fpUmask(mask);
  MakeObjects := Made(Objects);
  if not MakeObjects then exit;
  for i := First to First + Count - 1 do
    if not Made(Objects + '/' + Arg(i)) then
    begin
      RemoveFolder(Objects);
      MakeObjects := False;
      exit;
    end;
end;

var
  t: TTemp;
  made, whole, dropped: Boolean;
  chunk: array[0..65535] of Byte;
  n, at: TSsize;
  length, got: Int64;
  header: Boolean;
  folder: Stat;
  outcome, count, skip, code: LongInt;
  objects, data, log: AnsiString;
  remover: TPid;
begin
  if Arg(1) = 'start' then
  begin
    objects := Arg(2);
    data := Arg(3);
    log := Arg(4);
    Val(Arg(6), skip, code);
    if code <> 0 then skip := -1;
    Val(Arg(7), count, code);
    if (code <> 0) or (count < 1) or (8 + count > ParamCount + 1) then Halt(1);
    if MakeObjects(objects, 8, count) then Say('made') else
    begin
      Say('taken');
      objects := '';
    end;
    if (skip >= 0) and (StampOf(8 + count) = KeptStamp(Arg(5), skip)) then Say('same') else Say('changed');
  end
  else
  begin
    objects := Arg(1);
    data := Arg(2);
    log := Arg(3);
  end;
  made := temp_open(log, t);
  if made and (fpStat(PChar('.'), folder) = 0) then SysFchown(t.fd, -1, folder.st_gid);
  { all of it read, even where it cannot be kept: compile is still writing }
  header := True;
  whole := True;
  dropped := False;
  length := 0;
  got := 0;
  repeat
    n := fpRead(0, chunk, SizeOf(chunk));
    if (n < 0) and (fpGetErrno = ESysEINTR) then continue;
    at := 0;
    while header and (at < n) do
    begin
      if chunk[at] = Ord(#10) then
        header := False
      else if (chunk[at] = Ord('-')) and (at = 0) and (got = 0) then
        dropped := True
      else if (chunk[at] >= Ord('0')) and (chunk[at] <= Ord('9')) and (length < High(Int64) div 10 - 9) then
        length := length * 10 + chunk[at] - Ord('0')
      else
        whole := False;
      Inc(at);
    end;
    if dropped and not header then
    begin
      if made then temp_drop(t);
      Halt(1);
    end;
    if n > at then
    begin
      got := got + n - at;
      if made and whole and (got <= length) then temp_write(t, chunk[at], n - at);
    end;
  until (n <= 0) or (not header and (got >= length));
  if header or dropped or (got <> length) then whole := False;
  { fpc is done: its objects go meanwhile, in a process of their own }
  remover := -1;
  if objects <> '' then
  begin
    remover := fpFork;
    if remover = 0 then
    begin
      RemoveFolder(objects);
      fpExit(0);
    end;
    if remover < 0 then RemoveFolder(objects);
  end;
  if not made then
    outcome := 1
  else if not whole then
  begin
    temp_drop(t);
    outcome := 1;
  end
  else if temp_commit(t, LogMode(data), '') or temp_in_place then
    outcome := 0
  else
    outcome := 2;
  if remover > 0 then fpWaitPid(remover, nil, 0);
  Halt(outcome);
end.
