/*
 * Basic string and number conversions on which the name checks and the number input rest. Letter
 * case is handled for ASCII only, so results do not depend on the locale. The functions keep no
 * state.
 */
#include "design/strings.h"

#include <algorithm>

namespace t6 {

void assign_limited(std::string& target, std::string_view value, std::size_t max) {
    target.assign(value.substr(0, max));
}

std::string upper_copy(std::string_view text) {
    // Texts that differ only after character 80 come out equal.
    std::string s(text.substr(0, 80));
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string right_aligned(long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

bool convert_number(std::string_view text, int16_t& n) {
    bool in_range = true;
    return convert_number(text, n, in_range);
}

// in_range is set only on success; on failure it keeps the caller's value.
bool convert_number(std::string_view text, int16_t& n, bool& in_range) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Nothing left after blanks, sign and "$": an empty text, "-" or "$" is no number.
    if (i == text.size()) {
        n = 0;
        return false;
    }
    uint32_t value = 0;  // 32-bit arithmetic; the low 16 bits are kept
    uint64_t exact = 0;  // saturated: whether the number fits 16 bits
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
        // The cap keeps a long row of digits from wrapping round to a small number that seems to
        // fit.
        exact = std::min<uint64_t>(exact * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit), 1u << 20);
    }
    // Hexadecimal gives the 16 bits as they stand ($FFFF is -1).
    in_range = base == 16 ? exact <= 0xFFFFu : exact <= (negative ? 32768u : 32767u);
    // Negated before the cut to 16 bits: "-32768" gives 0xFFFF8000, whose low half is -32768.
    // "70000" is kept as 4464, with in_range false.
    if (negative) value = 0u - value;
    n = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
    return true;
}

}  // namespace t6
