/*
 * Reads a file in binary, so that tests compare its bytes exactly as they are.
 */
#include "tests/test_support.h"

#include <fstream>
#include <sstream>

namespace t6::test {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace t6::test
