// The steps the support library's tests take on a generated program in a
// terminal (tests/tmux_session.h), and the writing of the programs of a design.
#pragma once
#include <string>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/scripted_terminal.h"
#include "tests/tmux_session.h"
#include "writer/writer.h"

namespace t6::test {

// NAME.pas and NAMEs.pas of the design in the current directory.
inline void write_design_programs(Design& d) {
    ScriptedTerminal term;
    attach_terminal(term);
    write_program_files(d);
}

// Esc in the record browser, answered Y: back at the menu.
inline bool quit_browser(const TmuxSession& s) {
    s.keys("Escape");
    if (!s.shows("Quit? (Y/N)")) return false;
    s.type("y");
    return s.gone("Quit? (Y/N)");
}

// Esc at the menu, answered Y.
inline void exit_program(const TmuxSession& s) {
    s.keys("Escape");
    if (s.shows("Are you sure you want to exit? (Y/N)")) s.type("y");
}

}  // namespace t6::test
