// The ncursesw backend: cells shown as Unicode in PC colours, keys read raw
// from the terminal and decoded by our own decoder.
#include "console/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef lines
#undef columns
#undef tone

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "design/cp437.h"
#include "console/curses_tty.h"
#include "console/key_decoder.h"
#include "console/keys.h"

namespace t6 {

int escape_delay_ms(const char* env_value) {
    if (env_value && *env_value) {
        char* end = nullptr;
        const long v = std::strtol(env_value, &end, 10);
        if (*end == '\0' && v >= 0 && v <= 10000) return static_cast<int>(v);
    }
    return 25;
}

namespace {

// A line of the size notice in pieces of at most `width` characters, cut
// at blanks where it can: a narrow window shows all of it.
std::vector<std::string> wrapped_at_blanks(const std::string& line, int width) {
    std::vector<std::string> parts;
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 1;
    std::string_view rest = line;
    while (rest.size() > w) {
        std::size_t cut = rest.rfind(' ', w);
        if (cut == std::string_view::npos || cut == 0) cut = w;
        parts.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    parts.emplace_back(rest);
    return parts;
}

using curses_tty::capability;
using curses_tty::refuse_terminal;
using curses_tty::resized;

// The key strings of the terminal terminfo is set up for.
std::vector<std::pair<std::string, std::string>> current_key_strings() {
    std::vector<std::pair<std::string, std::string>> strings;
    for (std::string_view name : TerminalKeys::capabilities()) {
        const std::string n(name);
        std::string bytes = capability(n.c_str());
        if (!bytes.empty()) strings.emplace_back(n, std::move(bytes));
    }
    return strings;
}

// Colours are RGB values: a colour number from 8 up is no palette entry.
bool direct_colour() {
    const char* rgb = tigetstr("RGB");
    return tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || (rgb && rgb != reinterpret_cast<const char*>(-1)) ||
           tigetnum("colors") > 256;
}

// The bright PC colours as RGB values, for a terminal of direct colour.
constexpr int bright_rgb[8] = {0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

bool no_colour_asked() {
    const char* v = std::getenv("NO_COLOR");
    return v && *v;
}

// PC colour numbers swap red and blue against curses'.
constexpr short curses_colour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr int needed_cols = screen_cols, needed_rows = screen_rows;

class CursesTerminal final : public Terminal {
public:
    // `owned` is a stream this backend opened itself and closes at the end.
    CursesTerminal(SCREEN* screen, int fd, FILE* owned)
        : screen_(screen), fd_(fd), owned_(owned) {
        escdelay_ = escape_delay_ms(std::getenv("ESCDELAY"));
        set_escdelay(escdelay_);
        cursor_style_ = capability("Ss");
        cursor_style_reset_ = capability("Se");
        terminal_keys_ = terminal_keys(current_key_strings());
        suspend_key_ = curses_tty::suspend_key();
        colour_ = has_colors() && !no_colour_asked();
        if (colour_) {
            start_color();
            // Pair 0 is the terminal's own colours: every cell names its
            // colours, and the reset after each update stays short.
            use_default_colors();
            wide_colours_ = COLORS >= 16;
            direct_colour_ = direct_colour();
        }
        check_size();
    }
    ~CursesTerminal() override {
        restore_terminal();
        if (screen_) delscreen(screen_);
        if (owned_) std::fclose(owned_);
    }

    const std::string& cursor_style_reset() const { return cursor_style_reset_; }

    int read_byte() override {
        for (;;) {
            if (!keys_.empty()) {
                const int b = keys_.front();
                keys_.pop_front();
                return b;
            }
            if (ended_) return -1;
            if (resized) handle_resize();
            if (!raw_.empty()) {
                decode_buffered(true);
                continue;
            }
            fill(-1);
        }
    }

    bool byte_waiting() override {
        if (keys_.empty() && !ended_) {
            fill(0);
            if (!raw_.empty()) decode_buffered(true);
        }
        return !keys_.empty();
    }

    void present(const ScreenView& view) override {
        if (!active_) return;
        cells_ = view.cells;
        cursor_col_ = view.cursor_col;
        cursor_row_ = view.cursor_row;
        shape_ = view.cursor_shape;
        have_view_ = true;
        if (!too_small_) draw();
    }

    // The bell rings and the run goes on at once, so keys already typed are
    // never held up. A tone asked for within a tone's length of the last
    // one rings no bell of its own: a burst of refused keys (a paste)
    // sounds once.
    bool left_sends_backspace() const override { return terminal_keys_.left_sends_backspace(); }

    void tone() override {
        if (!active_) return;
        const auto now = std::chrono::steady_clock::now();
        const bool in_burst = toned_ && now - last_tone_ < tone_length;
        toned_ = true;
        last_tone_ = now;
        if (!in_burst) ::beep();
    }

    void deactivate() { active_ = false; }

private:
    enum class Fill { got, nothing, ended };

    // Waits up to timeout_ms (-1: without limit) for input and takes it.
    Fill fill(int timeout_ms) {
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, timeout_ms);
        if (r <= 0) return Fill::nothing;  // timeout or a signal (resize)
        char buf[256];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            raw_.append(buf, static_cast<std::size_t>(n));
            return Fill::got;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Fill::nothing;
        ended_ = true;  // end of file, or the terminal has gone (EIO)
        return Fill::ended;
    }

    // Turns the buffered bytes into keys; a cut sequence waits the Esc delay.
    void decode_buffered(bool may_wait) {
        while (!raw_.empty()) {
            DecodedKey k = decode_key(raw_, may_wait, terminal_keys_);
            if (k.consumed == 0) {
                if (fill(escdelay_) == Fill::got) continue;
                k = decode_key(raw_, false, terminal_keys_);
            }
            raw_.erase(0, k.consumed);
            // The tty is raw, so the suspend key comes as a byte: it stops
            // the run as the terminal would, and curses' own stop handler
            // gives the terminal back and, after fg, draws it all again.
            if (k.count == 1 && k.bytes[0] == suspend_key_ && suspend_key_ > 0) {
                std::raise(SIGTSTP);
                continue;
            }
            for (int i = 0; i < k.count; ++i) deliver(k.bytes[i]);
        }
    }

    void deliver(int b) {
        // While the terminal is too small only Ctrl-C gets through, so that
        // nothing is typed blind and the user can still leave.
        if (too_small_ && b != key::ctrl_c) return;
        keys_.push_back(b);
    }

    void check_size() {
        const bool was_small = too_small_;
        too_small_ = LINES < needed_rows || COLS < needed_cols;
        if (too_small_) {
            show_size_message();
        } else if (was_small || have_view_) {
            shown_valid_ = false;
            if (have_view_) draw();
        }
    }

    void handle_resize() {
        resized = 0;
        winsize ws{};
        if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resize_term(ws.ws_row, ws.ws_col);
        clearok(curscr, TRUE);
        shown_valid_ = false;
        check_size();
    }

    void show_size_message() {
        attrset(A_NORMAL);
        erase();
        const std::string lines[] = {
            "This program needs a terminal of at least 80 columns and 25 rows.",
            "This one has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) +
                " rows.",
            "Please enlarge it; the program goes on by itself.",
        };
        int row = 0;
        for (const std::string& l : lines)
            for (const std::string& part : wrapped_at_blanks(l, COLS)) mvaddnstr(row++, 0, part.c_str(), COLS);
        refresh();
        shown_valid_ = false;
    }

    // The pair of PC colours fg (0 to 15) on bg (0 to 7).
    short pair_for(int fg, int bg) {
        const int key = fg * 8 + bg;
        if (pairs_[key] == 0) {
            if (next_pair_ >= COLOR_PAIRS) return 0;
            int fg_colour = curses_colour[fg & 7];
            if (fg & 8) {
                if (direct_colour_) fg_colour = bright_rgb[fg & 7];
                else if (wide_colours_) fg_colour += 8;
            }
            init_extended_pair(next_pair_, fg_colour, curses_colour[bg]);
            pairs_[key] = static_cast<short>(next_pair_++);
        }
        return pairs_[key];
    }

    void put_cell(int row, int col, Cell c) {
        const int fg = c.attr & 15, bg = (c.attr >> 4) & 7;
        attr_t attrs = (c.attr & 0x80) ? A_BLINK : A_NORMAL;
        short pair = 0;
        if (colour_) {
            if ((fg & 8) && !wide_colours_) attrs |= A_BOLD;  // bright kept bright on 8 colours
            pair = pair_for(fg, bg);
        } else {
            if (fg & 8) attrs |= A_BOLD;
            if (bg != 0 && fg != bg) attrs |= A_REVERSE;
        }
        wchar_t text[2] = {static_cast<wchar_t>(cp437_unicode[c.ch]), 0};
        cchar_t cc;
        setcchar(&cc, text, attrs, pair, nullptr);
        mvadd_wch(row, col, &cc);
    }

    void draw() {
        for (int i = 0; i < screen_cols * screen_rows; ++i) {
            if (shown_valid_ && shown_[i] == cells_[i]) continue;
            put_cell(i / screen_cols, i % screen_cols, cells_[i]);
            shown_[i] = cells_[i];
        }
        shown_valid_ = true;
        const bool block = shape_ >= 4;
        const bool shape_changed = block != shown_block_ || !shape_set_;
        if (shape_changed && cursor_style_.empty()) curs_set(block ? 2 : 1);
        move(cursor_row_, cursor_col_);
        refresh();
        if (shape_changed && !cursor_style_.empty()) {
            // Blinking block or blinking underline, like the PC's cursor.
            const char* s = tiparm(cursor_style_.c_str(), block ? 1 : 3);
            if (s) [[maybe_unused]] ssize_t n = ::write(fd_, s, std::strlen(s));
        }
        shown_block_ = block;
        shape_set_ = true;
    }

    SCREEN* screen_;
    int fd_;
    FILE* owned_;
    int escdelay_ = 25;
    TerminalKeys terminal_keys_;
    int suspend_key_ = -1;
    bool colour_ = false;
    bool wide_colours_ = false;
    bool direct_colour_ = false;
    std::string cursor_style_, cursor_style_reset_;
    std::string raw_;
    std::deque<int> keys_;
    bool ended_ = false;
    bool active_ = true;
    bool too_small_ = false;
    ScreenCells cells_{};
    ScreenCells shown_{};
    bool shown_valid_ = false;
    bool have_view_ = false;
    int cursor_col_ = 0, cursor_row_ = 0, shape_ = 1;
    bool shown_block_ = false, shape_set_ = false;
    short pairs_[16 * 8] = {};
    int next_pair_ = 1;
    static constexpr std::chrono::milliseconds tone_length{200};
    bool toned_ = false;
    std::chrono::steady_clock::time_point last_tone_{};
};

CursesTerminal* current = nullptr;

std::unique_ptr<Terminal> open_on(int fd, FILE* in, FILE* out, FILE* owned) {
    if (current) {
        std::fputs("tolvan6: the terminal is already taken\n", stderr);
        std::exit(1);
    }
    curses_tty::choose_locale();
    curses_tty::check_terminal_type(fd);
    curses_tty::save_modes(fd);
    SCREEN* screen = newterm(nullptr, out, in);
    if (!screen) refuse_terminal("cannot use the terminal of TERM=" + std::string(std::getenv("TERM")));
    set_term(screen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    auto t = std::make_unique<CursesTerminal>(screen, fd, owned);
    current = t.get();
    curses_tty::arm_emergency(fd, t->cursor_style_reset());
    resized = 1;  // a resize before the handler was in place is not lost
    static bool registered = false;
    if (!registered) {
        std::atexit(restore_terminal);
        registered = true;
    }
    return t;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> terminfo_key_strings(const char* term) {
    TERMINAL* before = cur_term;
    int found = 0;
    std::vector<std::pair<std::string, std::string>> strings;
    if (setupterm(term, STDOUT_FILENO, &found) == OK) {
        strings = current_key_strings();
        del_curterm(cur_term);
    }
    set_curterm(before);
    return strings;
}

TerminalKeys terminal_keys(const std::vector<std::pair<std::string, std::string>>& strings) {
    TerminalKeys keys;
    for (const auto& [name, bytes] : strings) keys.learn(name, bytes);
    return keys;
}

std::unique_ptr<Terminal> open_curses_terminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        refuse_terminal(std::string(isatty(STDIN_FILENO) ? "standard output" : "standard input") +
                        " is not a terminal (tolvan6 --help tells more)");
    return open_on(STDIN_FILENO, stdin, stdout, nullptr);
}

std::unique_ptr<Terminal> open_curses_terminal_on(int tty_fd) {
    FILE* f = fdopen(tty_fd, "r+");
    if (!f) {
        std::perror("tolvan6: fdopen");
        std::exit(1);
    }
    return open_on(tty_fd, f, f, f);
}

void restore_terminal() {
    if (!current) return;
    CursesTerminal* t = current;
    current = nullptr;
    t->deactivate();
    curses_tty::give_back(t->cursor_style_reset());
}

}  // namespace t6
