// A field's value as text and back: what export writes and import reads.
#pragma once
#include <string>
#include <string_view>

#include "exchange/layout.h"

namespace t6 {

// Appends the field's value in `rec`: String and char fields as UTF-8 text
// (a String as far as its length byte says; a char of code 0 as nothing),
// Integer in decimal, real with the fewest digits that read back the same
// (with `decimal_point` between its whole part and its decimals).
void append_value(std::string& out, const char* rec, const FieldLayout& f, char decimal_point = '.');

// The real in plain decimal (no exponent), shortest that reads back the same.
void append_real(std::string& out, double v, char decimal_point = '.');

// Stores the text into the field of `rec` (String bytes past the length
// are left as they are: zeros in a fresh record). "" when it fits, else
// what is wrong with it, to follow the value in a message. With
// `decimal_comma`, a real may use "," for its decimal point.
std::string store_value(char* rec, const FieldLayout& f, std::string_view text, bool decimal_comma);

}  // namespace t6
