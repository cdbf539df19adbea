#include "console/curses_terminal.h"
namespace t6 {
namespace { class Null final : public Terminal { public: int read_byte() override { return -1; } bool byte_waiting() override { return false; } void present(const ScreenView&) override {} void tone() override {} }; }
std::unique_ptr<Terminal> open_curses_terminal() { return std::make_unique<Null>(); }
void restore_terminal() {}
}
