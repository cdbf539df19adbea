#include "design/main_flow.h"

namespace t6 {

RunEnd run_generator() { return {}; }

}  // namespace t6
