// The built generator in a real terminal: a tmux server of its own, 80x25,
// so that parallel tests and the user's own tmux never meet.
#pragma once
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "tests/command_output.h"

namespace t6::test {

inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

struct TmuxStart {
    std::string environment;  // assignments before the program, e.g. "TERM=xterm"
    bool echo_exit = false;   // "EXIT=code" on the screen once the run has ended
};

struct TmuxSession {
    std::string server;
    std::filesystem::path exit_file;  // outside the working directory

    // Starts the generator in `dir`; the pane stays open to show what was left.
    explicit TmuxSession(const std::filesystem::path& dir, const TmuxStart& start = {}) {
        std::random_device rd;
        server = "t6e2e" + std::to_string(rd()) + std::to_string(rd());
        exit_file = std::filesystem::temp_directory_path() / (server + ".rc");
        std::string run = "cd " + shell_quoted(dir.string()) + " && " + start.environment + " " +
                          shell_quoted(T6_BINARY) + "; r=$?; echo $r > " + shell_quoted(exit_file.string()) + ";";
        if (start.echo_exit) run += " echo; echo EXIT=$r;";
        run += " sleep 600";
        command_output(tmux("new-session -d -x 80 -y 25 -s main " + shell_quoted(run)) + " 2>&1");
    }
    ~TmuxSession() {
        command_output(tmux("kill-server") + " 2>/dev/null");
        std::error_code ec;
        std::filesystem::remove(exit_file, ec);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    std::string tmux(const std::string& args) const { return "tmux -L " + server + " -f /dev/null " + args; }
    std::string screen() const { return command_output(tmux("capture-pane -p -t main") + " 2>/dev/null"); }
    // Keys by tmux name ("Enter", "C-c", "a b c").
    void keys(const std::string& names) const { command_output(tmux("send-keys -t main " + names)); }
    void repeat(const std::string& name, int n) const {
        std::string k;
        for (int i = 0; i < n; ++i) k += name + " ";
        keys(k);
    }
    // Text typed as it stands.
    void type(const std::string& text) const { command_output(tmux("send-keys -t main -l " + shell_quoted(text))); }
    void line(const std::string& text) const {
        type(text);
        keys("Enter");
    }

    // Waits (for a generous while) until the screen shows `part` `times` times.
    bool shows(const std::string& part, std::size_t times = 1) const {
        return wait_until([&] { return count_of(screen(), part) >= times; });
    }
    // The exit code once the run has ended, or -1.
    int exit_code() const {
        int code = -1;
        wait_until([&] {
            std::ifstream in(exit_file);
            int read = 0;
            if (!(in >> read)) return false;
            code = read;
            return true;
        });
        return code;
    }
    static bool wait_until(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

}  // namespace t6::test
