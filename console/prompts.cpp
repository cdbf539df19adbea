// The tone, the yes/no answer and the number entry.
#include <cstdint>
#include <string>

#include "console/console.h"

namespace t6 {

void beep() { sound_tone(); }

bool yes() {
    for (;;) {
        const int k = read_key();
        if (k == 'Y' || k == 'y') return true;
        if (k == 'N' || k == 'n') return false;
        beep();
    }
}

void get_number(int16_t& n, int col, int row) {
    for (;;) {
        goto_xy(col, row);
        std::string text = std::to_string(n);
        edit_line(text, 5, where_x(), where_y());
        if (convert_number(text, n)) return;
        beep();
    }
}

}  // namespace t6
