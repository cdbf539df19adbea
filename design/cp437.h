// The PC character set as Unicode, for showing cells on a modern terminal.
#pragma once
#include <array>
#include <cstdint>

namespace t6 {

// Code page 437 with the graphic forms of the control codes; 0 shows blank.
extern const std::array<char32_t, 256> cp437_unicode;

// The code page 437 byte that shows as `c`, or -1 when there is none.
int cp437_from_unicode(char32_t c);

}  // namespace t6
