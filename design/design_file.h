#pragma once
#include <string>

#include "design/model.h"

namespace t6 {

// NAME.var, then rcd.inc.
void save_design(const Design& d);
// NAME.var into the model, then NAME.rcd.
void load_design(Design& d);
// Parse the design file text into the model (no files touched); runtime
// error 106 naming `file_name` on a bad number line or counts out of range.
void parse_design(Design& d, const std::string& text, const std::string& file_name);
// The design file text, lines with CR LF.
std::string design_file_text(const Design& d);

}  // namespace t6
