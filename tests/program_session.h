// A compiled generated program of the current directory running in a tmux
// session of 80x25, on a tmux server of the test process's own (ended at
// exit), so that parallel tests and the user's own tmux never meet.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/command_output.h"

namespace t6::test {

inline std::string program_socket() { return "t6prog" + std::to_string(::getpid()); }

// Whether done() comes true within a generous limit.
inline bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

struct ProgramSession {
    std::string name;
    std::string tmux = "tmux -L " + program_socket() + " ";

    // `redirect` follows the program on its command line ("2> err.txt").
    explicit ProgramSession(const std::string& program, const std::string& redirect = "") {
        struct Server {
            ~Server() { std::system(("tmux -L " + program_socket() + " kill-server 2>/dev/null").c_str()); }
        };
        static Server server;
        static int count = 0;
        name = "p" + std::to_string(++count);
        std::string shell = "cd " + shell_quoted(std::filesystem::current_path().string()) + " && LANG=C.UTF-8 ./" +
                            program + " " + redirect + "; echo $? > rc.txt; sleep 600";
        std::system((tmux + "new-session -d -s " + name + " -x 80 -y 25 " + shell_quoted(shell)).c_str());
    }
    ~ProgramSession() { std::system((tmux + "kill-session -t " + name + " 2>/dev/null").c_str()); }
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Keys by tmux name ("Enter", "F8"), text as it stands.
    void keys(const std::string& names) { std::system((tmux + "send-keys -t " + name + " " + names).c_str()); }
    void text(const std::string& literal) {
        std::system((tmux + "send-keys -t " + name + " -l " + shell_quoted(literal)).c_str());
    }
    std::string screen() { return command_output(tmux + "capture-pane -p -t " + name); }
    // With the colours as escape sequences.
    std::string screen_with_colours() { return command_output(tmux + "capture-pane -e -p -t " + name); }
    // Waits until the screen shows what, or no longer shows it.
    bool shows(const std::string& what) {
        return eventually([&] { return screen().find(what) != std::string::npos; });
    }
    bool gone(const std::string& what) {
        return eventually([&] { return screen().find(what) == std::string::npos; });
    }
};

}  // namespace t6::test
