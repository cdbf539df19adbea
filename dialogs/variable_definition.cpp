// Variable definition: names and types of new fields, the type menu, the
// numeric field test and the decimal places question.
#include "console/console.h"
#include "design/design_check.h"
#include "dialogs/dialogs.h"

namespace t6 {

namespace {

// Defines new fields by dialogue. variable_definition takes a checked name and a type number,
// fills the slot at next_field, and only then advances that number. After the last field it asks
// for decimal places if the design has a numeric field, and for the sort key if there are at least
// two fields. type_menu leaves two windows open, which its caller removes.
void write_counters(int next_field) {
    put("Used = ");
    put_number(next_field, 3);
    put(". Avail = ");
    // The slot being named counts as used: of 50 slots, next_field 1 shows 1 used and 49
    // available.
    put_number(max_fields - next_field, 3);
    put(". Variable name = ");
}

// Asks for the name of the next field until check_identifier passes it.
void take_field_name(const Design& d, std::string& name) {
    for (;;) {
        put_line();
        if (d.next_field > 47) beep();  // the last three slots are announced
        write_counters(d.next_field);
        edit_line(name, name_max, where_x(), where_y());
        if (check_identifier(d, name)) return;
        beep();
        put_line();
        put_line("Bad or duplicate identifier.");
    }
}

}  // namespace

std::string type_menu_line(int t) {
    return right_aligned(t, 2) + "   " + std::string(type_table[t].suffix);
}

void type_menu(int16_t& type_number) {
    make_window(58, 1, 79, 24, 15, 1);
    for (int t = 1; t <= 20; ++t) fwrite(59, t, 30, type_menu_line(t));
    make_window(20, 2, 55, 7, 15, 4);
    text_color(15);
    do {
        put_line();
        put(" Which type for this variable? ");
        // The range test below keeps the number a valid index for type_table in declare_field.
        get_number(type_number, where_x(), where_y());
    } while (type_number < 1 || type_number > 20);
    text_background(0);
}

// Only the declaration and its length are set; the prompt and the places stay, and the field
// editor's Change starts its placement from them.
void declare_field(Field& f, std::string_view name, int t) {
    std::string text;
    assign_limited(text, std::string(name) + std::string(type_table[t].suffix), declaration_max);
    f.declaration = std::move(text);
    f.length = type_table[t].length;
}

bool numeric_field_test(const Design& d) { return has_numeric_field(d); }

namespace {

// A number of places the writers can use (design_check.h), else the tone
// and the question again.
void get_places(int16_t& places) {
    // The position is taken once, so a refused number is asked for again on the same spot.
    const int col = where_x(), row = where_y();
    for (;;) {
        get_number(places, col, row);
        if (places_in_range(places)) return;
        beep();
    }
}

}  // namespace

void decimal_places(Design& d) {
    make_window(1, 10, 79, 15, 15, 1);
    put_line();
    put_line();
    // Set anew at each call, whatever the design held. complete_formula appends them: 5 and 1 give
    // ":5:1", or ":5" for a whole number.
    d.places_before = 5;
    d.places_after = 1;
    put(" Number of places before decimal? ");
    get_places(d.places_before);
    put_line();
    put(" Number of places after decimal? ");
    get_places(d.places_after);
    put_line();
    remove_window();
}

void variable_definition(Design& d, std::string& typed_name) {
    bool another = d.field_count() < max_fields;
    while (another) {
        put_line();
        typed_name.clear();
        text_background(0);
        take_field_name(d, typed_name);
        // default_type keeps the number chosen, so the next field's menu starts with it.
        type_menu(d.default_type);
        declare_field(d.fields[d.next_field], typed_name, d.default_type);
        ++d.next_field;
        remove_window();
        remove_window();
        put_line();
        put("Another variable? (Y/N) ");
        // The reply is read before the count is tested, so a full design ends the loop even on
        // yes.
        another = yes() && d.field_count() < max_fields;
    }
    if (numeric_field_test(d)) decimal_places(d);
    // A single field leaves nothing to choose, so it becomes the key without a question.
    if (d.field_count() >= 2)
        sort_key_selection(d, d.field_count());
    else
        d.key_field = 1;
}

void variable_definition(Design& d) {
    std::string typed_name;
    variable_definition(d, typed_name);
}

}  // namespace t6
