// The generated programs at scale against what a user would pick instead,
// program and baseline alternating on the same files, medians over the runs:
//   - REPORT with one criterion (age 42, 1% of the records) to the printer
//     file, against sqlite3 SELECT ... WHERE on the exported table; every
//     printed record matched with sqlite3's rows one for one;
//   - find in an unsorted file, the key second in the file, against the
//     lean block scan of ../shared/bench/scan_baseline.cpp (g++ -O2);
//   - the sort program, on the typical design (abc: name : String20, age :
//     Integer; key name) and on a design of 35 fields (332 bytes, a key of
//     few values), against the lean sort of ../shared/bench/sort_baseline.cpp
//     (g++ -O2, --durable: a temporary file synced, renamed over the file,
//     the folder synced); both outputs byte for byte the same;
//   - F7 backup, against cp and sync of the copy;
//   - compile abc, against fpc itself on ABC.pas and ABCs.pas side by side
//     with the same arguments and the cached units.
// At 100,000 and 1,000,000 records; --10m adds 10,000,000. Counters: both
// times, their ratio, peak memory (time(1)) and system calls (strace -c) of
// one more run of each, and whether the outputs agree.
// REPORT, find and backup run in a harness: the generated ABC.pas whose main
// block calls the one procedure (the report's questions answered by keys
// queued beforehand) on a pseudo-terminal and writes how long it took.
// The run works in a folder of its own named after its process; the folders
// of runs that were killed are removed at the start of the next.
// T6_BASELINES names another folder of the two baseline sources.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cerrno>
#include <csignal>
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
#include "design/record_include.h"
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
    program.insert(at, "type TBenchTime = record sec, nsec: Int64 end;\r\nprocedure delay(ms: Integer); begin end;\r\n"
                       "procedure show_result(ms: Integer); begin end;\r\n");
    return program;
}

// The folder of this run: t6scale-PID under the temporary folder. Those of
// runs whose process is gone (killed before it could clean up) go first.
struct RunDir {
    fs::path dir;
    RunDir() {
        const fs::path tmp = fs::temp_directory_path();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(tmp, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("t6scale-", 0) != 0) continue;
            const long pid = std::atol(name.c_str() + 8);
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        dir = tmp / ("t6scale-" + std::to_string(getpid()));
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
    }
    ~RunDir() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// A sort program of a design, its record's size and its key's offset
// (asked of fpc).
struct SortProgram {
    std::string name;  // upper case: NAME.DAT, NAMEs
    std::size_t size = 0, key_at = 0, age_at = 0;
};

// NAMEs.pas written and compiled as compile abc does for a user (NAME.pas
// is a stand-in when `stand_in`); the layout asked of fpc.
bool make_sort_program(t6::Design d, const std::string& key, const std::string& last, SortProgram& p, bool stand_in) {
    const std::string lower = d.name;
    t6::write_program_record_include(d);
    for (char& c : d.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    p.name = d.name;
    if (stand_in) {
        t6::write_sort_program(d);
        write_text(p.name + ".pas", "program " + lower + ";\nbegin\nend.\n");
        if (t6::test::compile(p.name) != 0) return false;
    }
    write_text(lower + "size.pas", "program " + lower + "size;\nuses Crt;\n{$I TYPES.INC}\n{$I " + lower +
                                       ".rcd}\nvar r: recs;\nbegin\n  Writeln(SizeOf(recs), ' ', PtrUInt(@r." + key +
                                       ") - PtrUInt(@r), ' ', PtrUInt(@r." + last + ") - PtrUInt(@r));\nend.\n");
    if (t6::test::compile(lower + "size") != 0) return false;
    if (sh("./" + lower + "size </dev/null >" + lower + "size.txt 2>/dev/null") != 0) return false;
    std::istringstream(file_bytes(lower + "size.txt")) >> p.size >> p.key_at >> p.age_at;
    return p.size > 0;
}

// The folder of the two baseline sources: T6_BASELINES, else the shared
// folder beside the project's.
fs::path baseline_sources() {
    const char* env = std::getenv("T6_BASELINES");
    return env && *env ? fs::path(env) : fs::path(T6_SOURCE_DIR) / ".." / "shared" / "bench";
}

struct Setup {
    RunDir run;
    fs::path dir = run.dir;
    bool ok = false;
    std::string error;
    SortProgram abc, wide;
    std::vector<std::string> fpc_runs[2];  // compile's own fpc commands
    fs::path fpc_kept[2];                  // what compile wrote in each one's objects folder

    Setup() {
        const fs::path old = fs::current_path();
        fs::current_path(dir);
        t6::ScriptedTerminal term;
        t6::attach_terminal(term);
        t6::Design d = t6::test::typical_design();
        save_design(d);
        t6::write_program_files(d);
        write_text("OPS.pas", harness_of(file_bytes("ABC.pas")));
        const fs::path sources = baseline_sources();
        if (t6::test::compile("abc") != 0 || t6::test::compile("OPS") != 0)
            error = "the programs did not compile: " + file_bytes("compile.log");
        else if (!make_sort_program(d, "name", "age", abc, false) ||
                 !make_sort_program(wide_design(), "k", "n11", wide, true))
            error = "the layouts were not found: " + file_bytes("compile.log");
        else if (sh("g++ -O2 -std=c++17 -o sort_baseline '" + (sources / "sort_baseline.cpp").string() +
                    "' && g++ -O2 -std=c++17 -o scan_baseline '" + (sources / "scan_baseline.cpp").string() + "'") != 0)
            error = "the baselines in " + sources.string() + " did not compile (T6_BASELINES names their folder)";
        else {
            ok = find_fpc_runs();
            if (!ok) error = "compile's fpc commands were not found";
        }
        fs::current_path(old);
    }

    // The fpc commands compile abc runs (from strace), to run them alone;
    // their object folders are made again under objects/, with the units
    // compile writes there for the program (a stand-in fpc on PATH keeps
    // them: compile removes its folders at the end).
    bool find_fpc_runs() {
        fs::create_directories(dir / "keep");
        std::string real_path;  // the folder of the real fpc
        for (const char* p = std::getenv("PATH"); p && *p;) {
            const char* colon = std::strchr(p, ':');
            real_path.assign(p, colon ? colon : p + std::strlen(p));
            if (fs::exists(fs::path(real_path) / "fpc")) break;
            p = colon ? colon + 1 : "";
        }
        write_text("keep/fpc", "#!/bin/sh\nfor a; do case $a in -FU*) cp -r \"${a#-FU}\" \"" + (dir / "kept").string() +
                                   "/\" 2>/dev/null;; esac; done\nexec '" + real_path + "/fpc' \"$@\"\n");
        fs::create_directories(dir / "kept");
        fs::permissions("keep/fpc", fs::perms::owner_all);
        if (sh("PATH='" + (dir / "keep").string() + ":" + real_path +
               "' strace -f -qq -s 4096 -e trace=execve -e signal=none -o exec.trace " T6_SOURCE_DIR
               "/scripts/compile abc > /dev/null 2>&1") != 0)
            return false;
        std::ifstream in("exec.trace");
        const std::regex call(R"re(execve\("[^"]*/fpc", \[(.*)\], )re");
        const std::regex word(R"re("((?:[^"\\]|\\.)*)")re");
        int found = 0;
        for (std::string line; std::getline(in, line) && found < 2;) {
            std::smatch m;
            if (!std::regex_search(line, m, call) || line.find("/keep/fpc") != std::string::npos) continue;
            std::vector<std::string> argv;
            const std::string list = m[1];
            for (auto w = std::sregex_iterator(list.begin(), list.end(), word); w != std::sregex_iterator(); ++w)
                argv.push_back((*w)[1]);
            if (argv.empty() || (argv.back() != "ABC.pas" && argv.back() != "ABCs.pas")) continue;
            const fs::path objects = dir / "objects" / std::to_string(found);
            std::string old;
            for (const std::string& a : argv)
                if (a.rfind("-FU", 0) == 0) old = a.substr(3);
            fpc_kept[found] = dir / "kept" / fs::path(old).filename();
            for (std::string& a : argv)
                if (a == "-FU" + old || a == "-Fu" + old) a = a.substr(0, 3) + objects.string();
            fpc_runs[found++] = argv;
        }
        return found == 2;
    }

    // The file of n records of a design, made once: for abc random names of
    // 3 to 20 letters and ages 0 to 99, the second record holding the sought
    // name; for wide a key among 20 values and random other fields, the
    // record's number last.
    fs::path original(const SortProgram& p, int n) {
        const fs::path file = dir / ("ORIG-" + p.name + "-" + std::to_string(n));
        if (fs::exists(file)) return file;
        std::mt19937 gen(static_cast<unsigned>(n));
        std::ofstream out(file, std::ios::binary);
        std::string block;
        std::string r(p.size, '\0');
        for (int i = 0; i < n; ++i) {
            std::fill(r.begin(), r.end(), '\0');
            if (&p == &abc && i == 1) {
                r[0] = static_cast<char>(std::strlen(sought));
                std::memcpy(&r[1], sought, std::strlen(sought));
            } else if (&p == &abc) {
                const int len = 3 + static_cast<int>(gen() % 18);
                r[0] = static_cast<char>(len);
                for (int k = 1; k <= len; ++k) r[k] = static_cast<char>('a' + gen() % 26);
            } else {
                r[0] = 2;
                r[1] = static_cast<char>('A' + gen() % 4);
                r[2] = static_cast<char>('A' + gen() % 5);
                for (std::size_t k = 3; k < p.age_at; ++k) r[k] = static_cast<char>('a' + gen() % 26);
            }
            const int32_t last = &p == &abc ? static_cast<int32_t>(gen() % 100) : i;
            std::memcpy(&r[p.age_at], &last, 4);
            block += r;
            if (block.size() >= (1 << 20)) {
                out << block;
                block.clear();
            }
        }
        out << block;
        return file;
    }

    // The original copied to `to` and written out, so that each run starts
    // with the file on disk.
    void lay(const SortProgram& p, int n, const std::string& to) {
        const fs::path target = dir / to;
        fs::remove(target);
        fs::copy_file(original(p, n), target);
        sh("sync");
    }
};

Setup& setup() {
    static Setup s;
    return s;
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
    s->lay(s->abc, n, "ABC.DAT");
    return true;
}

// The records of a printout: a line of 22 characters (the name and its
// blanks) and one of 5 (the age); "name|age" each.
std::vector<std::string> printed_records(const std::string& printout) {
    std::vector<std::string> lines, records;
    std::istringstream in(printout);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& age = lines[i + 1];
        if (lines[i].size() != 22 || age.size() != 5 || age.find_first_not_of(' ') == std::string::npos ||
            age.find_first_not_of(" 0123456789") != std::string::npos)
            continue;
        std::string name = lines[i];
        while (!name.empty() && name.back() == ' ') name.pop_back();
        records.push_back(name + "|" + age.substr(age.find_first_not_of(' ')));
        ++i;
    }
    return records;
}

void BM_Report(benchmark::State& state) {
    Setup* s;
    int n;
    if (!prepare(state, s, n)) return;
    const fs::path& dir = s->dir;
    {
        const fs::path old = fs::current_path();
        fs::current_path(dir);
        fs::remove("abc.db");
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
    // The same records, one for one and in the same order.
    prog({}, {});
    base({}, {});
    const std::vector<std::string> printed = printed_records(file_bytes(dir / "ABC.PRN"));
    std::vector<std::string> rows;
    std::istringstream in(file_bytes(dir / "rows.txt"));
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    report_counters(state, p, n);
    state.counters["matched"] = static_cast<double>(rows.size());
    state.counters["same_records"] = !rows.empty() && printed == rows ? 1 : 0;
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
        const Child c = run_plain(s->dir, wrapped({"./scan_baseline", std::to_string(s->abc.size),
                                                   std::to_string(s->abc.key_at), "ABC.DAT", sought},
                                                  wrap, out),
                                  "hits.txt");
        return c.exit_code == 0 ? c.seconds : -1;
    };
    if (!alternate(state, prog, base, p, s->dir)) return;
    report_counters(state, p, n);
    // The program finds the record the scan counts, the only one.
    state.counters["found"] = found && std::atol(file_bytes(s->dir / "hits.txt").c_str()) == 1 ? 1 : 0;
    state.counters["prog_ns_per_record"] = median(p.prog) * 1e9 / n;
    state.counters["base_ns_per_record"] = median(p.base) * 1e9 / n;
}

void sort_design(benchmark::State& state, SortProgram Setup::*which) {
    Setup* s;
    int n;
    if (!prepare(state, s, n)) return;
    const SortProgram& sp = s->*which;
    const std::string file = sp.name + ".DAT";
    Pair p;
    Run prog = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        s->lay(sp, n, file);
        const Child c = run_in_pty(s->dir, wrapped({"./" + sp.name + "s"}, wrap, out));
        return c.exit_code == 0 ? c.seconds : -1;
    };
    Run base = [&](const std::vector<std::string>& wrap, const fs::path& out) {
        s->lay(sp, n, "BASE.DAT");
        const Child c = run_plain(s->dir, wrapped({"./sort_baseline", "--durable", std::to_string(sp.size),
                                                   std::to_string(sp.key_at), "BASE.DAT"},
                                                  wrap, out));
        return c.exit_code == 0 ? c.seconds : -1;
    };
    if (!alternate(state, prog, base, p, s->dir)) return;
    prog({}, {});
    base({}, {});
    report_counters(state, p, n);
    state.counters["identical"] = fs::file_size(s->dir / file) == fs::file_size(s->dir / "BASE.DAT") &&
                                          file_bytes(s->dir / file) == file_bytes(s->dir / "BASE.DAT")
                                      ? 1
                                      : 0;
    std::error_code ec;
    fs::remove(s->dir / file, ec);
    fs::remove(s->dir / "BASE.DAT", ec);
}

void BM_Sort(benchmark::State& state) { sort_design(state, &Setup::abc); }
void BM_SortWide(benchmark::State& state) { sort_design(state, &Setup::wide); }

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

// Both of compile's fpc commands at once, as compile runs them, each in
// an objects folder that holds what compile put there, as compile's does.
Child fpc_side_by_side(Setup& s, const std::vector<std::string>& wrap, const fs::path& out) {
    for (int i = 0; i < 2; ++i) {
        const fs::path objects = s.dir / "objects" / std::to_string(i);
        std::error_code ec;
        fs::remove_all(objects, ec);
        fs::create_directories(objects);
        fs::copy(s.fpc_kept[i], objects, ec);
    }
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
    sizes("SortWide", BM_SortWide, big);
    sizes("Backup", BM_Backup, big);
    benchmark::RegisterBenchmark("Compile", BM_Compile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
