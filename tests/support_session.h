// The writing of the programs of a design for the support library's tests,
// and the steps they take on a program in a terminal (tests/program_steps.h).
#pragma once
#include <string>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/scripted_terminal.h"
#include "tests/program_steps.h"
#include "tests/tmux_session.h"
#include "writer/writer.h"

namespace t6::test {

// NAME.pas and NAMEs.pas of the design in the current directory.
inline void write_design_programs(Design& d) {
    ScriptedTerminal term;
    attach_terminal(term);
    write_program_files(d);
}

}  // namespace t6::test
