#include "tests/test_support.h"

#include <fstream>
#include <random>
#include <sstream>

namespace t6::test {

ScratchDir::ScratchDir() {
    old_dir = std::filesystem::current_path();
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("t6test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(old_dir, ec);
    std::filesystem::remove_all(dir, ec);
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace t6::test
