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
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "console/cp437.h"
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

// What a signal handler needs, prepared before any handler can run: it may
// only write these bytes and put the saved tty modes back.
struct Emergency {
    volatile sig_atomic_t armed = 0;
    int fd = -1;
    termios saved{};
    bool have_saved = false;
    char bytes[256] = {};
    std::size_t length = 0;
};
Emergency emergency;
volatile sig_atomic_t resized = 0;

void emergency_restore() {
    if (!emergency.armed) return;
    emergency.armed = 0;
    if (emergency.length) {
        [[maybe_unused]] ssize_t n = ::write(emergency.fd, emergency.bytes, emergency.length);
    }
    if (emergency.have_saved) tcsetattr(emergency.fd, TCSANOW, &emergency.saved);
}

void on_fatal_signal(int sig) {
    emergency_restore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void on_resize(int) { resized = 1; }

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT};

void install_handlers() {
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : fatal_signals) sigaction(sig, &sa, nullptr);
    struct sigaction wi {};
    wi.sa_handler = on_resize;  // no SA_RESTART: a wait for keys wakes up
    sigemptyset(&wi.sa_mask);
    sigaction(SIGWINCH, &wi, nullptr);
}

std::string capability(const char* name) {
    const char* s = tigetstr(name);
    if (!s || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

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
        for (const std::string& l : lines) mvaddnstr(row++, 0, l.c_str(), COLS);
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

// Without an alternate screen the last screen stays on the terminal; what
// is said at the end goes on below it.
bool alternate_screen = true;
std::string deferred_note;

void prepare_emergency(int fd, const std::string& style_reset) {
    std::string s = capability("sgr0") + capability("op") + style_reset + capability("cnorm") +
                    capability("rmcup");
    if (!alternate_screen) {
        const char* bottom = tiparm(capability("cup").c_str(), LINES - 1, 0);
        if (bottom) s += std::string(bottom) + "\r\n";
    }
    if (s.size() > sizeof emergency.bytes) s.resize(sizeof emergency.bytes);
    std::memcpy(emergency.bytes, s.data(), s.size());
    emergency.length = s.size();
    emergency.fd = fd;
}

// Box characters must show as themselves: fall back to a UTF-8 locale when
// the environment names none.
void choose_locale() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

[[noreturn]] void refuse_terminal(const std::string& why) {
    std::fprintf(stderr, "tolvan6: %s\n", why.c_str());
    std::exit(2);
}

// A terminal that cannot place the cursor would show a blank screen: it is
// refused before anything is drawn. Fewer than 16 colours is no reason to
// refuse; the user is told what stands in for the bright colours.
void check_terminal_type(int fd) {
    const char* term = std::getenv("TERM");
    if (!term || !*term)
        refuse_terminal("TERM is not set; set it to your terminal's type, e.g. xterm-256color");
    const std::string name = term;
    int found = 0;
    if (setupterm(term, fd, &found) != OK) {
        if (found == 1) refuse_terminal("TERM=" + name + " is a printing terminal; try TERM=xterm-256color");
        if (found == -1) refuse_terminal("no terminfo database to look up TERM=" + name + " in");
        refuse_terminal("TERM=" + name + " is unknown to terminfo; try TERM=xterm-256color");
    }
    const bool places_cursor = !capability("cup").empty();
    alternate_screen = !capability("smcup").empty();
    const int colours = tigetnum("colors");
    const bool bold = !capability("bold").empty();
    del_curterm(cur_term);
    if (!places_cursor)
        refuse_terminal("TERM=" + name + " cannot place the cursor; try TERM=xterm-256color");
    if (colours >= 16) return;
    std::string note = "TERM=" + name;
    if (colours > 0)
        note += " has " + std::to_string(colours) + " colours: bright colours are shown " +
                (bold ? "in bold" : "as the plain ones");
    else
        note += " has no colours: shown in black and white, with bold and reverse video";
    // Said now it stays on the normal screen; where there is none the last
    // screen would cover it: it is said after the end.
    if (alternate_screen) std::fprintf(stderr, "tolvan6: %s\n", note.c_str());
    else deferred_note = "tolvan6: " + note + "\n";
}

std::unique_ptr<Terminal> open_on(int fd, FILE* in, FILE* out, FILE* owned) {
    if (current) {
        std::fputs("tolvan6: the terminal is already taken\n", stderr);
        std::exit(1);
    }
    choose_locale();
    check_terminal_type(fd);
    emergency.have_saved = tcgetattr(fd, &emergency.saved) == 0;
    SCREEN* screen = newterm(nullptr, out, in);
    if (!screen) refuse_terminal("cannot use the terminal of TERM=" + std::string(std::getenv("TERM")));
    set_term(screen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    auto t = std::make_unique<CursesTerminal>(screen, fd, owned);
    current = t.get();
    prepare_emergency(fd, t->cursor_style_reset());
    emergency.armed = 1;
    install_handlers();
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
    emergency.armed = 0;
    t->deactivate();
    if (!t->cursor_style_reset().empty()) {
        std::fflush(nullptr);
        [[maybe_unused]] ssize_t n =
            ::write(emergency.fd, t->cursor_style_reset().data(), t->cursor_style_reset().size());
    }
    endwin();
    if (!alternate_screen) {
        // endwin leaves the cursor on the bottom row of the screen that stays,
        // where a halt has written its message: that row is cleared, so the
        // message said after the end stands there once, below the note.
        std::fflush(nullptr);
        const std::string clear_row = "\r" + capability("el");
        [[maybe_unused]] ssize_t n = ::write(emergency.fd, clear_row.data(), clear_row.size());
        std::fputs(deferred_note.c_str(), stderr);
        std::fflush(stderr);
        deferred_note.clear();
    }
}

}  // namespace t6
