// The curses backend's hold on the terminal device, around the backend
// itself (console/curses_*.cpp only): the terminal type checked before it is
// taken, the tty modes saved, the handlers that give them back on a fatal
// signal, and the end.
#pragma once
#include <csignal>
#include <string>

namespace t6 {
namespace curses_tty {

// Set on a window-size signal; the backend takes the new size when it next
// waits for keys.
extern volatile std::sig_atomic_t resized;

// The string capability `name` of the terminfo entry set up; empty where it
// has none.
std::string capability(const char* name);
[[noreturn]] void refuse_terminal(const std::string& why);

void choose_locale();
void check_terminal_type(int fd);
void save_modes(int fd);
// The byte of the terminal's suspend key (Ctrl-Z) as the saved modes have
// it; -1 where it has none.
int suspend_key();
// With curses set up on fd: what a fatal signal writes and the modes it puts
// back, made ready; the signal handlers installed.
void arm_emergency(int fd, const std::string& style_reset);
// The terminal given back at the end (the backend already inactive).
void give_back(const std::string& style_reset);

}  // namespace curses_tty
}  // namespace t6
