// User data as a message shows it: cut to a readable length, control
// characters and bytes that are not UTF-8 written as escapes, so a value
// or a folder name can neither flood the terminal nor send it commands.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace t6 {

constexpr std::size_t shown_at_most = 60;  // characters

// The text with C0 and C1 controls and DEL as \x1b or \u009b, bytes that
// are not UTF-8 as \xff; longer than `at_most` characters, its start and
// "...".
std::string shown(std::string_view text, std::size_t at_most = shown_at_most);

// The length of the well-formed UTF-8 sequence at text[i] (i < size) and
// its code point; 0 when there is none there.
std::size_t utf8_sequence(std::string_view text, std::size_t i, char32_t& c);

}  // namespace t6
