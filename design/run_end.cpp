/*
 * Formats the report text and throws it as a RunEnd.
 */
#include "design/run_end.h"

namespace t6 {

void runtime_error(int code, std::string_view place) {
    throw RunEnd{code, "Runtime error " + std::to_string(code) + " at " + std::string(place) + "."};
}

}  // namespace t6
