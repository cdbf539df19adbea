// Bytes that reach the terminal: one character typed into the line editor,
// one cursor move, and a full repaint for scale. The editor runs on the
// ncursesw backend writing to a pseudo-terminal; keys come from a queue so
// that no typeahead shortens the updates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <string>

#include "console/console.h"
#include "console/curses_terminal.h"
#include "tests/console_pty.h"

namespace t6 {
namespace {

// Measures how many bytes the curses backend writes to a pseudo-terminal for small screen changes.
// Setup attaches a Fed in front of the backend: keys come from its queue, while screens and tones
// pass through to curses. The editing benchmarks run the line editor twice, with and without n
// extra keys, and divide the difference in bytes by n, so the shared cost of opening and leaving
// the editor drops out. Output is drained after each measurement, since leftover bytes would count
// towards the next. The results are the counters, not the times.
struct Fed final : Terminal {
    Terminal* shown = nullptr;
    std::deque<int> keys;
    int read_byte() override {
        if (keys.empty()) return -1;
        const int b = keys.front();
        keys.pop_front();
        return b;
    }
    bool byte_waiting() override { return !keys.empty(); }
    void present(const ScreenView& v) override { shown->present(v); }
    void tone() override { shown->tone(); }
};

// Member order matters: destruction runs backwards, so fed, which holds a plain pointer to the
// backend, goes first, then the backend, and the pseudo-terminal last.
struct Setup {
    test::Pty pty{80, 25};
    std::unique_ptr<Terminal> curses;
    Fed fed;
    Setup() {
        // Set before the backend opens, because curses picks its escape sequences by TERM and the
        // byte counts depend on them.
        setenv("TERM", "xterm-256color", 1);
        curses = open_curses_terminal_on(dup(pty.slave));
        fed.shown = curses.get();
        attach_terminal(fed);
        Init_Windows();
        text_color(15);
        text_background(0);
        clear_screen();
        make_window(10, 8, 70, 14, 15, 1);
        present_screen();
        // Discards the bytes of the first painting, so that the first edit is not charged for
        // them.
        pty.take();
    }
    // The destructor body runs before the members are destroyed, so fed and the backend still
    // exist here.
    ~Setup() { restore_terminal(); }

    // Bytes written while editing `start` with these keys.
    long edit(const std::string& start, const std::deque<int>& keys) {
        fed.keys = keys;
        std::string s = start;
        int tc = 0;
        EditLine(s, 40, 3, 3, legal_chars(), term_keys(), tc);
        // Presenting before the take charges the last changes to this edit and not to the
        // following one.
        present_screen();
        return static_cast<long>(pty.take().size());
    }
};

// An extended key arrives as two bytes, the prefix and then the scan code, so each such key takes
// two entries in the queue.
constexpr int end_key[] = {key::extended_prefix, scan::end};
constexpr int left_key[] = {key::extended_prefix, scan::left};

void BM_TypedCharacter(benchmark::State& state) {
    Setup setup;
    const int n = 30;
    double per_char = 0;
    for (auto _ : state) {
        std::deque<int> base = {end_key[0], end_key[1], key::enter};
        std::deque<int> typed = {end_key[0], end_key[1]};
        for (int i = 0; i < n; ++i) typed.push_back('a' + i % 26);
        typed.push_back(key::enter);
        const long b0 = setup.edit("x", base);
        const long b1 = setup.edit("x", typed);
        // Overwritten in every round, so the counter shows the last one. With 100 bytes for base
        // and 190 for typed, it would be 90 / 30 = 3.
        per_char = static_cast<double>(b1 - b0) / n;
    }
    state.counters["bytes_per_typed_char"] = per_char;
}
BENCHMARK(BM_TypedCharacter)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TypedCharacterInTheMiddle(benchmark::State& state) {
    Setup setup;
    const int n = 10;
    double per_char = 0;
    for (auto _ : state) {
        // Insert in front of 20 characters: the rest of the text moves.
        std::deque<int> base = {end_key[0], end_key[1]};
        for (int i = 0; i < 20; ++i) base.insert(base.end(), {left_key[0], left_key[1]});
        // Copied before Enter is added: both lists share End and the 20 Lefts, and the typed one
        // can still take its letters ahead of its own Enter.
        std::deque<int> typed = base;
        base.push_back(key::enter);
        for (int i = 0; i < n; ++i) typed.push_back('k');
        typed.push_back(key::enter);
        const std::string text(20, 'z');
        const long b0 = setup.edit(text, base);
        const long b1 = setup.edit(text, typed);
        per_char = static_cast<double>(b1 - b0) / n;
    }
    state.counters["bytes_per_inserted_char"] = per_char;
}
BENCHMARK(BM_TypedCharacterInTheMiddle)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CursorMove(benchmark::State& state) {
    Setup setup;
    const int n = 30;
    double per_move = 0;
    for (auto _ : state) {
        std::deque<int> base = {end_key[0], end_key[1], key::enter};
        std::deque<int> moves = {end_key[0], end_key[1]};
        for (int i = 0; i < n; ++i) moves.insert(moves.end(), {left_key[0], left_key[1]});
        moves.push_back(key::enter);
        // The text has as many characters as there are Lefts, so from the end each of the 30 has a
        // character to step over.
        const std::string text(n, 'm');
        const long b0 = setup.edit(text, base);
        const long b1 = setup.edit(text, moves);
        per_move = static_cast<double>(b1 - b0) / n;
    }
    state.counters["bytes_per_cursor_move"] = per_move;
}
BENCHMARK(BM_CursorMove)->Iterations(3)->Unit(benchmark::kMillisecond);

// The cursor placed somewhere else on the screen, as the placement
// dialogue does with Up and Down.
void BM_CursorJump(benchmark::State& state) {
    Setup setup;
    const int n = 40;
    double per_move = 0;
    for (auto _ : state) {
        // Setup left a smaller window active; the targets below range over all 80 columns and 25
        // rows.
        set_window(1, 1, 80, 25);
        for (int i = 0; i < n; ++i) {
            // The steps wrap round the screen: i = 1 gives column 18, row 8, and i = 5 gives
            // column 6, row 11.
            goto_xy(1 + (i * 17) % 80, 1 + (i * 7) % 25);
            // Presented inside the loop, as otherwise only the last of the 40 positions would
            // reach the terminal.
            present_screen();
        }
        per_move = static_cast<double>(setup.pty.take().size()) / n;
    }
    state.counters["bytes_per_cursor_jump"] = per_move;
}
BENCHMARK(BM_CursorJump)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
    Setup setup;
    long bytes = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int r = 0; r < 25; ++r) {
            // Every third column holds byte 205 and the others a printable character from 33 to
            // 122: in round 1, row 0, column 1 gets 33 + 44 = 77, an M.
            std::string row;
            // Nothing a scroll could reuse: a new pattern every round.
            for (int c = 0; c < 80; ++c)
                row += static_cast<char>(c % 3 ? 33 + (r * 7 + c * 13 + round * 31) % 90 : 205);
            // Rows count from 0 here, unlike in goto_xy. The attribute alternates by row and flips
            // each round, so every cell changes colour as well.
            fwrite(0, r, (r + round) % 2 ? 0x1F : 0x4E, row);
        }
        present_screen();
        bytes = static_cast<long>(setup.pty.take().size());
    }
    state.counters["bytes_full_repaint"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRepaint)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace t6

BENCHMARK_MAIN();
