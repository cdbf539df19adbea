// The real terminal through ncursesw.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/key_decoder.h"
#include "console/terminal.h"

namespace t6 {

// Takes over the terminal on standard input and output (raw, no echo,
// colours); installs the handlers that give it back on every way out.
// Ends the program with a message when there is no terminal to take.
std::unique_ptr<Terminal> open_curses_terminal();
// The same on another terminal device, opened read-write (for measuring
// what reaches a terminal). One curses terminal at a time.
std::unique_ptr<Terminal> open_curses_terminal_on(int tty_fd);
// Gives the terminal back as it was; safe to call more than once.
void restore_terminal();

// The key strings terminfo lists for terminal type `term`, by capability
// (those of TerminalKeys::capabilities the entry has); empty when terminfo
// does not know the type.
std::vector<std::pair<std::string, std::string>> terminfo_key_strings(const char* term);
TerminalKeys terminal_keys(const std::vector<std::pair<std::string, std::string>>& strings);

// Esc delay in milliseconds: ESCDELAY from the environment when it is a
// number, else 25.
int escape_delay_ms(const char* env_value);

}  // namespace t6
