// Terminal input bytes to PC key bytes: a character, or 0 and a scan code.
// Pure, so the terminal backend's key handling can be tested by tables.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace t6 {

struct DecodedKey {
    std::size_t consumed = 0;  // bytes used; 0 means wait for more to decide
    std::array<int, 2> bytes{};
    int count = 0;  // 0: the input meant no key (an unknown sequence)
};

// Decodes the first key of `input`. With `more_may_follow` a lone Esc or a
// cut sequence asks for more; without it (the Esc delay has passed) the
// bytes stand as they are, so an Esc alone is the Esc key.
DecodedKey decode_key(std::string_view input, bool more_may_follow);

// Every key of `input`, taken as complete.
std::vector<int> decode_all(std::string_view input);

}  // namespace t6
