// The curses backend's hold on the terminal device: the terminal type
// checked before it is taken, the handlers that give it back on a fatal
// signal, and the end.
#include "console/curses_tty.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef lines
#undef columns
#undef tone

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace t6 {
namespace curses_tty {

volatile sig_atomic_t resized = 0;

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

}  // namespace

std::string capability(const char* name) {
    const char* s = tigetstr(name);
    if (!s || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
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

void save_modes(int fd) { emergency.have_saved = tcgetattr(fd, &emergency.saved) == 0; }

int suspend_key() {
    if (!emergency.have_saved || emergency.saved.c_cc[VSUSP] == _POSIX_VDISABLE) return -1;
    return emergency.saved.c_cc[VSUSP];
}

void arm_emergency(int fd, const std::string& style_reset) {
    prepare_emergency(fd, style_reset);
    emergency.armed = 1;
    install_handlers();
}

void give_back(const std::string& style_reset) {
    emergency.armed = 0;
    if (!style_reset.empty()) {
        std::fflush(nullptr);
        [[maybe_unused]] ssize_t n = ::write(emergency.fd, style_reset.data(), style_reset.size());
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

}  // namespace curses_tty
}  // namespace t6
