// Which names the generated programs can take. Beside the reserved-word
// table of the model these refuse what would never compile: names that are
// not identifiers, reserved words of the compiler, fields that hide an
// identifier used under "with rec do", and program names that clash with an
// identifier of the generated program or the include files it pulls in.
#pragma once
#include <span>
#include <string_view>

namespace t6 {

bool is_pascal_identifier(std::string_view name);

// Every table is lower case; look-ups ignore letter case.
extern const std::span<const std::string_view> compiler_reserved_words;
extern const std::span<const std::string_view> record_scope_identifiers;
extern const std::span<const std::string_view> program_identifiers;

bool in_table(std::span<const std::string_view> table, std::string_view name);

}  // namespace t6
