/*
 * Turns 1-based screen columns and rows into an index of the console's cell array, which runs row
 * by row.
 */
#include "tests/test_support.h"

namespace t6::test {

std::string screen_text(int col, int row, int len) {
    std::string s;
    // Cells past the right edge are left out.
    for (int c = col; c < col + len && c <= screen_cols; ++c)
        s += static_cast<char>(console().cells[(row - 1) * screen_cols + (c - 1)].ch);
    return s;
}

std::string screen_row(int r) {
    std::string s = screen_text(1, r, screen_cols);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

int screen_attr(int col, int row) {
    return console().cells[(row - 1) * screen_cols + (col - 1)].attr;
}

}  // namespace t6::test
