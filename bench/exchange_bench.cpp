// The data commands on the typical design (abc: name : String20, age :
// Integer): export of NAME.DAT to CSV and import of that CSV back, run as
// the tolvan6 binary, against sqlite3 loading the same CSV into an
// in-memory table (`sqlite3 :memory: '.import --csv FILE t'`), at 100,000
// and 1,000,000 records. Counter peak_kb: the child's peak resident memory,
// which stays flat when the commands stream.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "design/design_file.h"
#include "exchange/layout.h"
#include "tests/support_fixtures.h"

namespace fs = std::filesystem;

namespace {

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
    double seconds = 0;
};

// Runs argv in `dir`, output to /dev/null, sampling its memory as it runs.
Child run(const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Child c;
    if (pid < 0) return c;
    const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
    int status = 0;
    for (;;) {
        c.peak_kb = std::max(c.peak_kb, high_water_kb(status_file));
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

// A folder per record count with abc.var, ABC.DAT and the CSV export of it.
struct Setup {
    t6::test::ScratchDir scratch{t6::test::ScratchDir::stay};
    std::map<int, fs::path> dirs;
    bool ok = true;

    const fs::path& dir(int n) {
        auto it = dirs.find(n);
        if (it != dirs.end()) return it->second;
        const fs::path d = scratch.dir / std::to_string(n);
        fs::create_directory(d);
        t6::Design design = t6::test::typical_design();
        t6::RecordLayout layout;
        std::string error;
        ok = ok && t6::record_layout(design, layout, error);
        t6::test::write_text(d / "abc.var", t6::design_file_text(design));
        std::mt19937 gen(static_cast<unsigned>(n));
        std::ofstream data(d / "ABC.DAT", std::ios::binary);
        std::vector<char> rec(layout.size);
        for (int i = 0; i < n; ++i) {
            std::fill(rec.begin(), rec.end(), '\0');
            const int len = 3 + static_cast<int>(gen() % 18);
            rec[0] = static_cast<char>(len);
            for (int k = 1; k <= len; ++k) rec[k] = static_cast<char>('a' + gen() % 26);
            if (i % 10 == 0) rec[2] = ',';  // some fields quoted
            t6::set_integer(rec.data(), layout.fields[1], static_cast<int32_t>(gen() % 100));
            data.write(rec.data(), static_cast<std::streamsize>(rec.size()));
        }
        data.close();
        ok = ok && run(d, {T6_BINARY, "export", "abc", "--csv", "data.csv"}).exit_code == 0;
        return dirs[n] = d;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void time_child(benchmark::State& state, const std::vector<std::string>& args) {
    const fs::path& dir = setup().dir(static_cast<int>(state.range(0)));
    if (!setup().ok) {
        state.SkipWithError("setting up the data failed");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        const Child c = run(dir, args);
        if (c.exit_code != 0) {
            state.SkipWithError(("exit code " + std::to_string(c.exit_code)).c_str());
            return;
        }
        state.SetIterationTime(c.seconds);
        peak = std::max(peak, c.peak_kb);
    }
    state.counters["peak_kb"] = static_cast<double>(peak);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExportCsv(benchmark::State& state) { time_child(state, {T6_BINARY, "export", "abc", "--csv", "out.csv"}); }
void BM_ImportCsv(benchmark::State& state) {
    time_child(state, {T6_BINARY, "import", "abc", "data.csv", "--replace"});
}
void BM_Sqlite3ImportCsv(benchmark::State& state) {
    time_child(state, {"sqlite3", ":memory:", ".import --csv data.csv t"});
}

}  // namespace

BENCHMARK(BM_ExportCsv)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3ImportCsv)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
