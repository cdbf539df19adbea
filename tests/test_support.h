// Shared test fixtures: a scratch directory per test and the scripted console.
#pragma once
#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/scripted_terminal.h"

namespace t6::test {

// Makes and enters a fresh directory; leaves and removes it at the end.
struct ScratchDir {
    std::filesystem::path old_dir;
    std::filesystem::path dir;
    ScratchDir();
    ~ScratchDir();
};

// Bytes of a file, or "<missing>".
std::string slurp(const std::filesystem::path& p);

// Row r (1-based) of the screen as text, cut to its last non-blank.
std::string screen_row(int r);
// Text of cells [col, col+len) on row r (1-based).
std::string screen_text(int col, int row, int len);
int screen_attr(int col, int row);

}  // namespace t6::test
