/*
 * Turns code page 437 bytes into UTF-8 and back. On the way out each byte indexes a table of
 * ready-made sequences, built once. On the way in the text is decoded one sequence at a time:
 * ASCII bytes are copied as they are, and a higher code point goes through the code page lookup,
 * where a negative result means that no byte stands for it.
 */
#include "exchange/cp437.h"

#include <array>
#include <cstdint>

#include "console/cp437.h"

namespace t6 {
namespace {

struct Utf8 {
    char bytes[4];
    uint8_t size;
};

// Has no four-byte form, so c must be below 0x10000. U+00E9 takes the second branch: 0xC0 | 3 is
// C3 and 0x80 | 0x29 is A9.
void encode(char32_t c, Utf8& u) {
    if (c < 0x80) {
        u = {{static_cast<char>(c)}, 1};
    } else if (c < 0x800) {
        u = {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}, 2};
    } else {
        u = {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))},
             3};
    }
}

const std::array<Utf8, 256>& utf8_table() {
    static const std::array<Utf8, 256> table = [] {
        std::array<Utf8, 256> t{};
        for (int i = 1; i < 256; ++i) encode(cp437_unicode[i], t[i]);
        encode(0, t[0]);  // the screen shows 0 blank; the data keeps it
        return t;
    }();
    return table;
}

int byte_of(char32_t c) { return c < 0x80 ? static_cast<int>(c) : cp437_from_unicode(c); }

// One UTF-8 sequence at s[i]; 0 when it is not well formed.
std::size_t decode(std::string_view s, std::size_t i, char32_t& c) {
    // Does not check the index: the caller makes sure that i is inside s, and the length test
    // below covers the rest.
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
        // Each following byte adds six bits: E2 96 88 gives 2, then 0x96, then 0x2588.
        c = (c << 6) | (b(k) & 0x3F);
    }
    // A value below min was written with more bytes than it needs: C0 80 decodes to 0, is below
    // 0x80 and is refused.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

void append_utf8(std::string& out, std::string_view cp437) {
    const auto& t = utf8_table();
    for (char ch : cp437) {
        // A plain char may be signed, and bytes from 0x80 up would then index before the table.
        const Utf8& u = t[static_cast<uint8_t>(ch)];
        out.append(u.bytes, u.size);
    }
}

TextCheck cp437_of(std::string_view utf8, std::string& out, std::string& bad) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        if (lead < 0x80) {  // the common case
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        char32_t c;
        const std::size_t n = decode(utf8, i, c);
        if (n == 0) {
            // With n at 0 the length of the bad sequence is unknown, so just its first byte is
            // reported.
            bad = utf8.substr(i, 1);
            return TextCheck::not_utf8;
        }
        const int b = byte_of(c);
        if (b < 0) {
            bad = utf8.substr(i, n);
            return TextCheck::not_cp437;
        }
        out += static_cast<char>(b);
        i += n;
    }
    return TextCheck::ok;
}

}  // namespace t6
