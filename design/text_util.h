// Small text helpers shared by the writers of the generated programs.
#pragma once
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

#include "design/files.h"

namespace t6 {

// Every ' doubled, for text placed inside a Pascal string literal.
std::string quote_doubled(std::string_view text);

// A value for the hole $name$ of a block: text, or a number in decimal.
struct Hole {
    std::string_view name;
    std::string value;
    Hole(std::string_view name, std::string_view value) : name(name), value(value) {}
    template <std::integral N>
        requires(!std::same_as<N, char> && !std::same_as<N, bool>)  // not numbers here
    Hole(std::string_view name, N value) : name(name), value(std::to_string(value)) {}
};

// Writes a block of fixed lines, one out.line() per line. The line end
// right after the opening of a raw string literal is skipped, and so is the
// line end of the last line, so
//     block(out, R"(
// begin
//    x := $name$;
// end;
// )", {{"name", field}});
// writes exactly the three lines. Empty lines inside the block, also one
// standing right before the closing delimiter, are written as empty lines.
//
// A hole is $ and a lower-case letter, then lower-case letters, digits or
// _, then $; it takes its value as it stands (a $ in the value is text).
// Any other $ is text, so compiler directives such as {$I-} need no escape
// (a hex number would be written $FF, not $ff).
// A hole without a value, a value without a hole, two values of one name
// and a hole left open are faults of the writer: std::logic_error.
void block(TextOut& out, std::string_view text, std::initializer_list<Hole> holes = {});

// The same rules for a piece of a line, returned filled.
std::string filled(std::string_view text, std::initializer_list<Hole> holes);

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
