// Cursor placement over the layout picture, the layout display, field
// placement and the small text and screen routines around them.
#include <algorithm>

#include "console/console.h"
#include "design/design_check.h"
#include "dialogs/dialogs.h"

namespace t6 {

namespace {

// Draws the entry screen picture and lets the user place prompts and input areas on it with the
// arrow keys. field_placement runs the key loop of cursor_placement for the prompt, then for the
// input area; col and row go by reference, so each placement starts where the last one ended. Draw
// the picture with layout_display first, since cursor_placement itself redraws only the title and
// the rules. Rows are stored in the design one less than on the screen.
constexpr char rule_char = static_cast<char>(196);
constexpr int rule_attr = 9;
constexpr int readout_attr = 15;

void draw_title_and_rules(const Design& d) {
    const std::string rule = repeat_char(77, rule_char);
    move_cursor(title_col(d), 1);
    put(d.title);
    fwrite(1, 3, rule_attr, rule);
    fwrite(1, 23, rule_attr, rule);
}

// int16_t arithmetic is done in int; this makes the narrowing back explicit.
int16_t wrapped(int value) { return static_cast<int16_t>(value); }

}  // namespace

const PlacementTexts add_placement_texts = {
    "Move cursor to location for ", " and press ENTER",
    "Now move cursor to location for ", " input and press ENTER"};
const PlacementTexts change_placement_texts = {
    "Move cursor to new location for ", " and press ENTER",
    "Now move cursor to new location for ", " input and press ENTER"};

// goto_xy already ignores a place outside the window.
void move_cursor(int col, int row) { goto_xy(col, row); }

// Writing the blank moves the cursor on, so a caller that goes on from this cell must place the
// cursor again.
void erase_cell(int col, int row) {
    move_cursor(col, row);
    put(" ");
}

// Keeps columns in 2 to 79 and rows in 5 to 23: a step left from column 2 gives 1 and comes back
// as 2.
void clamp_position(int16_t& col, int16_t& row) {
    if (col < 2) col = 2;
    if (col > 79) col = 79;
    if (row < 5) row = 5;
    if (row > 23) row = 23;
}

// The test for zero and less comes before the cast, which would turn a negative n into a huge
// length.
std::string repeat_char(int n, char c) {
    if (n <= 0) return {};
    return std::string(static_cast<std::size_t>(n > 80 ? 80 : n), c);
}

// Row 3 goes first so that the cursor ends at the start of row 2, where callers put their next
// message without moving.
void clear_message_rows() {
    move_cursor(1, 3);
    clear_eol();
    move_cursor(1, 2);
    clear_eol();
}

void cursor_placement(const Design& d, int16_t& col, int16_t& row) {
    draw_title_and_rules(d);
    move_cursor(col, row);
    int k;
    do {
        setcurs(7);
        k = read_pointing_key();
        if (k == key::up || k == key::down || k == key::left || k == key::right) {
            // Blanks the screen only; the design is const here, and a later layout_display brings
            // back what the cursor passed over.
            erase_cell(col, row);
            if (k == key::up) row = wrapped(row - 1);
            if (k == key::down) row = wrapped(row + 1);
            if (k == key::right) col = wrapped(col + 1);
            if (k == key::left) col = wrapped(col - 1);
            clamp_position(col, row);
            move_cursor(col, row);
        }
        fwrite(0, 0, readout_attr, right_aligned(col, 3));
        fwrite(5, 0, readout_attr, right_aligned(row, 3));
    } while (k != key::enter);
    move_cursor(1, 3);
    put("Type in the prompt:");
    // field_placement opens its edit line at where_x and where_y, so the cursor must be back on
    // the chosen place.
    move_cursor(col, row);
}

void layout_display(const Design& d, int n) {
    clear_screen();
    draw_title_and_rules(d);
    // Every formula is drawn, also those numbered above the last field.
    const int fields = std::min(n - 1, max_fields);
    const int formulas = std::min<int>(d.formula_count, max_formulas);
    for (int i = 1; i <= std::max(fields, formulas); ++i) {
        if (i <= fields) {
            const Field& f = d.fields[i];
            // A stored row of 11 is drawn on row 12.
            move_cursor(prompt_start(f), f.prompt_row + 1);
            put(f.prompt);
        }
        if (i <= formulas) {
            const Formula& k = d.formulas[i];
            move_cursor(k.col, k.row + 1);
            put(k.text);
        }
    }
}

void field_placement(Design& d, int i, std::string_view label, const PlacementTexts& texts,
                     int16_t& col, int16_t& row) {
    Field& f = d.fields[i];
    clear_message_rows();
    put(texts.first_lead);
    put(label);
    put(texts.first_tail);
    // A place where the prompt or the input area would run past the entry
    // screen's last column is refused with the tone; the cursor stays
    // there for another try, and the prompt is kept.
    for (;;) {
        cursor_placement(d, col, row);
        edit_line(f.prompt, 40, where_x(), where_y());
        // The column just after the prompt: 4 characters from column 10 end at 14. prompt_fits
        // sees only the field, so this is set before the test.
        f.prompt_end_col = wrapped(col + static_cast<int>(f.prompt.size()));
        if (prompt_fits(f)) break;
        move_cursor(col, row);
        put(repeat_char(static_cast<int>(f.prompt.size()), ' '));
        beep();
    }
    // The search for the input area starts right behind the prompt.
    col = f.prompt_end_col;
    f.prompt_row = wrapped(row - 1);
    clear_message_rows();
    put(texts.second_lead);
    put(label);
    put(texts.second_tail);
    for (;;) {
        cursor_placement(d, col, row);
        f.input_col = col;
        if (input_area_fits(d, f)) break;
        beep();
    }
    f.input_row = wrapped(row - 1);
}

}  // namespace t6
