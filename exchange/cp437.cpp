/*
 * Converts text between one-byte codes and UTF-8. Going out, append_utf8 looks each byte up in a
 * table built on first use; coming in, cp437_of decodes one sequence at a time and stops at the
 * first it cannot turn into a byte.
 */
#include "exchange/cp437.h"

#include <array>
#include <cstdint>

#include "design/cp437.h"
#include "design/shown.h"

namespace t6 {
namespace {

struct Utf8 {
    char bytes[4];
    uint8_t size;
};

void encode(char32_t c, Utf8& u) {
    if (c < 0x80) {
        u = {{static_cast<char>(c)}, 1};
    } else if (c < 0x800) {
        u = {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}, 2};
    } else {
        // Three bytes are the longest form built, so c must stay below 0x10000. U+2592 gives E2 96
        // 92.
        u = {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))},
             3};
    }
}

const std::array<Utf8, 256>& utf8_table() {
    static const std::array<Utf8, 256> table = [] {
        std::array<Utf8, 256> t{};
        // Control characters travel as themselves (a line break in a value
        // stays one); the screen shows them as symbols, the data keeps them.
        for (int i = 0; i < 256; ++i) encode(i < 0x20 || i == 0x7F ? i : cp437_unicode[i], t[i]);
        return t;
    }();
    return table;
}

int byte_of(char32_t c) { return c < 0x80 ? static_cast<int>(c) : cp437_from_unicode(c); }

}  // namespace

void append_utf8(std::string& out, std::string_view cp437) {
    const auto& t = utf8_table();
    for (char ch : cp437) {
        // Where char is signed, a byte such as 0xB2 is negative and would index before the table
        // without the cast.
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
        const std::size_t n = utf8_sequence(utf8, i, c);
        if (n == 0) {
            // A broken sequence has no length to go by, so one byte is reported; `out` keeps what
            // was converted before it.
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
