// Field definition, screen design and the questions before writing.
#pragma once
#include <string>
#include <string_view>

#include "design/model.h"

namespace t6 {

// ---- Variable definition, type menu, decimal places ----
// `typed_name` holds the name line as it was typed last (the field
// editor's Insert starts from it).
void variable_definition(Design& d, std::string& typed_name);
void variable_definition(Design& d);
// Leaves its two windows open; the caller closes both.
void type_menu(int16_t& type_number);
void decimal_places(Design& d);
// One line of the type menu: t in 2 columns, three blanks, the suffix.
std::string type_menu_line(int t);
// The field becomes "NAME : Type;" of type number t (cut to 40) with that
// type's length.
void declare_field(Field& f, std::string_view name, int t);
// The numeric field test: a field of kind Integer or real among 1..N.
bool numeric_field_test(const Design& d);

// ---- Sort key selection (n >= 2) ----
void sort_key_selection(Design& d, int n);

// ---- Cursor placement and prompt entry ----
struct Placement {
    int16_t col = 40;
    int16_t row = 12;
};
void cursor_placement(const Design& d, int16_t& col, int16_t& row);
void layout_display(const Design& d, int n);  // n: next field number
struct PlacementTexts {
    std::string_view first_lead, first_tail;    // "Move cursor to location for ", " and press ENTER"
    std::string_view second_lead, second_tail;  // "Now move cursor to location for ", " input and press ENTER"
};
// The instruction variants of the field editor's Add (and Insert) and Change.
extern const PlacementTexts add_placement_texts;
extern const PlacementTexts change_placement_texts;
void field_placement(Design& d, int i, std::string_view label, const PlacementTexts& texts,
                     int16_t& col, int16_t& row);
void clear_message_rows();
void erase_cell(int col, int row);
void clamp_position(int16_t& col, int16_t& row);
void move_cursor(int col, int row);
std::string repeat_char(int n, char c);

// ---- Before the programs are written ----
// The title, the places of a new design's prompts and input areas, the
// formulas.
void capture_layout(Design& d);
// The places appended to a formula typed without its own width; false,
// the text unchanged, when they do not fit in a formula.
bool complete_formula(const Design& d, std::string& text);
// The questions before the sort program of a loaded design is written
// again and before a conversion program is written.
bool sort_rewrite_question();
bool conversion_question();

// ---- Field editor menu ----
void field_editor_menu(Design& d);
// The menu's commands, each one dialogue that returns to the menu; the
// name line typed last goes from one to the next in `typed_name`.
void field_editor_add(Design& d, std::string& typed_name);
void field_editor_delete(Design& d);
void field_editor_change(Design& d, std::string& typed_name);
void field_editor_insert(Design& d, std::string& typed_name);
// The same, each on a name line of its own.
void field_editor_add(Design& d);
void field_editor_change(Design& d);
void field_editor_insert(Design& d);

}  // namespace t6
