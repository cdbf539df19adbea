// Records read ahead from a data file shared with other programs are not
// trusted for long: a record that another program changed is read as it
// stands once time has passed, whether the program waited meanwhile (a
// pause, which the later reads from the same block see at once) or kept
// reading (the clock is asked again after a few reads). A file read
// through in order, backwards as a search does or forwards, a Seek before
// each read, gives every record as it is, in larger blocks as it goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support_fixtures.h"

namespace {

using t6::test::file_bytes;
using t6::test::write_text;

// Unit Windows makes the program share its data files. Another program's
// change is a write of the file's bytes through a descriptor of its own.
const char* fresh_source = R"(program fresh;
uses Crt, Windows, BaseUnix;
type
  Rec = record n: LongInt; name: String[20]; end;
var
  f: file of Rec;
  r: Rec;
  i, wrong: LongInt;

{ Another program writes record k (from 1) with number v. }
procedure change(k, v: LongInt);
var fd: cint; o: Rec;
begin
  fd := fpOpen('T.DAT', O_WRONLY);
  FillChar(o, SizeOf(o), 0);
  o.n := v;
  o.name := 'changed';
  if (fd < 0) or (fpPWrite(fd, o, SizeOf(o), Int64(k - 1) * SizeOf(o)) <> SizeOf(o)) then Halt(3);
  fpClose(fd);
end;

procedure pause_unseen(ms: LongInt);
var req, rem: TimeSpec;
begin
  req.tv_sec := 0;
  req.tv_nsec := ms * 1000000;
  fpNanoSleep(@req, @rem);
end;

{ The number of record i after the changes below. }
function expected(i: LongInt): LongInt;
begin
  case i of
    2: expected := 2002;
    10: expected := 1001;
    40: expected := 4004;
    77777: expected := -5;
  else
    expected := i;
  end;
end;

procedure say(const what: string);
begin
  Writeln(what, ' ', r.n, ' ', r.name);
end;

begin
  Assign(f, 'T.DAT');
  Rewrite(f);
  for i := 1 to 100000 do
  begin
    FillChar(r, SizeOf(r), 0);
    r.n := i;
    r.name := 'first';
    Write(f, r);
  end;
  Close(f);
  Reset(f);
  Read(f, r);
  say('record 1');
  { a pause of the program: the next read from the block reads anew }
  change(2, 2002);
  Delay(30);
  Read(f, r);
  say('record 2 after a pause');
  { time passing while the program works on: asked of the clock again
    within a few reads }
  change(40, 4004);
  pause_unseen(30);
  for i := 3 to 40 do Read(f, r);
  say('record 40 after reads');
  { back to a record read ahead before another program's change, after a
    pause: as it stands }
  change(10, 1001);
  Delay(30);
  Seek(f, 9);
  Read(f, r);
  say('record 10 after a Seek');
  { through the file, a Seek before each read: every record as it is,
    another program's change met on the way too }
  change(77777, -5);
  Delay(30);
  wrong := 0;
  for i := 100000 downto 1 do
  begin
    Seek(f, i - 1);
    Read(f, r);
    if r.n <> expected(i) then Inc(wrong);
  end;
  Writeln('backwards ', wrong, ' wrong');
  wrong := 0;
  for i := 1 to 100000 do
  begin
    Seek(f, i - 1);
    Read(f, r);
    if r.n <> expected(i) then Inc(wrong);
  end;
  Writeln('forwards ', wrong, ' wrong');
  Close(f);
end.
)";

TEST(ReadAhead, AnotherProgramsChangeIsReadOnceTimeHasPassed) {
    if (!t6::test::have_fpc()) GTEST_SKIP() << "no Free Pascal compiler";
    t6::test::ScratchDir scratch;
    write_text("fresh.pas", fresh_source);
    ASSERT_EQ(t6::test::compile("fresh"), 0) << file_bytes("compile.log") << file_bytes("fresh.log");
    ASSERT_EQ(std::system("./fresh < /dev/null > out.txt 2>&1"), 0) << file_bytes("out.txt");
    EXPECT_EQ(file_bytes("out.txt"),
              "record 1 1 first\n"
              "record 2 after a pause 2002 changed\n"
              "record 40 after reads 4004 changed\n"
              "record 10 after a Seek 1001 changed\n"
              "backwards 0 wrong\n"
              "forwards 0 wrong\n");
}

}  // namespace
