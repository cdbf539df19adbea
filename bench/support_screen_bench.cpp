// The cost of the library's Crt: a program that writes a progress count
// with GoToXY and Write (as the sort program does) and one that lists lines
// that scroll (as the report does), each run in a pseudo-terminal (a tmux
// pane of 80x25, drawn through the cell buffer) and with its output going
// to /dev/null (no terminal: Crt passes the text through).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support_fixtures.h"
#include "tests/tmux_session.h"

namespace {

namespace fs = std::filesystem;

const char* program = R"(program scrb;
uses Crt;
var i, n, code : Integer;
begin
   val(ParamStr(2), n, code);
   ClrScr;
   if ParamStr(1) = 'count' then
      for i := 1 to n do begin GoToXY(5, 7); Write(i:6); end
   else
      for i := 1 to n do Writeln('line ', i:8, ' of the listing');
   Writeln;
   Writeln('done');
end.
)";

std::string build() {
    static std::string dir;
    if (!dir.empty()) return dir;
    static t6::test::ScratchDir scratch(t6::test::ScratchDir::stay);
    const std::string made = scratch.dir.string();
    t6::test::write_text(made + "/scrb.pas", program);
    const fs::path old = fs::current_path();
    fs::current_path(made);
    const bool ok = t6::test::compile("scrb") == 0;
    fs::current_path(old);
    if (ok) dir = made;
    return dir;
}

// Runs the program once; in a pane when in_terminal, waiting for its end.
bool run_once(const std::string& dir, const std::string& what, long n, bool in_terminal) {
    std::string args = what + " " + std::to_string(n);
    if (!in_terminal) return std::system(("cd " + dir + " && ./scrb " + args + " > /dev/null < /dev/null").c_str()) == 0;
    fs::remove(dir + "/ended");
    const t6::test::TmuxSession pane({.command = "./scrb " + args + "; touch ended", .dir = dir});
    for (int i = 0; i < 60000 && !fs::exists(dir + "/ended"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fs::exists(dir + "/ended");
}

void run(benchmark::State& state, const std::string& what, bool in_terminal) {
    std::string dir = build();
    if (dir.empty()) {
        state.SkipWithError("the program did not build (is fpc installed?)");
        return;
    }
    const long n = state.range(0);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!run_once(dir, what, n, in_terminal)) {
            state.SkipWithError("the program did not run");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["writes_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ProgressCountInTerminal(benchmark::State& s) { run(s, "count", true); }
void BM_ProgressCountNoTerminal(benchmark::State& s) { run(s, "count", false); }
void BM_ScrollingListInTerminal(benchmark::State& s) { run(s, "lines", true); }
void BM_ScrollingListNoTerminal(benchmark::State& s) { run(s, "lines", false); }

BENCHMARK(BM_ProgressCountInTerminal)->Arg(2000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressCountNoTerminal)->Arg(2000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingListInTerminal)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingListNoTerminal)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
