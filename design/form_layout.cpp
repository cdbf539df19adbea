#include "design/form_layout.h"

#include <algorithm>
#include <vector>

#include "design/design_check.h"

namespace t6 {
namespace {

// The placement area's rows; its columns as far as the generated program's
// frame (it shows placement column c at screen column c + 1, and its frame
// stands at column 79).
constexpr int top = 5, bottom = 23, rows_available = bottom - top + 1;
constexpr int left = 2, right = entry_last_col, usable = right - left + 1;
constexpr int column_gap = 3;
constexpr int most_columns = 4;
// One column keeps a blank column from the rule's start.
constexpr int single_x = left + 1, single_width = right - single_x + 1;

struct Item {
    int field;
    int prompt;  // characters
    int width;   // of the input area
};

// 1 when the item stands on one row with its prompt aligned at `align`
// characters in a column `width` wide, else 2 (input area below); 3 for an
// area wider than the program's window, whose end the program shows on the
// row after it.
int height(const Item& it, int align, int width) {
    if (it.width > usable + 1) return 3;
    return it.prompt <= align && align + 1 + it.width <= width ? 1 : 2;
}

// Items top to bottom, column after column, each column at most `rows`
// high: the column of each, or empty when `columns` do not hold them.
std::vector<int> fill(const std::vector<Item>& items, const std::vector<int>& heights, int rows, int columns) {
    std::vector<int> column_of;
    int column = 0, used = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (heights[i] > rows) return {};
        if (used + heights[i] > rows) {
            ++column;
            used = 0;
        }
        if (column >= columns) return {};
        column_of.push_back(column);
        used += heights[i];
    }
    return column_of;
}

struct Block {
    int align = 0;
    int rows = 0;  // 0 for no items
    std::vector<int> heights, column_of;
};

// The alignment that takes the fewest rows (the widest of those), and the
// rows: rows_available + 1 when nothing fits.
Block best_block(const std::vector<Item>& items, int columns, int width) {
    Block best;
    best.rows = items.empty() ? 0 : rows_available + 1;
    std::vector<int> aligns{0};
    for (const Item& it : items) aligns.push_back(it.prompt);
    std::sort(aligns.begin(), aligns.end());
    for (int align : aligns) {
        std::vector<int> heights;
        for (const Item& it : items) heights.push_back(height(it, align, width));
        for (int rows = 1; rows < best.rows || (rows == best.rows && align > best.align); ++rows) {
            std::vector<int> column_of = fill(items, heights, rows, columns);
            if (column_of.empty()) continue;
            best = {align, rows, heights, column_of};
            break;
        }
    }
    return best;
}

// Where an input area below its prompt starts: under the aligned input
// areas where it fits, within its column, inside the frame; an area wider
// than the frame's inside starts at column 1.
int input_below(int aligned, int x, int width, int area) {
    if (area > usable) return 1;
    return std::max(left, std::min({aligned, x + width - area, right + 1 - area}));
}

struct Geometry {
    int columns, width;
    int x(int column) const { return columns == 1 ? single_x : left + column * (width + column_gap); }
};

void place_block(Design& d, const std::vector<Item>& items, const Block& b, const Geometry& g, int first_row,
                 int spacing, int prompt_most) {
    std::vector<int> widest(g.columns, 0);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (b.heights[i] == 1) widest[b.column_of[i]] = std::max(widest[b.column_of[i]], items[i].prompt);
    int row = first_row, column = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (b.column_of[i] != column) {
            column = b.column_of[i];
            row = first_row;
        }
        Field& f = d.fields[items[i].field];
        const int x = g.x(column), aligned = x + widest[column] + 1;
        const int most = std::min(g.width, prompt_most);
        if (static_cast<int>(f.prompt.size()) > most) f.prompt.resize(most);
        f.prompt_end_col = static_cast<int16_t>(x + f.prompt.size());
        f.prompt_row = static_cast<int16_t>(row - 1);
        if (b.heights[i] == 1) {
            f.input_col = static_cast<int16_t>(aligned);
            f.input_row = static_cast<int16_t>(row - 1);
        } else {
            f.input_col = static_cast<int16_t>(input_below(aligned, x, g.width, items[i].width));
            f.input_row = static_cast<int16_t>(row);
        }
        row += b.heights[i] + spacing;
    }
}

}  // namespace

namespace {

// The layout with every prompt cut to `prompt_most` characters; the rows
// it needs when it fails.
int try_layout(Design& d, int prompt_most) {
    std::vector<Item> all;
    for (int i = 1; i <= fields_in(d); ++i) {
        const int prompt = std::min(static_cast<int>(d.fields[i].prompt.size()), prompt_most);
        all.push_back({i, prompt, input_area_width(d, d.fields[i])});
    }
    int fewest_rows = rows_available + 1;
    for (int columns = 1; columns <= most_columns; ++columns) {
        const Geometry g{columns, columns == 1 ? single_width : (usable - column_gap * (columns - 1)) / columns};
        // Areas wider than a column go below the columns, a row each.
        std::vector<Item> in_columns, wide;
        for (const Item& it : all) (columns > 1 && it.width > g.width ? wide : in_columns).push_back(it);
        const Block block = best_block(in_columns, columns, g.width);
        const Block below = best_block(wide, 1, single_width);
        const int rows = block.rows + below.rows;
        fewest_rows = std::min(fewest_rows, rows);
        if (rows > rows_available) continue;
        const int gap = block.rows > 0 && below.rows > 0 && rows < rows_available ? 1 : 0;
        const int first_row = top + (rows + gap < rows_available ? 1 : 0);
        // A short form is spread over every other row.
        int spaced_rows = 0;
        for (int h : block.heights) spaced_rows += h + 1;
        if (columns == 1 && spaced_rows - 1 <= rows_available - 1) {
            place_block(d, in_columns, block, g, top + 1, 1, prompt_most);
            return 0;
        }
        place_block(d, in_columns, block, g, first_row, 0, prompt_most);
        place_block(d, wide, below, Geometry{1, single_width}, first_row + block.rows + gap, 0, prompt_most);
        return 0;
    }
    return fewest_rows;
}

}  // namespace

std::string lay_out_form(Design& d) {
    // The prompts as written where they fit; else cut as little as it takes.
    constexpr int shortest_cut = 6;
    int longest = 0;
    for (int i = 1; i <= fields_in(d); ++i) longest = std::max(longest, static_cast<int>(d.fields[i].prompt.size()));
    const int rows = try_layout(d, longest);
    if (rows == 0) return {};
    for (int most = longest - 1; most >= shortest_cut; --most)
        if (try_layout(d, most) == 0) return {};
    return "the " + std::to_string(fields_in(d)) + " fields do not fit on the screen: they need " +
           std::to_string(rows) + " rows of the " + std::to_string(rows_available) + " there are";
}

}  // namespace t6
