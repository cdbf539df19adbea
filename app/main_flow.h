#pragma once
#include "design/run_end.h"

namespace t6 {

// The whole run on the attached console; the result says how it ended and
// what to show on the normal screen afterwards.
RunEnd run_generator();

}  // namespace t6
