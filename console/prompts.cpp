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

bool convert_number(std::string_view text, int16_t& n) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == text.size()) {
        n = 0;
        return false;
    }
    uint32_t value = 0;  // 32-bit arithmetic; the low 16 bits are kept
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) {
            n = 0;
            return false;
        }
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    if (negative) value = 0u - value;
    n = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
    return true;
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
