// Small text helpers shared by the sections of the program writer.
#pragma once
#include <string>
#include <string_view>

#include "design/files.h"

namespace t6 {

// Every ' doubled, for text placed inside a Pascal string literal.
std::string quote_doubled(std::string_view text);

// Writes a block of fixed lines, one out.line() per line. The line end
// right after the opening of a raw string literal is skipped, and so is the
// line end of the last line, so
//     block(out, R"(
// begin
//    x := 1;
// end;
// )");
// writes exactly the three lines. Empty lines inside the block, also one
// standing right before the closing delimiter, are written as empty lines.
void block(TextOut& out, std::string_view text);

// The separator line between procedures of the generated program.
inline constexpr std::string_view separator_line =
    "{ -------------------------------------------------------- }";

// `n` written in decimal.
std::string decimal(long n);

}  // namespace t6
