// The writing of a complete design's programs, as the run shows it.
#pragma once
#include "design/model.h"

namespace t6 {

// NAME.rcd under the name as typed; then, the name now in upper case and
// the screen showing the title and "Creating NAME.PAS", NAME.pas; NAMEs.pas
// (for a loaded design after a yes); conv.pas for a loaded design after a
// yes.
void write_program_files(Design& d);

}  // namespace t6
