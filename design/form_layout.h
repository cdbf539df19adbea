// The screen of a design laid out without the cursor: prompts and input
// areas in aligned columns on the placement area, as a person would place
// them, for a design made from a table rather than in the dialogue.
#pragma once
#include <string>

#include "design/model.h"

namespace t6 {

// Sets every field's prompt and input positions (the prompts as they are,
// or cut as little as it takes when the fields fit no other way, or where
// a column is narrower). One column, one field to a row (spread
// out when few); two or more columns when one does not hold them; an input
// area too wide to stand beside its prompt goes on the row below it, and
// in a layout of columns such fields take whole rows under the columns.
// Everything stays within the placement area and inside the generated
// program's frame (columns 2 to 77 here, which the program shows one to
// the right), but for an input area of 80 characters, which can only start
// at column 1. Returns why the fields do not fit on the screen, or "".
std::string lay_out_form(Design& d);

}  // namespace t6
