// The generated sort program of the typical design (abc: name : String20,
// age : Integer, key name), compiled against support/ and run in a
// pseudo-terminal on 100,000 and 1,000,000 records, against a small C++
// sort of the same file: read it, stable-sort by the same key, write it back.
// The record traffic alone (the same per-record calls, no sort) shows what
// the fixed program text costs by itself. A second pair compares the sort unit alone (items fed from memory) with
// std::stable_sort. Counters: the child's peak resident memory and the
// sort unit's memory limit.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "companions/companions.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "design/record_include.h"
#include "tests/support_fixtures.h"

namespace fs = std::filesystem;

namespace {

using t6::test::file_bytes;
using t6::test::write_text;

// VmHWM of a running process, 0 when gone.
long high_water_kb(const std::string& status_file) {
    std::ifstream in(status_file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct Child {
    int exit_code = -1;
    long peak_kb = 0;
};

// Runs `program` in `dir` on a fresh 80x25 pseudo-terminal, draining its output.
Child run_in_pty(const fs::path& dir, const std::string& program, const std::string& memory) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (!memory.empty()) setenv("DSORT_MEMORY", memory.c_str(), 1);
        setenv("TERM", "xterm", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Child c;
    if (pid < 0) return c;
    // The child's own high-water mark; its rusage would count the pages it
    // shared with this process before exec.
    const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
    char buf[65536];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 1000) < 0) break;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        c.peak_kb = std::max(c.peak_kb, high_water_kb(status_file));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

int sh(const std::string& command) { return std::system(command.c_str()); }

// The compiled programs and data files, made once.
struct Setup {
    fs::path dir;
    bool ok = false;
    std::size_t record_size = 0;
    std::size_t key_offset = 0;  // the name is a length byte and 20 characters at 0
    std::map<int, std::string> originals;
    long limit_bytes = 0;

    Setup() {
        dir = fs::temp_directory_path() / ("t6sortbench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const fs::path old = fs::current_path();
        fs::current_path(dir);
        t6::ScriptedTerminal term;
        t6::attach_terminal(term);
        t6::Design d = t6::start_design();
        d.name = "abc";
        d.new_design = true;
        d.fields[1].declaration = "name : String20;";
        d.fields[2].declaration = "age : Integer;";
        d.next_field = 3;
        d.key_field = 1;
        t6::write_program_record_include(d);
        d.name = "ABC";
        t6::write_sort_program(d);
        write_text("layout.pas", "program layout;\nuses Crt, DSort;\n{$I TYPES.INC}\n{$I abc.rcd}\nvar r : recs;\n"
                           "begin\n  Writeln(SizeOf(recs), ' ', PtrUInt(@r.age) - PtrUInt(@r), ' ', DsortLimit);\nend.\n");
        write_text("core.pas", core_source);
        write_text("floor.pas", floor_source);
        const std::string support = std::string(T6_SOURCE_DIR) + "/support";
        const std::string fpc = "fpc -Mtp -O2 -Fu'" + support + "' -Fi'" + support + "' -FUunits ";
        fs::create_directories("units");
        ok = sh(fpc + "ABCs.pas >fpc.log 2>&1") == 0 && sh(fpc + "layout.pas >>fpc.log 2>&1") == 0 &&
             sh(fpc + "core.pas >>fpc.log 2>&1") == 0 && sh(fpc + "floor.pas >>fpc.log 2>&1") == 0 && sh("./layout </dev/null >layout.txt 2>/dev/null") == 0;
        if (ok) {
            std::istringstream in(file_bytes("layout.txt"));
            std::size_t age_offset = 0;
            in >> record_size >> age_offset >> limit_bytes;
            ok = record_size >= 22;
        }
        fs::current_path(old);
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // n records of random lower-case names of 3 to 20 letters.
    const std::string& original(int n) {
        auto it = originals.find(n);
        if (it != originals.end()) return it->second;
        std::mt19937 gen(static_cast<unsigned>(n));
        std::string data(static_cast<std::size_t>(n) * record_size, '\0');
        for (int i = 0; i < n; ++i) {
            char* r = &data[static_cast<std::size_t>(i) * record_size];
            int len = 3 + static_cast<int>(gen() % 18);
            r[0] = static_cast<char>(len);
            for (int k = 1; k <= len; ++k) r[k] = static_cast<char>('a' + gen() % 26);
            std::memcpy(r + record_size - 4, &i, 4);
        }
        return originals[n] = data;
    }

    // The record traffic of the sort program without the sort: every record
    // read and written back with the same calls (Read, EOF, FilePos, Write
    // and the progress counts), through ABC.TMP.
    static inline const char* floor_source = R"(program floor;
uses Crt, DSort;
{$I TYPES.INC}
{$I abc.rcd}
var
  FIn, FOut : file of recs;
  R : recs;
  Rec : Integer;
begin
  Assign(FIn, 'ABC.DAT');
  Reset(FIn);
  Assign(FOut, 'ABC.TMP');
  Rewrite(FOut);
  Rec := 0;
  repeat
    Rec := Rec + 1; GoToXY(5,7);
    Write(Rec:6);
    Read(FIn, R);
    GoToXY(5,12);
    Write(FilePos(FOut):6);
    Write(FOut, R);
  until EOF(FIn);
  Close(FOut);
  Close(FIn);
end.
)";

    static inline const char* core_source = R"(program core;
uses DSort;
type
  Item = record
    Name : String[20];
    Age : LongInt;
  end;
var
  N, Seed, Taken : LongInt;
  Cur, Prev : Item;
  Bad : Boolean;
  Code : Integer;
  S : String;
{$F+}
procedure Feed;
var
  I, K, Len : LongInt;
begin
  for I := 1 to N do
  begin
    Seed := Seed * 1103515245 + 12345;
    Len := 3 + (Seed shr 16) mod 18;
    Cur.Name[0] := Chr(Len);
    for K := 1 to Len do
    begin
      Seed := Seed * 1103515245 + 12345;
      Cur.Name[K] := Chr(Ord('a') + (Seed shr 16) mod 26);
    end;
    Cur.Age := I;
    DsortRelease(Cur);
  end;
end;
function Lower(var A, B : Item) : Boolean;
begin
  Lower := A.Name < B.Name;
end;
procedure Take;
begin
  while not DsortEOS do
  begin
    DsortReturn(Cur);
    if (Taken > 0) and (Cur.Name < Prev.Name) then
      Bad := True;
    Prev := Cur;
    Inc(Taken);
  end;
end;
{$F-}
begin
  S := ParamStr(1);
  Val(S, N, Code);
  Seed := 1;
  Taken := 0;
  Bad := False;
  Code := LTurboSort(SizeOf(Item), @Feed, @Lower, @Take);
  if (Code <> 0) or Bad or (Taken <> N) then
    Halt(1);
end.
)";
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_SortProgram(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) return state.SkipWithError("the sort program did not compile (fpc missing?)");
    const std::string& data = s.original(static_cast<int>(state.range(0)));
    const std::string memory = state.range(1) ? std::to_string(state.range(1)) + "M" : "";
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        write_text(s.dir / "ABC.DAT", data);
        state.ResumeTiming();
        Child c = run_in_pty(s.dir, "./ABCs", memory);
        if (c.exit_code != 0) return state.SkipWithError("the sort program failed");
        peak = std::max(peak, c.peak_kb);
    }
    if (file_bytes(s.dir / "ABC.DAT").size() != data.size()) state.SkipWithError("the data file changed size");
    state.counters["peak_kb"] = static_cast<double>(peak);
    state.counters["limit_kb"] = static_cast<double>(state.range(1) ? state.range(1) * 1024 : s.limit_bytes / 1024);
    state.counters["records"] = static_cast<double>(state.range(0));
}

void BM_RecordTrafficOnly(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) return state.SkipWithError("setup failed");
    const std::string& data = s.original(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        write_text(s.dir / "ABC.DAT", data);
        state.ResumeTiming();
        if (run_in_pty(s.dir, "./floor", "").exit_code != 0) return state.SkipWithError("the copy failed");
    }
    state.counters["records"] = static_cast<double>(state.range(0));
}

// The name as Pascal compares it: the bytes up to the shorter length, then the length.
std::string_view name_of(const char* r) { return {r + 1, static_cast<unsigned char>(r[0])}; }

void BM_CppSortFile(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) return state.SkipWithError("setup failed");
    const std::string& data = s.original(static_cast<int>(state.range(0)));
    const fs::path file = s.dir / "CPP.DAT";
    const std::size_t size = s.record_size;
    for (auto _ : state) {
        state.PauseTiming();
        write_text(file, data);
        state.ResumeTiming();
        std::string in = file_bytes(file);
        const std::size_t n = in.size() / size;
        std::vector<uint32_t> order(n);
        for (uint32_t i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return name_of(&in[a * size]) < name_of(&in[b * size]);
        });
        std::string out(in.size(), '\0');
        for (std::size_t i = 0; i < n; ++i) std::memcpy(&out[i * size], &in[order[i] * size], size);
        write_text(file, out);
    }
    state.counters["records"] = static_cast<double>(state.range(0));
}

void BM_DsortCore(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) return state.SkipWithError("setup failed");
    const std::string command = "cd '" + s.dir.string() + "' && ./core " + std::to_string(state.range(0));
    for (auto _ : state)
        if (sh(command) != 0) return state.SkipWithError("the sort unit failed");
    state.counters["records"] = static_cast<double>(state.range(0));
}

// The same items as core.pas generates, sorted by std::stable_sort.
void BM_CppSortMemory(benchmark::State& state) {
    struct Item {
        char name[21];
        int32_t age;
    };
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<Item> items(static_cast<std::size_t>(n));
        int32_t seed = 1;
        auto next = [&] {
            seed = static_cast<int32_t>(static_cast<uint32_t>(seed) * 1103515245u + 12345u);
            return static_cast<uint32_t>(seed) >> 16;
        };
        for (int32_t i = 0; i < n; ++i) {
            Item& it = items[static_cast<std::size_t>(i)];
            int len = 3 + static_cast<int>(next() % 18);
            it.name[0] = static_cast<char>(len);
            for (int k = 1; k <= len; ++k) it.name[k] = static_cast<char>('a' + next() % 26);
            it.age = i + 1;
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return name_of(a.name) < name_of(b.name); });
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["records"] = static_cast<double>(n);
}

// Second argument: DSORT_MEMORY in MiB, 0 for the unit's own limit.
BENCHMARK(BM_SortProgram)->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 4})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RecordTrafficOnly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CppSortFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DsortCore)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CppSortMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
