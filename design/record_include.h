#pragma once
#include <string>
#include <vector>

#include "design/model.h"

namespace t6 {

// NAME.rcd from the current declarations.
void write_program_record_include(const Design& d);
// rcd.inc from the current declarations.
void write_rcd_inc(const Design& d);
// The text of either file, lines without their CR LF.
std::vector<std::string> record_include_lines(const Design& d);

}  // namespace t6
