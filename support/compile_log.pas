{ compile's last step, started beside fpc and built with the library's
  units: what fpc said (standard input, to its end) put in the place of
  the log, and the run's objects folder removed, in one process.

    compile_log OBJECTS DATA LOG

  The input is the text's length in bytes on a line, then the text: a
  text cut short (compile killed) leaves the last log as it was. LOG gets
  it through the file layer's one way of replacing a file
  (a new file beside it, synced, renamed over it, the folder synced), with
  the folder's group where the user may give it and the mode of the data
  file DATA less execute (666 less the umask where DATA is '' or no
  regular file). OBJECTS ('' for none) goes once the text is in, whatever
  happened.
  Exit code 0: LOG is in place; 1: no new file could be made beside it;
  2: one was made but could not take its place (another user's log in a
  folder where only its owner may replace it). }
program CompileLog;
{$mode fpc}
uses BaseUnix, FileLayer;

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

var
  t: TTemp;
  made, whole: Boolean;
  chunk: array[0..65535] of Byte;
  n, at: TSsize;
  length, got: Int64;
  header: Boolean;
  folder: Stat;
  outcome: LongInt;
  remover: TPid;
begin
  made := temp_open(ParamStr(3), t);
  if made and (fpStat(PChar('.'), folder) = 0) then SysFchown(t.fd, -1, folder.st_gid);
  { all of it read, even where it cannot be kept: compile is still writing }
  header := True;
  whole := True;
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
      else if (chunk[at] >= Ord('0')) and (chunk[at] <= Ord('9')) and (length < High(Int64) div 10 - 9) then
        length := length * 10 + chunk[at] - Ord('0')
      else
        whole := False;
      Inc(at);
    end;
    if n > at then
    begin
      got := got + n - at;
      if made and whole and (got <= length) then temp_write(t, chunk[at], n - at);
    end;
  until (n <= 0) or (not header and (got >= length));
  if header or (got <> length) then whole := False;
  { fpc is done: its objects go meanwhile, in a process of their own }
  remover := -1;
  if ParamStr(1) <> '' then
  begin
    remover := fpFork;
    if remover = 0 then
    begin
      RemoveFolder(ParamStr(1));
      fpExit(0);
    end;
    if remover < 0 then RemoveFolder(ParamStr(1));
  end;
  if not made then
    outcome := 1
  else if not whole then
  begin
    temp_drop(t);
    outcome := 1;
  end
  else if temp_commit(t, LogMode(ParamStr(2)), '') or temp_in_place then
    outcome := 0
  else
    outcome := 2;
  if remover > 0 then fpWaitPid(remover, nil, 0);
  Halt(outcome);
end.
