#include "console/console.h"
namespace t6 {
ConsoleState& console() { static ConsoleState c; return c; }
void attach_terminal(Terminal& t) { console() = ConsoleState{}; console().terminal = &t; }
}
