// A compiled generated program of the current directory in a tmux server
// of its own (80x25), and the writing of the programs of a design there.
// For the tests of the support library's numbers and printing.
#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "companions/companions.h"
#include "console/scripted_terminal.h"
#include "tests/command_output.h"
#include "tests/test_support.h"
#include "writer/writer.h"

namespace t6::test {

// NAME.pas and NAMEs.pas of the design in the current directory.
inline void write_design_programs(Design& d) {
    ScriptedTerminal term;
    attach_terminal(term);
    write_program_files(d, d.key_field);
    write_sort_program(d);
}

struct ProgramSession {
    std::string server;

    explicit ProgramSession(const std::string& program) {
        std::random_device rd;
        server = "t6prog" + std::to_string(rd()) + std::to_string(rd());
        std::string shell = "cd " + shell_quoted(std::filesystem::current_path().string()) + " && LANG=C.UTF-8 ./" +
                            program + "; echo $? > rc.txt; sleep 600";
        command_output(tmux("new-session -d -s main -x 80 -y 25 " + shell_quoted(shell)) + " 2>&1");
    }
    ~ProgramSession() { command_output(tmux("kill-server") + " 2>/dev/null"); }
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    std::string tmux(const std::string& args) const { return "tmux -L " + server + " -f /dev/null " + args; }
    std::string screen() const { return command_output(tmux("capture-pane -p -t main") + " 2>/dev/null"); }
    void keys(const std::string& names) const { command_output(tmux("send-keys -t main " + names)); }
    void text(const std::string& literal) const {
        command_output(tmux("send-keys -t main -l -- " + shell_quoted(literal)));
    }

    static bool eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    bool shows(const std::string& what) const {
        return eventually([&] { return screen().find(what) != std::string::npos; });
    }
    bool gone(const std::string& what) const {
        return eventually([&] { return screen().find(what) == std::string::npos; });
    }
    // The exit code once the program has ended, or -1.
    int exit_code() const {
        int code = -1;
        eventually([&] {
            std::string rc = slurp("rc.txt");
            if (rc.empty() || rc == "<missing>") return false;
            code = std::atoi(rc.c_str());
            return true;
        });
        return code;
    }
    // Esc in the record browser, answered Y: back at the menu.
    bool quit_browser() const {
        keys("Escape");
        if (!shows("Quit? (Y/N)")) return false;
        text("y");
        return gone("Quit? (Y/N)");
    }
    // Esc at the menu, answered Y.
    void exit_program() const {
        keys("Escape");
        if (shows("Are you sure you want to exit? (Y/N)")) text("y");
    }
};

}  // namespace t6::test
