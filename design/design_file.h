#pragma once
#include <string>

#include "design/model.h"

namespace t6 {

// NAME.var, then rcd.inc.
void save_design(const Design& d);
// NAME.var alone, named after `program_name`: the design kept before the
// program files are written, so that a failure there does not lose it.
void save_design_file(const Design& d, const std::string& program_name);
// NAME.var into the model, then NAME.rcd.
void load_design(Design& d);
// Parse the design file text into the model (no files touched). A number
// line that does not read is runtime error 106 "at reading NAME.var line
// L"; a file the dialogues could not have written ends the run with
// exit_refused and "NAME.var line L: what is wrong". Either way the model
// is left as it was.
void parse_design(Design& d, const std::string& text, const std::string& file_name);
// The design file text, lines with CR LF.
std::string design_file_text(const Design& d);

}  // namespace t6
