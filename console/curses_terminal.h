// The real terminal through ncursesw.
#pragma once
#include <memory>

#include "console/terminal.h"

namespace t6 {

// Takes over the terminal (raw, no echo, keypad, colours); installs the
// handlers that give it back on every way out.
std::unique_ptr<Terminal> open_curses_terminal();
// Gives the terminal back as it was; safe to call more than once.
void restore_terminal();

}  // namespace t6
