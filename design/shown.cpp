/*
 * Makes text fit for a message by walking it one UTF-8 sequence at a time. shown asks
 * utf8_sequence for the next sequence and copies it, or writes an escape for a control character
 * or a stray byte.
 */
#include "design/shown.h"

#include <cstdint>

namespace t6 {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

void append_escape(std::string& out, const char* prefix, unsigned code, int digits) {
    out += prefix;
    // Highest hex digit first: 0x9b with 4 digits uses shifts 12, 8, 4, 0 and gives 009b.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex_digits[(code >> shift) & 0xF];
}

}  // namespace

std::size_t utf8_sequence(std::string_view s, std::size_t i, char32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<uint8_t>(s[i + k]); };
    const uint8_t lead = b(0);
    std::size_t n;
    char32_t min;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        n = 2, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, c = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(k) & 0x3F);
    }
    // Refuses overlong forms (C0 80 would decode to 0, below the minimum 0x80), surrogates and
    // values past U+10FFFF. c has been written by then, so it means nothing when 0 is returned.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

std::string shown(std::string_view text, std::size_t at_most) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        // Tested only while text remains, so exactly at_most characters get no "...". An escape
        // counts as one character.
        if (characters == at_most) {
            out += "...";
            break;
        }
        char32_t c;
        const std::size_t n = utf8_sequence(text, i, c);
        if (n == 0) {
            append_escape(out, "\\x", static_cast<uint8_t>(text[i]), 2);
            // Skip just this byte, as a valid sequence may start at the next.
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F) append_escape(out, "\\x", c, 2);
        else if (c >= 0x80 && c < 0xA0) append_escape(out, "\\u", c, 4);
        else out.append(text, i, n);
        i += n;
    }
    return out;
}

}  // namespace t6
