// Keys from the attached terminal, and the tone.
#include "console/console.h"
#include "design/run_end.h"

namespace t6 {

namespace {
constexpr std::string_view terminated_by_user = "Program terminated by user";
}  // namespace

int read_key() {
    present_screen();
    const int b = console().terminal ? console().terminal->read_byte() : -1;
    // The terminal went away: end at once, nothing saved.
    if (b < 0) throw RunEnd{1, ""};
    return b;
}

bool key_pressed() { return console().terminal && console().terminal->byte_waiting(); }

// What the tone refuses or announces is on the screen while it sounds.
void sound_tone() {
    if (!console().terminal) return;
    present_screen();
    console().terminal->tone();
}

PcKey read_pc_key() {
    const int k = read_key();
    if (k != key::extended_prefix || !key_pressed()) return {k, false};
    return {read_key(), true};
}

int read_plain_key() { return key_code(read_pc_key()); }

int read_pointing_key() {
    const int k = read_plain_key();
    if (k == key::backspace && console().terminal && console().terminal->left_sends_backspace()) return key::left;
    return k;
}

int get_key() {
    const int k = read_plain_key();
    if (k == key::ctrl_c) halt_with_message(terminated_by_user);
    return k;
}

void halt_with_message(std::string_view message) {
    message = message.substr(0, 255);
    set_window(1, 1, screen_cols, screen_rows);
    text_color(7);
    text_background(0);
    goto_xy(1, screen_rows);
    put(message);
    clear_eol();
    present_screen();
    throw RunEnd{0, std::string(message)};
}

std::string read_input_line() {
    constexpr std::size_t longest = 20;
    std::string text;
    for (;;) {
        const PcKey pressed = read_pc_key();
        if (pressed.extended) continue;  // an extended key means nothing here
        const int k = pressed.code;
        if (k == key::ctrl_c) halt_with_message(terminated_by_user);
        if (k == key::enter) break;
        if (k == key::backspace) {
            if (!text.empty()) {
                text.pop_back();
                put("\b \b");
            }
            continue;
        }
        if (is_control_char(k) || text.size() >= longest) continue;
        text += static_cast<char>(k);
        put_char(static_cast<char>(k));
    }
    put_line();
    return text;
}

}  // namespace t6
