// The sort unit on its own: a small Pascal program feeds it records from a
// file and writes back what it returns; the result must equal a stable sort
// of the same records by key.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support_fixtures.h"

namespace fs = std::filesystem;

namespace {

// Item = packed record Key, Seq : LongInt; Name : String[20] end;
struct Item {
    int32_t key = 0;
    int32_t seq = 0;
    std::string name;
};
constexpr std::size_t item_size = 4 + 4 + 21;

const char* driver_source = R"(program drv;
uses Crt, DSort;
type
  Item = packed record
    Key : LongInt;
    Seq : LongInt;
    Name : String[20];
  end;
var
  FIn, FOut : file of Item;
  Cur : Item;
  Mode : String;
  Code, Taken, Size : Integer;
{$F+}
procedure Feed;
begin
  while not Eof(FIn) do
  begin
    Read(FIn, Cur);
    DsortRelease(Cur);
  end;
end;
function Lower(var A, B : Item) : Boolean;
begin
  Lower := A.Key < B.Key;
end;
procedure Take;
begin
  while not DsortEOS do
  begin
    DsortReturn(Cur);
    Write(FOut, Cur);
    Inc(Taken);
    if (Mode = 'halt') and (Taken = 3) then
      Halt(7);
  end;
end;
{$F-}
begin
  Mode := ParamStr(1);
  if Mode = 'limit' then
  begin
    Writeln('limit ', DsortLimit);
    Halt;
  end;
  Taken := 0;
  Assign(FIn, 'in.dat');
  Reset(FIn);
  Assign(FOut, 'out.dat');
  Rewrite(FOut);
  Size := SizeOf(Item);
  if Mode = 'zero' then
    Size := 0;
  Code := LTurboSort(Size, @Feed, @Lower, @Take);
  Close(FOut);
  Writeln('result ', Code, ' taken ', Taken, ' runs ', DsortRunsWritten);
end.
)";

// Reads through the typed-file layer's read-ahead: in.dat holds items whose Seq counts
// from 0, so each line shows which record came and where the file stands.
const char* reader_source = R"(program rd;
uses Crt, DSort;
type
  Item = packed record
    Key : LongInt;
    Seq : LongInt;
    Name : String[20];
  end;
  ItemFile = file of Item;
var
  F, G : ItemFile;
  Cur : Item;
  N : LongInt;
  Bad : Boolean;
  T : Text;
  S : String;
procedure Show(var Fi : ItemFile);
begin
  Read(Fi, Cur);
  Writeln(Cur.Seq, ' at ', FilePos(Fi));
end;
begin
  Assign(F, 'in.dat');
  Reset(F);
  N := 0;
  Bad := False;
  while not Eof(F) do
  begin
    Read(F, Cur);
    if Cur.Seq <> N then
      Bad := True;
    Inc(N);
  end;
  Writeln('count ', N, ' at ', FilePos(F), ' bad ', Bad);
  if ParamStr(1) = 'back' then
  begin
    { backwards, a Seek and a Read for each record (the find's last resort) }
    for N := FileSize(F) - 1 downto 0 do
    begin
      Seek(F, N);
      Read(F, Cur);
      if Cur.Seq <> N then
        Bad := True;
    end;
    Writeln('back bad ', Bad, ' at ', FilePos(F));
    { forwards from there; backwards again after a jump, then forwards }
    Show(F);
    Show(F);
    Seek(F, 2999);
    Show(F);
    Seek(F, 2998);
    Show(F);
    Seek(F, 2997);
    Show(F);
    Show(F);
    Seek(F, 0);
    Show(F);
    Exit;
  end;
  if ParamStr(1) = 'past' then
    Read(F, Cur);
  Close(F);
  Reset(F);
  Show(F);
  Show(F);
  Close(F);
  Reset(F);
  Show(F);
  Reset(F);
  Show(F);
  Seek(F, 4000);
  Show(F);
  Seek(F, 1);
  Show(F);
  Assign(G, 'in.dat');
  Reset(G);
  Show(G);
  Show(F);
  Show(G);
  Writeln('eof ', Eof(F));
  { text files keep the routines of System }
  Assign(T, 't.txt');
  Rewrite(T);
  Writeln(T, 'line');
  Close(T);
  Reset(T);
  while not Eof(T) do
    Readln(T, S);
  Writeln('text ', S, ' ', Eof(T));
end.
)";

// Items of any size: SIZE bytes, a key of seven values in byte 0, the
// input position in bytes 1 to 4 where they fit and a pattern made from it
// in the rest, COUNT of them made and checked here: order, stability,
// every byte, and how many of each key.
const char* sizes_source = R"(program sizes;
uses DSort;
type
  Bytes = array[0..1023] of Byte;
var
  Size, Count, Taken, Bad, Code, I : LongInt;
  Seed : LongWord;
  Cur : Bytes;
  PrevKey, PrevSeq : LongInt;
  Made, Seen : array[0..6] of LongInt;
procedure Fill(Seq : LongInt; Key : Byte);
var J : LongInt;
begin
  Cur[0] := Key;
  for J := 1 to Size - 1 do
    if J <= 4 then
      Cur[J] := (Seq shr (8 * (J - 1))) and 255
    else
      Cur[J] := (Seq * 7 + J * 13) and 255;
end;
{$F+}
procedure Feed;
var N : LongInt;
begin
  for N := 0 to Count - 1 do
  begin
    Seed := Seed * 1103515245 + 12345;
    Fill(N, (Seed shr 16) mod 7);
    Inc(Made[Cur[0]]);
    DsortRelease(Cur);
  end;
end;
function Lower(var A, B : Bytes) : Boolean;
begin
  Lower := A[0] < B[0];
end;
procedure Take;
var Seq, J : LongInt; Key : Byte; Want : Bytes;
begin
  while not DsortEOS do
  begin
    DsortReturn(Cur);
    Key := Cur[0];
    Seq := 0;
    for J := 1 to 4 do
      if J < Size then
        Seq := Seq or (LongInt(Cur[J]) shl (8 * (J - 1)));
    if Key < PrevKey then Inc(Bad);
    if (Size >= 5) and (Key = PrevKey) and (Seq <= PrevSeq) then Inc(Bad);
    if Size >= 5 then
    begin
      Move(Cur, Want, Size);
      Fill(Seq, Key);
      for J := 0 to Size - 1 do
        if Cur[J] <> Want[J] then Inc(Bad);
    end;
    if Key <= 6 then Inc(Seen[Key]) else Inc(Bad);
    PrevKey := Key;
    PrevSeq := Seq;
    Inc(Taken);
  end;
end;
{$F-}
begin
  Val(ParamStr(1), Size, Code);
  Val(ParamStr(2), Count, Code);
  Seed := 3;
  Taken := 0;
  Bad := 0;
  PrevKey := -1;
  PrevSeq := -1;
  for I := 0 to 6 do begin Made[I] := 0; Seen[I] := 0; end;
  Code := LTurboSort(Size, @Feed, @Lower, @Take);
  for I := 0 to 6 do
    if Made[I] <> Seen[I] then Inc(Bad);
  Writeln('result ', Code, ' taken ', Taken, ' bad ', Bad, ' runs ', DsortRunsWritten);
end.
)";

// Sorts in.dat into out.dat by the comparison named by its argument, over
// records of several fields; each is compared as a sort program compares
// its key, or by more than one field, or the other way round.
const char* fields_source = R"(program fields;
uses Crt, DSort;
type
  Rec = packed record
    Name : String[20];
    R : Double;
    C : Char;
    K : LongInt;
    Seq : LongInt;
  end;
var
  FIn, FOut : file of Rec;
  Cur : Rec;
  Mode : String;
  Code : Integer;
{$F+}
procedure Feed;
begin
  while not Eof(FIn) do
  begin
    Read(FIn, Cur);
    DsortRelease(Cur);
  end;
end;
function Lower(var A, B : Rec) : Boolean;
begin
  if Mode = 'name' then Lower := A.Name < B.Name
  else if Mode = 'real' then Lower := A.R < B.R
  else if Mode = 'char' then Lower := A.C < B.C
  else if Mode = 'int' then Lower := A.K < B.K
  else if Mode = 'name+int' then Lower := (A.Name < B.Name) or ((A.Name = B.Name) and (A.K < B.K))
  else Lower := B.K < A.K;
end;
procedure Take;
begin
  while not DsortEOS do
  begin
    DsortReturn(Cur);
    Write(FOut, Cur);
  end;
end;
{$F-}
begin
  Mode := ParamStr(1);
  Assign(FIn, 'in.dat');
  Reset(FIn);
  Assign(FOut, 'out.dat');
  Rewrite(FOut);
  Code := LTurboSort(SizeOf(Rec), @Feed, @Lower, @Take);
  Close(FOut);
  Writeln('result ', Code, ' runs ', DsortRunsWritten);
end.
)";
constexpr std::size_t fields_size = 21 + 8 + 1 + 4 + 4;

using t6::test::file_bytes;

void put32(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}
int32_t get32(const char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return static_cast<int32_t>(v);
}

std::string encode(const std::vector<Item>& items) {
    std::string out;
    for (const Item& it : items) {
        put32(out, it.key);
        put32(out, it.seq);
        out += static_cast<char>(it.name.size());
        std::string name = it.name;
        name.resize(20, '\0');
        out += name;
    }
    return out;
}

std::vector<Item> decode(const std::string& data) {
    std::vector<Item> items;
    for (std::size_t at = 0; at + item_size <= data.size(); at += item_size) {
        Item it;
        it.key = get32(&data[at]);
        it.seq = get32(&data[at + 4]);
        it.name.assign(&data[at + 9], static_cast<unsigned char>(data[at + 8]));
        items.push_back(it);
    }
    return items;
}

bool same(const std::vector<Item>& a, const std::vector<Item>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].seq != b[i].seq || a[i].name != b[i].name) return false;
    return true;
}

struct DriverRun {
    int exit_code = -1;
    std::string output;
};

class DsortTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<t6::test::ScratchDir> scratch;
    static inline fs::path build_dir;
    static inline bool built = false;
    fs::path work;

    static void SetUpTestSuite() {
        if (!t6::test::have_fpc()) return;
        scratch = std::make_unique<t6::test::ScratchDir>(t6::test::ScratchDir::stay);
        build_dir = scratch->dir;
        t6::test::write_text(build_dir / "drv.pas", driver_source);
        t6::test::write_text(build_dir / "rd.pas", reader_source);
        t6::test::write_text(build_dir / "sizes.pas", sizes_source);
        t6::test::write_text(build_dir / "fields.pas", fields_source);
        // Built as the generated programs are, with the typed-file layer.
        const std::string compile = "cd '" + build_dir.string() + "' && " + T6_SOURCE_DIR + "/scripts/compile ";
        built = std::system((compile + "drv >compile.log 2>&1").c_str()) == 0 &&
                std::system((compile + "rd >>compile.log 2>&1").c_str()) == 0 &&
                std::system((compile + "sizes >>compile.log 2>&1").c_str()) == 0 &&
                std::system((compile + "fields >>compile.log 2>&1").c_str()) == 0;
    }
    static void TearDownTestSuite() { scratch.reset(); }

    void SetUp() override {
        if (build_dir.empty()) GTEST_SKIP() << "no Free Pascal compiler";
        ASSERT_TRUE(built) << file_bytes(build_dir / "compile.log");
        work = build_dir / ("w-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(work);
    }

    DriverRun run(const std::string& env, const std::string& mode = "", const char* program = "drv") {
        const std::string cmd = "cd '" + work.string() + "' && " + env + " '" + (build_dir / program).string() + "' " +
                                mode + " >out.txt 2>&1";
        int status = std::system(cmd.c_str());
        DriverRun r;
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.output = file_bytes(work / "out.txt");
        return r;
    }

    // Names in the work directory other than the driver's own files and the lock file.
    std::vector<std::string> leftovers() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(work)) {
            std::string n = e.path().filename().string();
            if (n != "in.dat" && n != "out.dat" && n != "out.txt" && n != ".tolvan6.lock") names.push_back(n);
        }
        return names;
    }
};

enum class Keys { Random, Few, Equal, Ascending, Descending };

std::vector<Item> make_items(int count, Keys keys, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        Item it;
        switch (keys) {
            case Keys::Random: it.key = static_cast<int32_t>(gen()) % 100000; break;
            case Keys::Few: it.key = static_cast<int32_t>(gen() % 7); break;
            case Keys::Equal: it.key = 42; break;
            case Keys::Ascending: it.key = i; break;
            case Keys::Descending: it.key = count - i; break;
        }
        it.seq = i;
        it.name = "n" + std::to_string(gen() % 1000000);
        items.push_back(it);
    }
    return items;
}

struct SortCase {
    const char* what;
    int count;
    Keys keys;
    const char* memory;  // DSORT_MEMORY, empty for the unit's default
    bool spills;         // runs go to disk
};

const SortCase sort_cases[] = {
    {"empty", 0, Keys::Random, "", false},
    {"one item", 1, Keys::Random, "", false},
    {"equal keys keep their order", 200, Keys::Equal, "", false},
    {"few distinct keys", 3000, Keys::Few, "", false},
    {"descending", 1000, Keys::Descending, "", false},
    {"in memory, few keys over many items", 40000, Keys::Few, "", false},
    {"in memory, sorted at once in large pages", 120000, Keys::Random, "", false},
    {"two runs on disk", 150, Keys::Few, "4096", true},
    {"many runs, several merge passes", 6000, Keys::Few, "4096", true},
    {"many runs of random keys", 6000, Keys::Random, "2K", true},
    {"already sorted beyond the limit", 2000, Keys::Ascending, "1k", true},
    {"equal keys beyond the limit", 2000, Keys::Equal, "1500", true},
    {"runs of several chunks each", 100000, Keys::Few, "1M", true},
};

TEST_F(DsortTest, GivesStableSortedOrder) {
    unsigned seed = 1;
    for (const SortCase& c : sort_cases) {
        SCOPED_TRACE(c.what);
        std::vector<Item> items = make_items(c.count, c.keys, seed++);
        t6::test::write_text(work / "in.dat", encode(items));
        std::string env = *c.memory ? std::string("DSORT_MEMORY=") + c.memory : std::string("env -u DSORT_MEMORY");
        DriverRun r = run(env);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find("result 0 "), std::string::npos) << r.output;
        const bool spilled = r.output.find(" runs 0") == std::string::npos;
        EXPECT_EQ(spilled, c.spills) << r.output;

        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        EXPECT_TRUE(same(decode(file_bytes(work / "out.dat")), expected));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(DsortTest, TemporaryFilesGoWhenTheProgramStopsHalfway) {
    std::vector<Item> items = make_items(3000, Keys::Random, 99);
    t6::test::write_text(work / "in.dat", encode(items));
    fs::create_directories(work / "tmp");
    DriverRun r = run("DSORT_MEMORY=2048 DSORT_TMPDIR=tmp", "halt");
    EXPECT_EQ(r.exit_code, 7) << r.output;
    EXPECT_TRUE(fs::is_empty(work / "tmp"));
}

// Names planted in the temporary folder (here links at the names a run of
// the next pids would once have taken) neither stop a spilling sort nor get
// written through; the sort leaves nothing of its own there.
TEST_F(DsortTest, NamesPlantedInTheTemporaryFolderStopNothing) {
    std::vector<Item> items = make_items(3000, Keys::Random, 7);
    t6::test::write_text(work / "in.dat", encode(items));
    fs::create_directories(work / "tmp");
    t6::test::write_text(work / "victim", "kept");
    const int first_pid = static_cast<int>(getpid());
    std::size_t planted = 0;
    for (int pid = first_pid; pid < first_pid + 40; ++pid)
        for (int n = 1; n <= 100; ++n, ++planted)
            fs::create_symlink(work / "victim", work / "tmp" / ("dsort" + std::to_string(pid) + "_" + std::to_string(n) + ".tmp"));
    DriverRun r = run("DSORT_MEMORY=2048 DSORT_TMPDIR=tmp", "");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::vector<Item> expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    EXPECT_TRUE(same(decode(file_bytes(work / "out.dat")), expected));
    EXPECT_EQ(t6::test::slurp((work / "victim").string()), "kept");
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(work / "tmp"), fs::directory_iterator())), planted);
}

TEST_F(DsortTest, MemoryLimitFromTheEnvironment) {
    const struct {
        const char* value;  // DSORT_MEMORY; nullptr for unset
        const char* limit;
    } cases[] = {
        {nullptr, "67108864"}, {"4096", "4096"},      {"2K", "2048"},         {"3m", "3145728"},
        {"1G", "1073741824"},  {"12x", "67108864"},   {"-5", "67108864"},     {"", "67108864"},
        {"999999999999G", "9223372035781033984"},  // the most the 64 bits hold, no overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        std::string env = c.value ? std::string("DSORT_MEMORY='") + c.value + "'" : "env -u DSORT_MEMORY";
        EXPECT_EQ(run(env, "limit").output, std::string("limit ") + c.limit + "\n");
    }
}

struct FailCase {
    const char* what;
    const char* env;
    const char* mode;
    int code;
};

// On each failure the output procedure is never called, and the result
// code is the program's exit code.
const FailCase fail_cases[] = {
    {"item length 0", "", "zero", 8},
    {"memory limit below three items", "DSORT_MEMORY=50", "", 3},
    {"temporary directory missing", "DSORT_MEMORY=2048 DSORT_TMPDIR=no/such/dir", "", 12},
    // Files may grow to a few KiB only (less than the input): writing the runs
    // fails like a full disk.
    {"disk full while writing the runs", "trap '' XFSZ; ulimit -f 16; DSORT_MEMORY=2048", "", 10},
};

TEST_F(DsortTest, ReportsFailuresByResultCode) {
    std::vector<Item> items = make_items(500, Keys::Random, 5);
    t6::test::write_text(work / "in.dat", encode(items));
    for (const FailCase& c : fail_cases) {
        SCOPED_TRACE(c.what);
        DriverRun r = run(*c.env ? c.env : "true &&", c.mode);
        EXPECT_EQ(r.exit_code, c.code) << r.output;
        EXPECT_NE(r.output.find("result " + std::to_string(c.code) + " taken 0 "), std::string::npos) << r.output;
        EXPECT_EQ(fs::file_size(work / "out.dat"), 0u);
    }
}

// Records read ahead in blocks (5000 items span several) come in file order,
// and a new Reset, a Seek, FilePos and a second file on the same data all see
// the file as if read record by record. Text files are not affected.
TEST_F(DsortTest, ReadAheadKeepsTheFilePosition) {
    t6::test::write_text(work / "in.dat", encode(make_items(5000, Keys::Random, 3)));
    DriverRun r = run("true &&", "", "rd");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output,
              "count 5000 at 5000 bad FALSE\n"
              "0 at 1\n1 at 2\n"  // after Close and Reset
              "0 at 1\n"           // after Close and Reset
              "0 at 1\n"           // after Reset of the open file
              "4000 at 4001\n1 at 2\n"
              "0 at 1\n2 at 3\n1 at 2\n"  // two files in turn
              "eof FALSE\n"
              "text line TRUE\n");
}

TEST_F(DsortTest, ReadingPastTheEndStillFails) {
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        t6::test::write_text(work / "in.dat", encode(make_items(count, Keys::Random, 3)));
        DriverRun r = run("true &&", "past", "rd");
        EXPECT_EQ(r.exit_code, 100) << r.output;
        EXPECT_NE(r.output.find("Runtime error 100"), std::string::npos) << r.output;
    }
}

// Reading backwards takes the block that ends at the record sought; what
// comes is each record in turn, whichever way the reading goes next.
TEST_F(DsortTest, ReadingBackwardsSeesEveryRecord) {
    t6::test::write_text(work / "in.dat", encode(make_items(5000, Keys::Random, 3)));
    DriverRun r = run("true &&", "back", "rd");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output,
              "count 5000 at 5000 bad FALSE\n"
              "back bad FALSE at 1\n"
              "1 at 2\n2 at 3\n"
              "2999 at 3000\n2998 at 2999\n2997 at 2998\n2998 at 2999\n"
              "0 at 1\n");
}

// Small items are merged by value, copied a word at a time, with a last word
// that overlaps (sizes not a multiple of eight) or byte by byte (below
// eight); larger ones through indexes. Every size keeps every byte.
TEST_F(DsortTest, ItemsOfEverySizeKeepTheirBytesAndOrder) {
    const struct {
        int size, count;
        const char* memory;
        bool spills;
    } cases[] = {
        {1, 3000, "", false},      {3, 3000, "", false},      {7, 20000, "", false},
        {8, 20000, "", false},     {9, 20000, "", false},     {29, 40000, "", false},
        {64, 40000, "", false},    {65, 40000, "", false},    {200, 20000, "", false},
        {29, 150000, "2M", true},  {65, 60000, "2M", true},   {16, 3000, "4096", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, " + std::to_string(c.count) + " items");
        std::string env = *c.memory ? std::string("DSORT_MEMORY=") + c.memory : std::string("env -u DSORT_MEMORY");
        DriverRun r = run(env, std::to_string(c.size) + " " + std::to_string(c.count), "sizes");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find("result 0 taken " + std::to_string(c.count) + " bad 0 runs "), std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find(" runs 0") == std::string::npos, c.spills) << r.output;
    }
}

// The sort finds the field a comparison looks at and sorts by it, proving
// the order with the comparison; one that looks at more, or the other way
// round, is followed as it stands. Every case comes out as a stable sort by
// the same comparison, byte for byte: names with long common beginnings
// and bytes left behind their ends, equal keys, -0 beside 0, enough records
// for several chunks, and runs on disk.
TEST_F(DsortTest, AComparisonOfOneFieldOrMoreGivesItsStableOrder) {
    struct Rec {
        std::string bytes;  // fields_size bytes as stored
        std::string name() const { return bytes.substr(1, static_cast<unsigned char>(bytes[0])); }
        double real() const {
            double r;
            std::memcpy(&r, &bytes[21], 8);
            return r;
        }
        unsigned char ch() const { return static_cast<unsigned char>(bytes[29]); }
        int32_t k() const { return get32(&bytes[30]); }
    };
    const std::string beginnings[] = {"", "Department of ", "Smith, ", "ab", "Mc"};
    std::mt19937 gen(7);
    auto make = [&](int count, int names, int keys) {
        std::vector<Rec> recs;
        for (int i = 0; i < count; ++i) {
            std::string b(fields_size, '\0');
            for (char& c : b) c = static_cast<char>(gen());  // what an older record left
            std::string name = beginnings[gen() % 5];
            const int extra = static_cast<int>(gen() % 4);
            for (int j = 0; j < extra; ++j) name += static_cast<char>('a' + gen() % names);
            if (gen() % 50 == 0) name += '\0';
            name.resize(std::min<std::size_t>(name.size(), 20));
            b[0] = static_cast<char>(name.size());
            std::memcpy(&b[1], name.data(), name.size());
            const double r = gen() % 9 == 0 ? -0.0 : static_cast<double>(static_cast<int>(gen() % 200) - 100) / 4;
            std::memcpy(&b[21], &r, 8);
            b[29] = static_cast<char>('A' + gen() % keys);
            std::string k;
            put32(k, static_cast<int32_t>(gen() % keys) - keys / 2);
            std::memcpy(&b[30], k.data(), 4);
            std::string seq;
            put32(seq, i);
            std::memcpy(&b[34], seq.data(), 4);
            recs.push_back({b});
        }
        return recs;
    };
    using Less = bool (*)(const Rec&, const Rec&);
    const struct {
        const char* what;
        const char* mode;
        Less less;
        int count, names, keys;
        const char* memory;
    } cases[] = {
        {"a String", "name", [](const Rec& a, const Rec& b) { return a.name() < b.name(); }, 60000, 26, 5, ""},
        {"a String of few values", "name", [](const Rec& a, const Rec& b) { return a.name() < b.name(); }, 60000, 2, 5, ""},
        {"a String, runs on disk", "name", [](const Rec& a, const Rec& b) { return a.name() < b.name(); }, 60000, 26, 5, "512K"},
        {"a Real, -0 beside 0", "real", [](const Rec& a, const Rec& b) { return a.real() < b.real(); }, 40000, 26, 5, ""},
        {"a Char", "char", [](const Rec& a, const Rec& b) { return a.ch() < b.ch(); }, 40000, 26, 20, ""},
        {"an Integer", "int", [](const Rec& a, const Rec& b) { return a.k() < b.k(); }, 40000, 26, 100000, ""},
        {"a String, then an Integer", "name+int",
         [](const Rec& a, const Rec& b) { return a.name() < b.name() || (a.name() == b.name() && a.k() < b.k()); },
         40000, 3, 50, ""},
        {"an Integer the other way round", "desc", [](const Rec& a, const Rec& b) { return b.k() < a.k(); }, 40000, 26, 1000, ""},
        // ties of the String are few, so the samples may see the String alone
        {"a String, then an Integer, ties rare", "name+int",
         [](const Rec& a, const Rec& b) { return a.name() < b.name() || (a.name() == b.name() && a.k() < b.k()); },
         40000, 26, 50, ""},
        // more items than are sorted at once, and than are kept in small
        // pages: grouped by their first bits, one beginning (ab) grouped again
        {"a String, more items than are sorted at once", "name",
         [](const Rec& a, const Rec& b) { return a.name() < b.name(); }, 700000, 26, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Rec> recs = make(c.count, c.names, c.keys);
        std::string in;
        for (const Rec& r : recs) in += r.bytes;
        t6::test::write_text(work / "in.dat", in);
        std::string env = *c.memory ? std::string("DSORT_MEMORY=") + c.memory : std::string("env -u DSORT_MEMORY");
        DriverRun r = run(env, c.mode, "fields");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find("result 0 "), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(" runs 0") == std::string::npos, *c.memory != '\0') << r.output;
        std::stable_sort(recs.begin(), recs.end(), c.less);
        std::string expected;
        for (const Rec& rec : recs) expected += rec.bytes;
        EXPECT_TRUE(file_bytes(work / "out.dat") == expected);
    }
}

}  // namespace
