// A field name made from a column heading of someone else's table: what the
// variable definition would take, kept as close to the heading as it can.
#pragma once
#include <string>
#include <string_view>

#include "design/model.h"

namespace t6 {

// The name for a new field N + 1 of `d` whose heading is `heading` (UTF-8,
// as written) and which stands in column `column` (1-based): letters,
// digits and _ stay, every other character becomes _, a leading digit gets
// "F" in front, at most 20 characters; a name the dialogue would refuse
// (a reserved word, another field's name in any letter case, a name beside
// which the report's criteria could not be declared) gets "_" or "_2",
// "_3"... at its end. An empty heading gives "column" and the number.
std::string field_name_from_heading(const Design& d, std::string_view heading, int column);

}  // namespace t6
