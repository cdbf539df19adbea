// The sort program writer and the conversion program writer.
#pragma once
#include "design/model.h"

namespace t6 {

void write_sort_program(Design& d);
void write_conversion_program(Design& d);

}  // namespace t6
