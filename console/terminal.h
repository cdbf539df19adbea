// The seam between the console and the machine: a real terminal or a
// scripted one for tests. The console owns the cell buffer; a backend only
// shows it and delivers keys.
#pragma once
#include <array>
#include <cstdint>

#include "console/keys.h"

namespace t6 {

constexpr int screen_cols = 80;
constexpr int screen_rows = 25;

struct Cell {
    uint8_t ch = ' ';    // code page 437
    uint8_t attr = 7;    // background * 16 + foreground
    bool operator==(const Cell&) const = default;
};

using ScreenCells = std::array<Cell, screen_cols * screen_rows>;

struct ScreenView {
    const ScreenCells& cells;
    int cursor_col;    // 0-based screen column
    int cursor_row;    // 0-based screen row
    int cursor_shape;  // 1 underline .. 7 full block
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // One byte of a PC key: a character, or 0 followed by a scan code.
    // Blocks; -1 when input has ended.
    virtual int read_byte() = 0;
    virtual bool byte_waiting() = 0;
    // Bring the terminal up to date with the cells (only what changed).
    virtual void present(const ScreenView& view) = 0;
    virtual void tone() = 0;
    // The terminal's Left key sends ^H, the byte Backspace gives too (wy50,
    // adm5, tvi912...): a screen that edits no text takes it as Left.
    virtual bool left_sends_backspace() const { return false; }
};

}  // namespace t6
