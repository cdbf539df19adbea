// The generated sort program against a small C++ program doing the same job
// (read the data file, std::stable_sort by the same key, write it to a
// temporary file, sync it, rename it over the data file, sync the folder), on
// the same files, alternating in one run:
//   - the typical design (abc: name : String20, age : Integer; key name),
//     100,000 and 1,000,000 records, and 1,000,000 with DSORT_MEMORY=4M;
//   - a 35-field design of 332-byte records whose key has few values.
// Counters: the times of both, their ratio, the peak memory of both
// (time(1)'s maximum resident size), the system calls of one run of each (strace),
// and whether the program's output equals the baseline's byte for byte.
// The sort program is compiled with the compile command, as a user does.
// The record traffic alone (the same per-record calls, no sort) and the sort
// unit fed from memory against std::stable_sort show where the time goes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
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
#include "bench/bench_support.h"
#include "tests/support_fixtures.h"

namespace fs = std::filesystem;

namespace {

using t6::test::file_bytes;
using t6::test::write_text;
using namespace t6::bench;

Child run_in_pty(const fs::path& dir, const std::vector<std::string>& argv, const std::string& memory) {
    return t6::bench::run_in_pty(dir, argv, {{"DSORT_MEMORY", memory}});
}

std::string self_path;

// ---- the programs and data ----

struct Program {
    std::string name;  // upper case: NAME.DAT, NAMEs
    std::size_t record_size = 0;
    std::size_t key_offset = 0;
};

// The generated sort program of a design, compiled, and its record size.
bool make_program(t6::Design d, Program& p) {
    const std::string lower = d.name;
    t6::write_program_record_include(d);
    for (char& c : d.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    t6::write_sort_program(d);
    p.name = d.name;
    write_text(lower + "size.pas", "program " + lower + "size;\nuses Crt;\n{$I TYPES.INC}\n{$I " + lower +
                                       ".rcd}\nbegin\n  Writeln(SizeOf(recs));\nend.\n");
    // compile NAME builds NAMEs beside NAME as it does for a user; NAME is a stand-in.
    write_text(p.name + ".pas", "program " + lower + ";\nbegin\nend.\n");
    if (t6::test::compile(p.name) != 0 || t6::test::compile(lower + "size") != 0) return false;
    if (sh("./" + lower + "size </dev/null >" + lower + "size.txt 2>/dev/null") != 0) return false;
    std::istringstream(file_bytes(lower + "size.txt")) >> p.record_size;
    return p.record_size > 0;
}

struct Setup {
    t6::test::ScratchDir scratch{t6::test::ScratchDir::stay};
    fs::path dir = scratch.dir;
    bool ok = false;
    Program typical, wide;
    std::map<std::string, std::string> originals;

    Setup() {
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

        const t6::Design w = wide_design();

        write_text("floor.pas", floor_source);
        write_text("core.pas", core_source);
        ok = make_program(d, typical) && make_program(w, wide) && t6::test::compile("floor") == 0 &&
             t6::test::compile("core") == 0;
        fs::current_path(old);
    }
    // n records of random names of 3 to 20 letters (typical), or of a key
    // among 20 values and random other fields (wide).
    const std::string& original(const Program& p, int n) {
        const std::string id = p.name + std::to_string(n);
        auto it = originals.find(id);
        if (it != originals.end()) return it->second;
        std::mt19937 gen(static_cast<unsigned>(n));
        std::string data(static_cast<std::size_t>(n) * p.record_size, '\0');
        for (int i = 0; i < n; ++i) {
            char* r = &data[static_cast<std::size_t>(i) * p.record_size];
            if (&p == &typical) {
                int len = 3 + static_cast<int>(gen() % 18);
                r[0] = static_cast<char>(len);
                for (int k = 1; k <= len; ++k) r[k] = static_cast<char>('a' + gen() % 26);
            } else {
                r[0] = 2;
                r[1] = static_cast<char>('A' + gen() % 4);
                r[2] = static_cast<char>('A' + gen() % 5);
                for (std::size_t k = 3; k + 4 < p.record_size; ++k) r[k] = static_cast<char>('a' + gen() % 26);
            }
            std::memcpy(r + p.record_size - 4, &i, 4);
        }
        return originals[id] = data;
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

// Program and baseline in turn on copies of the same file; the figures are
// the medians over the iterations.
void compare(benchmark::State& state, Program Setup::*which, const std::string& memory) {
    Setup& s = setup();
    if (!s.ok) return state.SkipWithError("the programs did not compile (fpc missing?)");
    const Program& p = s.*which;
    const int n = static_cast<int>(state.range(0));
    const std::string& data = s.original(p, n);
    const fs::path file = s.dir / (p.name + ".DAT");
    const fs::path base_file = s.dir / "BASE.DAT";
    const std::vector<std::string> base_argv = {self_path, "--baseline", base_file.string(),
                                                std::to_string(p.record_size), std::to_string(p.key_offset)};
    std::vector<double> prog, base;
    for (auto _ : state) {
        write_text(file, data);
        write_text(base_file, data);
        sh("sync");
        Child c = run_in_pty(s.dir, {"./" + p.name + "s"}, memory);
        Child b = run_plain(s.dir, base_argv);
        if (c.exit_code != 0 || b.exit_code != 0) return state.SkipWithError("a sort failed");
        state.SetIterationTime(c.seconds);
        prog.push_back(c.seconds);
        base.push_back(b.seconds);
    }
    const bool identical = file_bytes(file) == file_bytes(base_file);
    // The peak memory of one more run of each, untimed, through time(1): the
    // rusage of a child of this process would count the pages it shared
    // with it before exec.
    write_text(file, data);
    write_text(base_file, data);
    run_in_pty(s.dir, peak_of({"./" + p.name + "s"}, s.dir / "prog.peak"), memory);
    run_plain(s.dir, peak_of(base_argv, s.dir / "base.peak"));
    const long prog_peak = std::atol(file_bytes(s.dir / "prog.peak").c_str());
    const long base_peak = std::atol(file_bytes(s.dir / "base.peak").c_str());
    // And one under strace, for the system calls.
    write_text(file, data);
    write_text(base_file, data);
    run_in_pty(s.dir, traced({"./" + p.name + "s"}, s.dir / "prog.strace"), memory);
    run_plain(s.dir, traced(base_argv, s.dir / "base.strace"));
    // Medians: on a shared machine one run in a few is slowed by others.
    state.counters["prog_ms"] = median(prog) * 1000;
    state.counters["base_ms"] = median(base) * 1000;
    state.counters["ratio"] = median(prog) / median(base);
    state.counters["prog_peak_kb"] = static_cast<double>(prog_peak);
    state.counters["base_peak_kb"] = static_cast<double>(base_peak);
    state.counters["prog_syscalls"] = static_cast<double>(syscalls_of(s.dir / "prog.strace"));
    state.counters["base_syscalls"] = static_cast<double>(syscalls_of(s.dir / "base.strace"));
    state.counters["identical"] = identical ? 1 : 0;
    state.counters["records"] = n;
}

void BM_TypicalDesign(benchmark::State& state) { compare(state, &Setup::typical, ""); }
void BM_TypicalDesignSpilling(benchmark::State& state) { compare(state, &Setup::typical, "4M"); }
void BM_WideDesign(benchmark::State& state) { compare(state, &Setup::wide, ""); }

void BM_RecordTrafficOnly(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) return state.SkipWithError("setup failed");
    const std::string& data = s.original(s.typical, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        write_text(s.dir / "ABC.DAT", data);
        state.ResumeTiming();
        if (run_in_pty(s.dir, {"./floor"}, "").exit_code != 0) return state.SkipWithError("the copy failed");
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
                         [](const Item& a, const Item& b) { return pascal_string(a.name, 0) < pascal_string(b.name, 0); });
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["records"] = static_cast<double>(n);
}

BENCHMARK(BM_TypicalDesign)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();
BENCHMARK(BM_TypicalDesign)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(BM_TypicalDesignSpilling)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(BM_WideDesign)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK(BM_RecordTrafficOnly)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DsortCore)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CppSortMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--baseline") == 0)
        return sort_baseline_main(argv[2], std::strtoul(argv[3], nullptr, 10), std::strtoul(argv[4], nullptr, 10));
    self_path = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
