// The generated sort program against a small C++ program doing the same job
// (read the data file, std::stable_sort by the same key, write it back), on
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
#include "tests/console_pty.h"
#include "tests/support_fixtures.h"

namespace fs = std::filesystem;

namespace {

using t6::test::file_bytes;
using t6::test::write_text;

struct Child {
    int exit_code = -1;
    double seconds = 0;
};

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Child finish(pid_t pid, double start) {
    Child c;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    c.seconds = now_seconds() - start;
    return c;
}

// In a child: argv in `dir`, or exit code 127.
[[noreturn]] void exec_in(const fs::path& dir, const std::vector<std::string>& argv) {
    if (chdir(dir.c_str()) == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
    }
    _exit(127);
}

// Runs argv in `dir` on a fresh 80x25 pseudo-terminal, draining its output.
Child run_in_pty(const fs::path& dir, const std::vector<std::string>& argv, const std::string& memory) {
    const double start = now_seconds();
    t6::test::Pty pty(80, 25);
    t6::test::PtyProgram program(pty, dir.string(), argv, {{"TERM", "xterm"}, {"DSORT_MEMORY", memory}});
    if (program.pid < 0) return {};
    const Child c = finish(program.pid, start);
    program.pid = -1;
    return c;
}

Child run_plain(const fs::path& dir, const std::vector<std::string>& argv) {
    const double start = now_seconds();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        exec_in(dir, argv);
    }
    if (pid < 0) return {};
    return finish(pid, start);
}

int sh(const std::string& command) { return std::system(command.c_str()); }

// The calls counted by strace -c: its total line reads
// "100.00 seconds usecs/call calls [errors] total".
long syscalls_of(const fs::path& summary) {
    std::ifstream in(summary);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> words;
        std::istringstream all(line);
        for (std::string w; all >> w;) words.push_back(w);
        if (words.size() >= 5 && words.back() == "total") return std::atol(words[3].c_str());
    }
    return 0;
}

// ---- the baseline ----

// A Pascal short string at offset: the bytes up to the shorter length, then the length.
std::string_view pascal_string(const char* record, std::size_t offset) {
    return {record + offset + 1, static_cast<unsigned char>(record[offset])};
}

// Sorts the records themselves, as a plain C++ program would: a record of
// N bytes is a value, moved whole by std::stable_sort.
template <std::size_t N>
void sort_records(std::string& data, std::size_t offset) {
    struct Record {
        char bytes[N];
    };
    static_assert(sizeof(Record) == N);
    std::vector<Record> records(data.size() / N);
    std::memcpy(records.data(), data.data(), records.size() * N);
    std::stable_sort(records.begin(), records.end(), [offset](const Record& a, const Record& b) {
        return pascal_string(a.bytes, offset) < pascal_string(b.bytes, offset);
    });
    std::memcpy(data.data(), records.data(), records.size() * N);
}

// Any other size: the order of the records, then the records in that order.
void sort_by_order(std::string& data, std::size_t size, std::size_t offset) {
    const std::size_t n = data.size() / size;
    std::vector<uint32_t> order(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return pascal_string(&data[a * size], offset) < pascal_string(&data[b * size], offset);
    });
    std::string out(data.size(), '\0');
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&out[i * size], &data[order[i] * size], size);
    data.swap(out);
}

// The C++ program the sort program is measured against: read FILE, sort the
// records of SIZE bytes stably by the short string at OFFSET, write it back.
int baseline_main(const char* file, std::size_t size, std::size_t offset) {
    std::FILE* in = std::fopen(file, "rb");
    if (!in) return 1;
    std::string data;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) data.append(chunk, n);
    std::fclose(in);
    switch (size) {  // the record sizes of the designs measured here
    case 28: sort_records<28>(data, offset); break;
    case 332: sort_records<332>(data, offset); break;
    default: sort_by_order(data, size, offset); break;
    }
    std::FILE* o = std::fopen(file, "wb");
    if (!o) return 1;
    bool ok = std::fwrite(data.data(), 1, data.size(), o) == data.size();
    return std::fclose(o) == 0 && ok ? 0 : 1;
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

        // 35 fields: a two-letter key of few values, twelve String20, eleven
        // String2 and eleven Integer: 332 bytes.
        t6::Design w = t6::start_design();
        w.name = "wide";
        w.new_design = true;
        int at = 1;
        w.fields[at++].declaration = "k : String2;";
        for (int i = 1; i <= 12; ++i) w.fields[at++].declaration = "s" + std::to_string(i) + " : String20;";
        for (int i = 1; i <= 11; ++i) w.fields[at++].declaration = "t" + std::to_string(i) + " : String2;";
        for (int i = 1; i <= 11; ++i) w.fields[at++].declaration = "n" + std::to_string(i) + " : Integer;";
        w.next_field = static_cast<int16_t>(at);
        w.key_field = 1;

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

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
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
    auto timed = [&](const std::vector<std::string>& argv, const fs::path& out) {
        std::vector<std::string> v = {"/usr/bin/time", "-f", "%M", "-o", out.string()};
        v.insert(v.end(), argv.begin(), argv.end());
        return v;
    };
    write_text(file, data);
    write_text(base_file, data);
    run_in_pty(s.dir, timed({"./" + p.name + "s"}, s.dir / "prog.peak"), memory);
    run_plain(s.dir, timed(base_argv, s.dir / "base.peak"));
    const long prog_peak = std::atol(file_bytes(s.dir / "prog.peak").c_str());
    const long base_peak = std::atol(file_bytes(s.dir / "base.peak").c_str());
    // And one under strace, for the system calls.
    write_text(file, data);
    write_text(base_file, data);
    std::vector<std::string> traced = {"strace", "-f", "-c", "-o", (s.dir / "prog.strace").string(), "./" + p.name + "s"};
    run_in_pty(s.dir, traced, memory);
    std::vector<std::string> traced_base = {"strace", "-f", "-c", "-o", (s.dir / "base.strace").string()};
    traced_base.insert(traced_base.end(), base_argv.begin(), base_argv.end());
    run_plain(s.dir, traced_base);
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
        return baseline_main(argv[2], std::strtoul(argv[3], nullptr, 10), std::strtoul(argv[4], nullptr, 10));
    self_path = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
