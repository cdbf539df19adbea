// The field editor menu of an existing design: Add, Delete, Change, Insert.
#include "console/console.h"
#include "design/design_file.h"
#include "dialogs/dialogs.h"

namespace t6 {

namespace {

// The field list's colours, yellow on blue.
constexpr int list_fg = 14, list_bg = 1;

// Edits the fields of a loaded design in memory, one menu command at a time, until Q. Commands
// work on the 1-based slots of d.fields, where d.next_field is the slot for the next new field,
// and pass the typed name along in d.last_name. Change and Insert follow one path: list, name,
// type menu, declaration, three windows closed, layout redrawn, then the prompt and input placed.
// Add leaves names and types to variable_definition and places the new fields afterwards.
constexpr std::string_view menu_line =
    "<A>dd   <D>elete   <C>hange   <I>nsert   <Q>uit  (A/D/C/I/Q) ";

void open_field_list(const Design& d) {
    make_window(10, 1, 70, 25, list_fg, list_bg);
    for (int i = 1; i <= d.field_count(); ++i) {
        put_number(i, 3);
        put(" ");
        put(d.fields[i].prompt);
        put(" ");
        put_line(d.fields[i].declaration.text());
    }
}

// Asks on an ordinary input line until the reply is a whole number.
int16_t ask_number(std::string_view question) {
    // Refuses text that does not convert, but not a number out of range: that test is left to the
    // caller.
    int16_t n = 0;
    for (;;) {
        put(question);
        if (convert_number(read_input_line(), n)) return n;
        beep();
    }
}

// Everything a field carries when fields are renumbered; the old
// declaration stays with its slot, it describes the data on disk.
void move_field(Design& d, int from, int to) {
    Field& f = d.fields[to];
    // Taken out first, because the copy below overwrites the whole slot, its old declaration
    // included.
    std::string old = std::move(f.old_declaration);
    f = d.fields[from];  // a copy: Insert's slot keeps the values it held
    f.old_declaration = std::move(old);
}

// Puts slot i back to default values while its old declaration stays, as in move_field.
void clear_slot(Design& d, int i) {
    std::string old = std::move(d.fields[i].old_declaration);
    d.fields[i] = Field{};
    d.fields[i].old_declaration = std::move(old);
}

void set_declaration(Design& d, int i, const std::string& name, int16_t t) {
    declare_field(d.fields[i], name, t);
    d.fields[i].changed = 1;
}

// The placement of a changed or inserted field starts at its prompt.
Placement at_prompt(const Field& f) {
    return {static_cast<int16_t>(prompt_start(f)), static_cast<int16_t>(f.prompt_row + 1)};
}

// Edits the name of field i until it may be used; the slot's present name
// is no duplicate of itself.
void take_name(const Design& d, std::string& name, int i, int last_field) {
    for (;;) {
        edit_line(name, name_max, where_x(), where_y());
        if (check_identifier(d, name, NameUse::field, i, last_field)) return;
        beep();
        put_line();
        put_line("Bad or duplicate identifier.");
    }
}

bool is_menu_key(int command) {
    return command == 'A' || command == 'C' || command == 'D' || command == 'I' || command == 'Q';
}

}  // namespace

void field_editor_add(Design& d, std::string& typed_name) {
    Placement pos;  // the placements go on, each from the last
    const int first = d.next_field;
    variable_definition(d, typed_name);
    layout_display(d, d.next_field);
    for (int i = first; i <= d.field_count(); ++i) {
        d.fields[i].changed = 1;
        field_placement(d, i, std::string(d.fields[i].declaration.label()), add_placement_texts, pos.col,
                        pos.row);
    }
}

void field_editor_delete(Design& d) {
    open_field_list(d);  // not renewed after a deletion
    bool another = true;
    while (another) {
        put_line();
        const int n = ask_number(" Field number to delete: ");
        const int count = d.field_count();
        if (n >= 1 && n <= count) {
            put(" Delete ");
            put(d.fields[n].prompt);
            put(" ");
            put(d.fields[n].declaration.text());
            put(" (Y/N)? ");
            if (yes()) {
                for (int j = n + 1; j <= count; ++j) move_field(d, j, j - 1);
                clear_slot(d, count);
                --d.next_field;
            }
        } else {
            beep();
        }
        put_line();
        put(" Delete another field? (Y/N) ");
        put_line();
        another = yes();
    }
    remove_window();
}

void field_editor_change(Design& d, std::string& typed_name) {
    int16_t t = 11;
    bool another = true;
    while (another) {
        open_field_list(d);
        put_line();
        put("Field # to change: ");
        int16_t n = static_cast<int16_t>(d.field_count());
        get_number(n, where_x(), where_y());
        if (n >= 1 && n <= d.field_count()) {
            assign_limited(typed_name, d.fields[n].declaration.name(), name_max);
            put_line();
            put("Variable name: ");
            take_name(d, typed_name, n, d.field_count());
            type_menu(t);
            set_declaration(d, n, typed_name, t);
            const std::string label(d.fields[n].declaration.name_blank());
            remove_window();
            remove_window();
            remove_window();
            layout_display(d, d.next_field);
            Placement pos = at_prompt(d.fields[n]);
            field_placement(d, n, label, change_placement_texts, pos.col, pos.row);
        } else {
            beep();
            remove_window();
        }
        put_line();
        clear_message_rows();
        put("Another change? (Y/N) ");
        another = yes();
    }
}

void field_editor_insert(Design& d, std::string& typed_name) {
    int16_t t = 1;
    bool another = true;
    while (another) {
        open_field_list(d);
        const int count = d.field_count();
        if (count >= max_fields) {
            put_line();
            put(" Design is full (50 fields).");
            beep();
            remove_window();
            return;
        }
        put_line();
        const int k = ask_number(" Field number to insert before: ");
        if (k >= 1 && k <= count + 1) {
            for (int j = count; j >= k; --j) move_field(d, j, j + 1);
            put("Variable name: ");
            take_name(d, typed_name, k, count + 1);  // slot k still holds a copy of the field moved up
            type_menu(t);
            set_declaration(d, k, typed_name, t);
            const std::string label(d.fields[k].declaration.label());
            remove_window();
            remove_window();
            remove_window();
            text_background(0);
            clear_screen();
            layout_display(d, d.next_field + 1);
            Placement pos = at_prompt(d.fields[k]);
            field_placement(d, k, label, add_placement_texts, pos.col, pos.row);
            ++d.next_field;
        } else {
            beep();
            remove_window();
        }
        clear_message_rows();
        put(" Insert another field? (Y/N) ");
        another = yes();
    }
}

void field_editor_add(Design& d) {
    std::string typed_name;
    field_editor_add(d, typed_name);
}
void field_editor_change(Design& d) {
    std::string typed_name;
    field_editor_change(d, typed_name);
}
void field_editor_insert(Design& d) {
    std::string typed_name;
    field_editor_insert(d, typed_name);
}

void field_editor_menu(Design& d) {
    load_design(d);
    std::string typed_name;  // Insert's name line starts from the name typed last
    for (;;) {
        clear_screen();
        move_cursor(10, 12);
        put(menu_line);
        int command;
        do command = upper_key(read_plain_key());
        while (!is_menu_key(command));
        if (command == 'A') field_editor_add(d, typed_name);
        if (command == 'D') field_editor_delete(d);
        if (command == 'C') field_editor_change(d, typed_name);
        if (command == 'I') field_editor_insert(d, typed_name);
        if (command == 'Q') return;
    }
}

}  // namespace t6
