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

// The lengths of the string types every generated program declares, in the
// order they are declared.
inline constexpr int string_type_lengths[] = {80, 75, 65, 60, 50, 40, 30, 25, 20, 15, 12, 10, 6, 5, 4, 3, 2, 1};

// "   String80  = String[80];": the type name left-justified in 10 columns.
std::string string_type_line(int n);

}  // namespace t6
