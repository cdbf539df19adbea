// The generated programs at scale against what a user would pick instead,
// on the typical design (abc: name : String20, age : Integer; key name),
// program and baseline alternating on the same files, medians over the runs:
//   - REPORT with one criterion (age 42, 1% of the records) to the printer
//     file, against sqlite3 SELECT ... WHERE on the exported table;
//   - find in an unsorted file, the key second in the file, against a C++
//     scan of the file in 1 MB blocks comparing each name without regard
//     to case;
//   - the sort program, against std::stable_sort writing a temporary file,
//     fsync, rename and fsync of the folder;
//   - F7 backup, against cp and sync of the copy;
//   - compile abc, against fpc itself on ABC.pas and ABCs.pas side by side
//     with the same arguments and the cached units.
// At 100,000 and 1,000,000 records; --10m adds 10,000,000. Counters: both
// times, their ratio, peak memory (time(1)) and system calls (strace -c) of
// one more run of each, and whether the outputs agree (same records, same
// bytes).
// REPORT, find and backup run in a harness: the generated ABC.pas whose main
// block calls the one procedure (the report's questions answered by keys
// queued beforehand) on a pseudo-terminal and writes how long it took.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <functional>
#include <regex>

#include "app/program_files.h"
#include "bench/bench_support.h"
#include "companions/companions.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "design/design_file.h"
#include "exchange/exchange.h"
#include "writer/writer.h"

namespace {

using namespace t6::bench;
using t6::test::file_bytes;
using t6::test::write_text;

const char* sought = "Sought second";  // no random name has a blank
const int wanted_age = 42;             // 1 in 100

// The main block of the harness: mode report (keys: the answers, | for
// Enter), find (the key) or backup; the time taken goes to op.ns.
const char* harness_main = R"(
function bench_clock(clock: LongInt; var t: TBenchTime): LongInt; cdecl; external 'c' name 'clock_gettime';
function bench_ns: Int64;
var t: TBenchTime;
begin
   bench_clock(1, t);
   bench_ns := t.sec * 1000000000 + t.nsec;
end;
var
   bench_t0, bench_t1: Int64;
   bench_i: Integer;
   bench_keys: string;
   bench_found: boolean;
   bench_out: text;
Begin
   StartUp;
   loadprn(compress, can);
   bench_keys := ParamStr(2);
   bench_found := false;
   bench_t0 := bench_ns;
   if ParamStr(1) = 'report' then
   begin
      for bench_i := length(bench_keys) downto 1 do
         if bench_keys[bench_i] = '|' then PushKey(#13) else PushKey(bench_keys[bench_i]);
      bench_t0 := bench_ns;
      report;
   end
   else if ParamStr(1) = 'find' then find(bench_keys, bench_found)
   else if ParamStr(1) = 'backup' then backup;
   bench_t1 := bench_ns;
   close(d);
   close_printer;
   assign(bench_out, 'op.ns');
   rewrite(bench_out);
   writeln(bench_out, bench_t1 - bench_t0, ' ', bench_found);
   close(bench_out);
   Halt(0);
End.
)";

// The generated program with the harness's main block; "" when its parts
// are not where they were.
std::string harness_of(std::string program) {
    const std::string include = "{$I IBMLIB1.INC}";
    const std::size_t at = program.find(include);
    const std::size_t main = program.rfind("Begin\r\n   Main(0);");
    if (at == std::string::npos || main == std::string::npos) return "";
    program.erase(main);
    program += harness_main;
    // The backup's message stays for a second: not part of the copy.
    program.insert(at, "type TBenchTime = record sec, nsec: Int64 end;\r\nprocedure delay(ms: Integer); begin end;\r\n");
    return program;
}

struct Layout {
    std::size_t size = 0, age = 0;
};

struct Setup {
    t6::test::ScratchDir scratch{t6::test::ScratchDir::stay};
    fs::path dir = scratch.dir;
    bool ok = false;
    std::string error;
    Layout layout;
    std::vector<std::string> fpc_runs[2];  // compile's own fpc commands
    std::map<int, std::string> originals;

    Setup() {
        const fs::path old = fs::current_path();
        fs::current_path(dir);
        t6::ScriptedTerminal term;
        t6::attach_terminal(term);
        t6::Design d = t6::test::typical_design();
        save_design(d);
        t6::write_program_files(d);
        write_text("OPS.pas", harness_of(file_bytes("ABC.pas")));
        write_text("size.pas", "program size;\nuses Crt;\n{$I TYPES.INC}\n{$I abc.rcd}\nvar r: recs;\nbegin\n"
                               "  Writeln(SizeOf(recs), ' ', PtrUInt(@r.age) - PtrUInt(@r));\nend.\n");
        if (t6::test::compile("abc") != 0 || t6::test::compile("OPS") != 0 || t6::test::compile("size") != 0)
            error = "the programs did not compile: " + file_bytes("compile.log");
        else if (sh("./size > size.txt 2>/dev/null") != 0)
            error = "size did not run";
        else {
            std::istringstream(file_bytes("size.txt")) >> layout.size >> layout.age;
            ok = layout.size > 0 && find_fpc_runs();
            if (!ok) error = "compile's fpc commands were not found";
        }
        fs::current_path(old);
    }

    // The fpc commands compile abc runs (from strace), to run them alone;
    // their object folders are made again under objects/.
    bool find_fpc_runs() {
        if (sh("strace -f -qq -s 4096 -e trace=execve -e signal=none -o exec.trace " T6_SOURCE_DIR
               "/scripts/compile abc > /dev/null 2>&1") != 0)
            return false;
        std::ifstream in("exec.trace");
        const std::regex call(R"re(execve\("[^"]*/fpc", \[(.*)\], )re");
        const std::regex word(R"re("((?:[^"\\]|\\.)*)")re");
        int found = 0;
        for (std::string line; std::getline(in, line) && found < 2;) {
            std::smatch m;
            if (!std::regex_search(line, m, call)) continue;
            std::vector<std::string> argv;
            const std::string list = m[1];
            for (auto w = std::sregex_iterator(list.begin(), list.end(), word); w != std::sregex_iterator(); ++w)
                argv.push_back((*w)[1]);
            if (argv.empty() || (argv.back() != "ABC.pas" && argv.back() != "ABCs.pas")) continue;
            for (std::string& a : argv)
                if (a.rfind("-FU", 0) == 0) a = "-FU" + (dir / "objects" / std::to_string(found)).string();
            fpc_runs[found++] = argv;
        }
        fs::create_directories(dir / "objects" / "0");
        fs::create_directories(dir / "objects" / "1");
        return found == 2;
    }

    // n records: random names of 3 to 20 letters, ages 0 to 99; the second
    // record holds the sought name.
    const std::string& original(int n) {
        auto it = originals.find(n);
        if (it != originals.end()) return it->second;
        std::mt19937 gen(static_cast<unsigned>(n));
        std::string data(static_cast<std::size_t>(n) * layout.size, '\0');
        for (int i = 0; i < n; ++i) {
            char* r = &data[static_cast<std::size_t>(i) * layout.size];
            if (i == 1) {
                r[0] = static_cast<char>(std::strlen(sought));
                std::memcpy(r + 1, sought, std::strlen(sought));
            } else {
                const int len = 3 + static_cast<int>(gen() % 18);
                r[0] = static_cast<char>(len);
                for (int k = 1; k <= len; ++k) r[k] = static_cast<char>('a' + gen() % 26);
            }
            const int32_t age = static_cast<int32_t>(gen() % 100);
            std::memcpy(r + layout.age, &age, 4);
        }
        return originals[n] = data;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

std::string self_path;

// ---- the baselines that are this program ----

// Every record's name compared with the key without regard to case, the
// file read in 1 MB blocks; the number of records that hold it.
int scan_main(const char* file, std::size_t size, const char* key) {
    const int fd = open(file, O_RDONLY);
    if (fd < 0) return 2;
    const std::size_t key_len = std::strlen(key);
    const std::size_t block = (1 << 20) / size * size;
    std::vector<char> buf(block);
    long found = 0;
    for (ssize_t got; (got = read(fd, buf.data(), block)) > 0;)
        for (std::size_t at = 0; at + size <= static_cast<std::size_t>(got); at += size) {
            const char* r = &buf[at];
            if (static_cast<unsigned char>(r[0]) == key_len && strncasecmp(r + 1, key, key_len) == 0) ++found;
        }
    close(fd);
    std::printf("%ld\n", found);
    return found > 0 ? 0 : 1;
}

// ---- measuring ----

struct Pair {
    std::vector<double> prog, base;
    std::string prog_peak, base_peak, prog_calls, base_calls;
};

// The harness's own time for its operation, in seconds; -1 when it failed.
double harness_seconds(const fs::path& dir) {
    double ns = -1;
    std::istringstream(file_bytes(dir / "op.ns")) >> ns;
    return ns < 0 ? -1 : ns / 1e9;
}

void report_counters(benchmark::State& state, const Pair& p, int n) {
    state.counters["prog_ms"] = median(p.prog) * 1000;
    state.counters["base_ms"] = median(p.base) * 1000;
    state.counters["ratio"] = median(p.base) > 0 ? median(p.prog) / median(p.base) : 0;
    state.counters["prog_peak_kb"] = std::atof(p.prog_peak.c_str());
    state.counters["base_peak_kb"] = std::atof(p.base_peak.c_str());
    state.counters["prog_syscalls"] = std::atof(p.prog_calls.c_str());
    state.counters["base_syscalls"] = std::atof(p.base_calls.c_str());
    state.counters["records"] = n;
}

using Run = std::function<double(const std::vector<std::string>& wrap, const fs::path& out)>;

// Program and baseline in turn `state` times, then once each under time(1)
// and strace. A run gives its time in seconds, or < 0 when it failed.
bool alternate(benchmark::State& state, const Run& prog, const Run& base, Pair& p, const fs::path& dir) {
    for (auto _ : state) {
        const double a = prog({}, {});
        const double b = base({}, {});
        if (a < 0 || b < 0) {
            state.SkipWithError(a < 0 ? ("the program failed in " + dir.string()).c_str() : "the baseline failed");
            return false;
        }
        state.SetIterationTime(a);
        p.prog.push_back(a);
        p.base.push_back(b);
    }
    prog({"peak"}, dir / "prog.peak");
    base({"peak"}, dir / "base.peak");
    prog({"strace"}, dir / "prog.strace");
    base({"strace"}, dir / "base.strace");
    p.prog_peak = file_bytes(dir / "prog.peak");
    p.base_peak = file_bytes(dir / "base.peak");
    p.prog_calls = std::to_string(syscalls_of(dir / "prog.strace"));
    p.base_calls = std::to_string(syscalls_of(dir / "base.strace"));
    return true;
}

// argv wrapped for the peak-memory or strace run (wrap[0]), or as it is.
std::vector<std::string> wrapped(const std::vector<std::string>& argv, const std::vector<std::string>& wrap,
                                 const fs::path& out) {
    if (wrap.empty()) return argv;
    return wrap[0] == "peak" ? peak_of(argv, out) : traced(argv, out);
}

// The harness on the data file in `mode`; its own time for the operation.
double run_harness(Setup& s, const std::string& mode, const std::string& arg, const std::vector<std::string>& wrap,
                   const fs::path& out) {
    fs::remove(s.dir / "op.ns");
    fs::remove(s.dir / "ABC.PRN");
    const Child c = run_in_pty(s.dir, wrapped({"./OPS", mode, arg}, wrap, out));
    return c.exit_code == 0 ? harness_seconds(s.dir) : -1;
}

bool prepare(benchmark::State& state, Setup*& s, int& n) {
    s = &setup();
    n = static_cast<int>(state.range(0));
    if (!s->ok) {
        state.SkipWithError(s->error.c_str());
        return false;
    }
    write_text(s->dir / "ABC.DAT", s->original(n));
    return true;
}

void BM_Report(benchmark::State& state) {
    Setup* s;
    int n;
    if (!prepare(state, s, n)) return;
    const fs::path& dir = s->dir;
    {
        const fs::path old = fs::current_path();
        fs::current_path(dir);
        FILE* null = std::fopen("/dev/null", "w");
        const int rc = t6::run_data_command({"tolvan6", "export", "abc", "--sqlite", "abc.db"}, null, null);
        std::fclose(null);
        fs::current_path(old);
        if (rc != 0) return state.SkipWithError("the export failed");
    }
    const std::string keys = "|" + std::to_string(wanted_age) + "|y";
    const std::string query = "SELECT name, age FROM abc WHERE age = " + std::to_string(wanted_age);
    Pair p;
    Run prog = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        return run_harness(*s, "report", keys, wrap, out);
    };
    Run base = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        const Child c = run_plain(dir, wrapped({"sqlite3", "abc.db", query}, wrap, out), "rows.txt");
        return c.exit_code == 0 ? c.seconds : -1;
    };
    if (!alternate(state, prog, base, p, dir)) return;
    // The same records: each row's name in the printout, in turn.
    prog({}, {});
    base({}, {});
    const std::string printed = file_bytes(dir / "ABC.PRN");
    std::istringstream rows(file_bytes(dir / "rows.txt"));
    std::size_t at = 0, count = 0;
    bool same = true;
    for (std::string row; same && std::getline(rows, row); ++count) {
        const std::string name = row.substr(0, row.find('|'));
        at = printed.find(name + " ", at);
        same = at != std::string::npos;
        if (same) at += name.size();
    }
    report_counters(state, p, n);
    state.counters["matched"] = static_cast<double>(count);
    state.counters["same_records"] = same ? 1 : 0;
}

void BM_FindUnsorted(benchmark::State& state) {
    Setup* s;
    int n;
    if (!prepare(state, s, n)) return;
    Pair p;
    bool found = true;
    Run prog = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        const double t = run_harness(*s, "find", sought, wrap, out);
        found = found && file_bytes(s->dir / "op.ns").find("TRUE") != std::string::npos;
        return t;
    };
    Run base = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        const Child c = run_plain(s->dir, wrapped({self_path, "--scan", "ABC.DAT", std::to_string(s->layout.size), sought},
                                                  wrap, out));
        return c.exit_code == 0 ? c.seconds : -1;
    };
    if (!alternate(state, prog, base, p, s->dir)) return;
    report_counters(state, p, n);
    state.counters["found"] = found ? 1 : 0;
    state.counters["goal_ms"] = 100.0 * n / 1e6;
}

void BM_Sort(benchmark::State& state) {
    Setup* s;
    int n;
    if (!prepare(state, s, n)) return;
    const std::string& data = s->original(n);
    Pair p;
    Run prog = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        write_text(s->dir / "ABC.DAT", data);
        sh("sync");
        const Child c = run_in_pty(s->dir, wrapped({"./ABCs"}, wrap, out));
        return c.exit_code == 0 ? c.seconds : -1;
    };
    Run base = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        write_text(s->dir / "BASE.DAT", data);
        sh("sync");
        const Child c = run_plain(s->dir, wrapped({self_path, "--sort", "BASE.DAT", std::to_string(s->layout.size), "0"},
                                                  wrap, out));
        return c.exit_code == 0 ? c.seconds : -1;
    };
    if (!alternate(state, prog, base, p, s->dir)) return;
    prog({}, {});
    base({}, {});
    report_counters(state, p, n);
    state.counters["identical"] = file_bytes(s->dir / "ABC.DAT") == file_bytes(s->dir / "BASE.DAT") ? 1 : 0;
}

void BM_Backup(benchmark::State& state) {
    Setup* s;
    int n;
    if (!prepare(state, s, n)) return;
    Pair p;
    Run prog = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        return run_harness(*s, "backup", "", wrap, out);
    };
    Run base = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        const Child cp = run_plain(s->dir, wrapped({"cp", "ABC.DAT", "COPY.BAK"}, wrap, out));
        const Child sync = run_plain(s->dir, {"sync", "COPY.BAK"});
        return cp.exit_code == 0 && sync.exit_code == 0 ? cp.seconds + sync.seconds : -1;
    };
    if (!alternate(state, prog, base, p, s->dir)) return;
    report_counters(state, p, n);
    state.counters["identical"] = file_bytes(s->dir / "ABC.BAK") == file_bytes(s->dir / "ABC.DAT") ? 1 : 0;
}

// Both of compile's fpc commands at once, as compile runs them.
Child fpc_side_by_side(Setup& s, const std::vector<std::string>& wrap, const fs::path& out) {
    const double start = now_seconds();
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
        pids[i] = fork();
        if (pids[i] == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<std::string> argv = s.fpc_runs[i];
            if (!wrap.empty()) argv = wrapped(argv, wrap, out.string() + std::to_string(i));
            exec_in(s.dir, argv);
        }
    }
    Child c = finish(pids[0], start);
    const Child second = finish(pids[1], start);
    if (second.exit_code != 0) c.exit_code = second.exit_code;
    c.seconds = now_seconds() - start;
    return c;
}

void BM_Compile(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) return state.SkipWithError(s.error.c_str());
    Pair p;
    Run prog = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        const Child c = run_plain(s.dir, wrapped({T6_SOURCE_DIR "/scripts/compile", "abc"}, wrap, out));
        return c.exit_code == 0 ? c.seconds : -1;
    };
    Run base = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        const Child c = fpc_side_by_side(s, wrap, out);
        if (!wrap.empty() && wrap[0] == "peak") {  // the larger of the two
            const long a = std::atol(file_bytes(out.string() + "0").c_str());
            const long b = std::atol(file_bytes(out.string() + "1").c_str());
            write_text(out, std::to_string(std::max(a, b)));
        } else if (!wrap.empty()) {
            write_text(out, file_bytes(out.string() + "0") + file_bytes(out.string() + "1"));
        }
        return c.exit_code == 0 ? c.seconds : -1;
    };
    if (!alternate(state, prog, base, p, s.dir)) return;
    // strace -c of the two commands: the sum of their totals.
    report_counters(state, p, 0);
    state.counters["base_syscalls"] = static_cast<double>(syscalls_of(s.dir / "base.strace0") +
                                                          syscalls_of(s.dir / "base.strace1"));
}

// At 100,000 and 1,000,000 records, and 10,000,000 when asked for.
void sizes(const char* name, void (*fn)(benchmark::State&), bool big) {
    const std::pair<int, int> runs[] = {{100000, 11}, {1000000, 7}, {10000000, 3}};
    for (const auto& [n, times] : runs)
        if (n < 10000000 || big)
            benchmark::RegisterBenchmark(name, fn)->Arg(n)->Iterations(times)->Unit(benchmark::kMillisecond)->UseManualTime();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--sort") == 0)
        return sort_baseline_main(argv[2], std::strtoul(argv[3], nullptr, 10), std::strtoul(argv[4], nullptr, 10));
    if (argc == 5 && std::strcmp(argv[1], "--scan") == 0)
        return scan_main(argv[2], std::strtoul(argv[3], nullptr, 10), argv[4]);
    self_path = fs::canonical("/proc/self/exe").string();
    bool big = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--10m") == 0)
            big = true;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    sizes("Report", BM_Report, big);
    sizes("FindUnsorted", BM_FindUnsorted, big);
    sizes("Sort", BM_Sort, big);
    sizes("Backup", BM_Backup, big);
    benchmark::RegisterBenchmark("Compile", BM_Compile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
