// A compiled generated program (the typical two-field design) in a
// pseudo-terminal of 80x25: its CPU time while it waits for 10 s at the menu
// and at the browser's delete question,
// and the bytes it sends to the terminal for one menu move and for one
// character typed into the add screen (the least of a few tries, so that a
// clock tick or a late update does not count).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "tests/console_pty.h"
#include "tests/support_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

std::string build() {
    static std::string dir;
    if (!dir.empty()) return dir;
    static test::ScratchDir scratch(test::ScratchDir::stay);
    const std::string made = scratch.dir.string();
    const fs::path old = fs::current_path();
    fs::current_path(made);
    ScriptedTerminal term;
    attach_terminal(term);
    Design d = test::typical_design();
    write_program_files(d);
    const bool ok = test::compile("ABC") == 0;
    fs::current_path(old);
    if (ok) dir = made;
    return dir;
}

// Waits for the menu to be drawn and quiet.
bool at_menu(test::Pty& pty) {
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::lock_guard<std::mutex> g(pty.lock);
        if (pty.out.find("Records:") != std::string::npos) break;
    }
    pty.take();
    return true;
}

// Bytes as C would write them, for a look at what was sent (T6_BENCH_SHOW).
std::string printable(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c == 27) s += "\\e";
        else if (c < 32 || c >= 127) s += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else s += static_cast<char>(c);
    }
    return s;
}

// The least number of bytes one press of `key` brings, over `tries` presses.
long least_bytes(test::Pty& pty, const std::string& key, int tries) {
    long least = -1;
    for (int i = 0; i < tries; ++i) {
        pty.take();
        pty.send(key);
        const std::string sent = pty.take();
        if (std::getenv("T6_BENCH_SHOW")) std::fprintf(stderr, "%s\n", printable(sent).c_str());
        const long n = static_cast<long>(sent.size());
        if (least < 0 || n < least) least = n;
    }
    return least;
}

// CPU use over 10 s once `to_get_there` has been typed at the menu.
void idle(benchmark::State& state, const std::vector<std::string>& to_get_there) {
    const std::string dir = build();
    if (dir.empty()) return state.SkipWithError("the program did not build (is fpc installed?)");
    double percent = 0;
    for (auto _ : state) {
        test::Pty pty(80, 25);
        test::PtyProgram p(pty, dir, {"./ABC"});
        at_menu(pty);
        for (const std::string& keys : to_get_there) {
            pty.send(keys);
            pty.take();
        }
        const long long before = p.cpu_ns();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        percent = 100.0 * static_cast<double>(p.cpu_ns() - before) / 1e9 / seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_percent"] = percent;
}

void BM_IdleAtMenu(benchmark::State& state) { idle(state, {}); }

// The browser's delete question waits in a loop of KeyPressed.
void BM_IdleAtDeleteQuestion(benchmark::State& state) {
    idle(state, {"\x1b[20~", "Smith\r", "42\r", "n", "\x1b[19~", "D"});
}

void BM_BytesPerKey(benchmark::State& state) {
    const std::string dir = build();
    if (dir.empty()) return state.SkipWithError("the program did not build (is fpc installed?)");
    long menu_move = -1, typed = -1;
    for (auto _ : state) {
        test::Pty pty(80, 25);
        test::PtyProgram p(pty, dir, {"./ABC"});
        at_menu(pty);
        // Down and Up again, so each try starts from the same bar.
        menu_move = least_bytes(pty, "\x1b[B", 1);
        const long up = least_bytes(pty, "\x1b[A", 1);
        if (up < menu_move) menu_move = up;
        for (int i = 0; i < 2; ++i) {
            const long down = least_bytes(pty, "\x1b[B", 1), back = least_bytes(pty, "\x1b[A", 1);
            menu_move = std::min({menu_move, down, back});
        }
        pty.send("\x1b[20~");  // F9: add
        pty.take();
        typed = least_bytes(pty, "x", 5);
        state.SetIterationTime(1);
    }
    state.counters["bytes_menu_move"] = static_cast<double>(menu_move);
    state.counters["bytes_typed_char"] = static_cast<double>(typed);
}

BENCHMARK(BM_IdleAtMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleAtDeleteQuestion)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BytesPerKey)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace t6

BENCHMARK_MAIN();
