// String helpers of the whole program: limits, letter case, numbers as text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace t6 {

// Keep the first `max` characters.
void assign_limited(std::string& target, std::string_view value, std::size_t max);
std::string upper_copy(std::string_view text);  // a-z to A-Z only, cut to 80
// `value` in decimal with blanks before it to fill `width` characters.
std::string right_aligned(long value, int width);
// Equal when a-z and A-Z are taken as the same letters.
bool same_ignoring_case(std::string_view a, std::string_view b);
// The number rule of get_number and of the design file: blanks, an optional
// sign, then decimal digits or "$" and hexadecimal digits, nothing after;
// only the low 16 bits are kept. On failure n is 0.
bool convert_number(std::string_view text, int16_t& n);
// The same, and whether the number as written fits 16 bits (-32768 to
// 32767, or $0 to $FFFF).
bool convert_number(std::string_view text, int16_t& n, bool& in_range);

}  // namespace t6
