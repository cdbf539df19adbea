// A program in a real terminal: a tmux session on a tmux server of its own
// (no configuration read), so that parallel tests and the user's own tmux
// never meet. A session started on the server of one just killed can meet
// that server while it is shutting down, and then never starts: so every
// session has a server of its own, and its socket goes with it.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "tests/command_output.h"

namespace t6::test {

// Whether tmux can be run; asked once per process.
inline bool have_tmux() {
    static const bool there = std::system("tmux -V >/dev/null 2>&1") == 0;
    return there;
}

inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// The screen's text as it flows: frames ("│") and line ends left out and
// each run of blanks one blank, so that a message laid out on several lines
// of a window reads as one line.
inline std::string flowing_text(const std::string& screen) {
    std::string out;
    const std::string bar = "\u2502";
    for (std::size_t i = 0; i < screen.size();) {
        char c = screen[i];
        std::size_t step = 1;
        if (screen.compare(i, bar.size(), bar) == 0) {
            c = ' ';
            step = bar.size();
        } else if (c == '\n') {
            c = ' ';
        }
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
        i += step;
    }
    return out;
}

// Whether done() comes true within a generous limit.
inline bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 1200; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// A shell command and the terminal it runs on.
struct TmuxRun {
    std::string command;
    std::filesystem::path dir = std::filesystem::current_path();
    int cols = 80;
    int rows = 25;
    // Where the command's exit code goes, in `dir`; "" for a file of the
    // session's own outside it.
    std::string exit_file{};
    bool echo_exit = false;  // "EXIT=code" on the screen once the run has ended
};

// A compiled program of the current folder, its exit code in rc.txt;
// `redirect` follows it on its command line ("2> err.txt").
inline TmuxRun program_run(const std::string& program, const std::string& redirect = "") {
    return {.command = "LANG=C.UTF-8 ./" + program + " " + redirect, .exit_file = "rc.txt"};
}

// How the generator is started.
struct TmuxStart {
    std::string environment;  // assignments before the program, e.g. "TERM=xterm"
    bool echo_exit = false;
};

struct TmuxSession {
    std::string server;
    std::filesystem::path exit_file;
    bool own_exit_file = false;

    // The pane stays open after the command so that the screen it left can be read.
    explicit TmuxSession(const TmuxRun& run) {
        static int count = 0;
        std::random_device rd;
        server = "t6tmux" + std::to_string(::getpid()) + "-" + std::to_string(++count) + "-" + std::to_string(rd());
        own_exit_file = run.exit_file.empty();
        exit_file = own_exit_file ? std::filesystem::temp_directory_path() / (server + ".rc")
                                  : run.dir / run.exit_file;
        std::string shell = "cd " + shell_quoted(run.dir.string()) + " && " + run.command + "; r=$?; echo $r > " +
                            shell_quoted(exit_file.string()) + ";";
        if (run.echo_exit) shell += " echo; echo EXIT=$r;";
        shell += " sleep 600";
        command_output(tmux("new-session -d -s main -x " + std::to_string(run.cols) + " -y " + std::to_string(run.rows) +
                            " " + shell_quoted(shell)) +
                       " 2>&1");
    }
    // The built generator in `dir`.
    explicit TmuxSession(const std::filesystem::path& dir, const TmuxStart& start = {})
        : TmuxSession(TmuxRun{.command = start.environment + " " + shell_quoted(T6_BINARY),
                              .dir = dir,
                              .echo_exit = start.echo_exit}) {}
    ~TmuxSession() {
        command_output(tmux("kill-server") + " 2>/dev/null");
        std::error_code ec;
        if (own_exit_file) std::filesystem::remove(exit_file, ec);
        const char* base = std::getenv("TMUX_TMPDIR");
        std::filesystem::remove(std::filesystem::path(base && *base ? base : "/tmp") /
                                    ("tmux-" + std::to_string(::getuid())) / server,
                                ec);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    std::string tmux(const std::string& args) const { return "tmux -L " + server + " -f /dev/null " + args; }
    std::string screen() const { return command_output(tmux("capture-pane -p -t main") + " 2>/dev/null"); }
    // With the colours as escape sequences.
    std::string screen_with_colours() const {
        return command_output(tmux("capture-pane -e -p -t main") + " 2>/dev/null");
    }
    // tmux's answer for a format ("#{pane_pid}").
    std::string display(const std::string& format) const {
        return command_output(tmux("display -p -t main " + shell_quoted(format)));
    }
    // Keys by tmux name ("Enter", "C-c", "a b c").
    void keys(const std::string& names) const { command_output(tmux("send-keys -t main " + names)); }
    void repeat(const std::string& name, int n) const {
        std::string k;
        for (int i = 0; i < n; ++i) k += name + " ";
        keys(k);
    }
    // Text typed as it stands.
    void type(const std::string& text) const { command_output(tmux("send-keys -t main -l -- " + shell_quoted(text))); }
    void line(const std::string& text) const {
        type(text);
        keys("Enter");
    }
    void resize(int cols, int rows) const {
        command_output(tmux("resize-window -t main -x " + std::to_string(cols) + " -y " + std::to_string(rows)));
    }

    // Waits until the screen shows `part` `times` times, or no longer shows it.
    bool shows(const std::string& part, std::size_t times = 1) const {
        return eventually([&] { return count_of(screen(), part) >= times; });
    }
    // Waits until the screen says `text`, across the lines of its window.
    bool says(const std::string& text) const {
        return eventually([&] { return flowing_text(screen()).find(text) != std::string::npos; });
    }
    bool gone(const std::string& part) const {
        return eventually([&] { return screen().find(part) == std::string::npos; });
    }
    // The exit code once the run has ended, or -1.
    int exit_code() const {
        int code = -1;
        eventually([&] {
            std::ifstream in(exit_file);
            int read = 0;
            if (!(in >> read)) return false;
            code = read;
            return true;
        });
        return code;
    }
};

}  // namespace t6::test
