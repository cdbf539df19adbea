// The text console: an 80x25 cell screen with a Crt-like current text
// window, the direct screen routines, the window stack, the line editor and
// the keyboard prompts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/terminal.h"
#include "design/strings.h"

namespace t6 {

struct TextWindow {
    int left = 1, top = 1, right = 80, bottom = 25;  // 1-based screen coordinates
};

struct SavedLevel {
    ScreenCells cells;
    TextWindow bounds;
    int cursor_x = 1, cursor_y = 1;
};

struct ConsoleState {
    ScreenCells cells;
    TextWindow window;
    int cursor_x = 1, cursor_y = 1;  // relative to the window
    int fg = 7, bg = 0;
    int cursor_shape = 1;
    std::array<SavedLevel, 8> levels;  // 1..7 used
    int depth = 0;
    Terminal* terminal = nullptr;
};

// The one console of the run.
ConsoleState& console();
// Start afresh on this backend (cells blank, full window, colours 7 on 0).
void attach_terminal(Terminal& t);

// ---- Crt-like output over the current text window ----
void set_window(int x1, int y1, int x2, int y2);  // screen coordinates
void clear_screen();                              // the window, current colours
void clear_eol();
void goto_xy(int x, int y);                       // relative to the window
int where_x();
int where_y();
void text_color(int fg);
void text_background(int bg);
// Code page 437 bytes; wraps and scrolls. CR and LF move separately, BS
// steps back without erasing, BEL sounds the tone.
void put(std::string_view s);
void put_char(char c);
void put_line(std::string_view s = {});  // s then CR LF
void put_number(long value, int width = 0);  // right-aligned in width
int text_attr();                // background * 16 + foreground, as written

// What the terminal shows: the cells and the cursor on the screen.
ScreenView screen_view();
// Bring the terminal up to date now (read_key does it before each wait).
void present_screen();

// ---- Keyboard ----
// One PC key byte; flushes the screen first. When input has ended (the
// terminal went away) the run ends: throws RunEnd{1, ""}.
int read_key();
bool key_pressed();
// One whole key: a 0 with a byte behind it is an extended key; a lone 0 is
// the character 0.
PcKey read_pc_key();
void sound_tone();
// An ordinary input line: echoed, Backspace erases, Enter ends it and moves
// to the next line, Ctrl-C ends the run, at most 20 characters.
std::string read_input_line();

// ---- Direct screen writing and cursor shape ----
void fwrite(int col, int row, int attr, std::string_view s);  // 0-based
void setcurs(int n);  // 1 underline .. 7 block; others mean 6

// ---- Window stack ----
void Init_Windows();
void make_window(int x1, int y1, int x2, int y2, int f, int b);
void remove_window();
void draw_frame(int x1, int y1, int x2, int y2, int f, int b);

// ---- Line editor ----
// One key without echo as its key code (see console/keys.h).
int read_plain_key();
int get_key();  // read_plain_key, but Ctrl-C ends the run
// read_plain_key on a screen that edits no text: where the terminal's Left
// sends ^H, that byte is Left.
int read_pointing_key();
[[noreturn]] void halt_with_message(std::string_view message);
void EditLine(std::string& s, int maxlen, int x, int y, const CharSet& legal,
              const KeySet& term, int& tc);
// The generator's own call: LegalChars, Term, and the shared Tc.
void edit_line(std::string& s, int maxlen, int x, int y);
int& last_terminator();  // the generator's Tc

// ---- Keyboard prompts ----
void beep();
bool yes();
void get_number(int16_t& n, int col, int row);

}  // namespace t6
