#include "design/design_check.h"

#include <algorithm>
#include <string_view>

#include "design/shown.h"

namespace t6 {
namespace {

// Rows are kept one less than the screen row. Cursor placement reaches rows
// 5 to 23 by moving and accepts its start unmoved: row 12, or row 1 for a
// field inserted after the last one. Every screen row is taken.
constexpr int first_row = 0, last_row = 24;
// Columns 2 to 79 by moving; unmoved starts are column 40, column 0 (the
// inserted field again) and where the last input area was placed. An input
// area placed unmoved starts at its prompt's end, which a long prompt near
// the right edge pushes past the screen, and the next prompt placed unmoved
// starts there too: those columns are taken as well.
constexpr int first_col = 0, last_col = 80;

DesignFault at(int line, std::string what) { return {line, std::move(what)}; }

std::string num(long v) { return std::to_string(v); }

bool on_screen_row(int row) { return row >= first_row && row <= last_row; }
bool on_screen_col(int col) { return col >= first_col && col <= last_col; }

// "String20" from " : String20;".
std::string_view type_name(const TypeEntry& e) { return e.suffix.substr(3, e.suffix.size() - 4); }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool is_table_length(int length) {
    for (int t = 1; t < static_cast<int>(type_table.size()); ++t)
        if (type_table[t].length == length) return true;
    return false;
}

// The declaration as the dialogues build it: the name, a blank, the colon,
// a type of the table (or char, which older files may hold) and ";". The
// name itself is judged when the program is written, where it can be
// changed first. Sets `type` to the table number, 0 for char.
DesignFault declaration_fault(const Field& f, int line, int& type) {
    const Declaration& decl = f.declaration;
    std::string_view rest = decl.type_part();  // ": Type;"
    if (rest.empty()) return at(line, "the declaration has no colon");
    if (decl.name_blank().empty() || decl.name_blank().back() != ' ')
        return at(line, "the declaration has no blank before its colon");
    while (rest.back() == ' ') rest.remove_suffix(1);  // blanks after ";" do no harm
    if (rest.back() != ';') return at(line, "the declaration does not end with a semicolon");
    const std::string_view name = trimmed(rest.substr(1, rest.size() - 2));
    if (name.empty()) return at(line, "the declaration names no type");
    // One word: the type reading passes over blanks inside it.
    const DeclaredType& t = decl.type();
    if (!t.known || name.find_first_of(" ;") != std::string_view::npos)
        return at(line, "type " + shown(name) + " is not in the type table");
    type = t.type;
    return {};
}

// The dialogues take a field's length from its type's table entry.
DesignFault length_fault(const Field& f, int line, int type) {
    if (type == 0) {
        if (is_table_length(f.length)) return {};
        return at(line, "field length " + num(f.length) + " is not a length of the type table");
    }
    const TypeEntry& e = type_table[type];
    if (f.length == e.length) return {};
    return at(line, "field length " + num(f.length) + " is not " + num(e.length) + ", the length of " +
                        std::string(type_name(e)));
}

DesignFault row_fault(std::string_view item, int row, int line) {
    if (on_screen_row(row)) return {};
    return at(line, std::string(item) + " row " + num(row) + " is outside the screen (" + num(first_row) +
                        " to " + num(last_row) + ")");
}

// A prompt placed unmoved where an earlier field's input area went.
bool starts_at_earlier_input(const Design& d, int i, int col) {
    for (int j = 1; j < i; ++j)
        if (d.fields[j].input_col == col) return true;
    return false;
}

}  // namespace

int input_area_width(const Design& d, const Field& f) {
    switch (f.declaration.kind()) {
        case FieldKind::String: return f.length;
        case FieldKind::Char: return std::max<int>(1, d.places_before);
        case FieldKind::Integer:
        case FieldKind::Real: break;
    }
    return d.places_before + d.places_after + 1;
}

bool prompt_fits(const Field& f) {
    // A char is read in the cell just after its prompt.
    if (f.declaration.kind() == FieldKind::Char && f.prompt_end_col > entry_last_col) return false;
    return f.prompt.empty() || f.prompt_end_col - 1 <= entry_last_col;
}

bool input_area_fits(const Design& d, const Field& f) {
    const int width = input_area_width(d, f);
    constexpr int leftmost = 2;  // of the placement area
    if (width > entry_last_col - leftmost + 1) return f.input_col <= leftmost;
    return f.input_col + width - 1 <= entry_last_col;
}

std::string entry_screen_fault(const Design& d, int i) {
    const Field& f = d.fields[i];
    const std::string field = "field " + num(i) + " (" + shown(f.declaration.name()) + "): ";
    const std::string tail = ", past column " + num(entry_last_col) + ", where the entry screen ends";
    if (!prompt_fits(f)) {
        const bool read_after = f.declaration.kind() == FieldKind::Char;
        return field + "the prompt " + (read_after ? "and the character read after it run" : "runs") +
               " to column " + num(f.prompt_end_col - (read_after ? 0 : 1)) + tail;
    }
    if (!input_area_fits(d, f)) {
        const int width = input_area_width(d, f);
        if (width > entry_last_col - 1)
            return field + "the input area of " + num(width) + " columns starts at column " + num(f.input_col) +
                   "; so wide an area belongs at column 2";
        return field + "the input area runs to column " + num(f.input_col + width - 1) + tail;
    }
    return {};
}

DesignFault header_fault(const Design& d, const HeaderLines& lines) {
    if (d.next_field < 1 || d.next_field > max_fields + 1)
        return at(lines.next_field, "next field number " + num(d.next_field) + " is not 1 to " +
                                        num(max_fields + 1));
    if (d.formula_count < 0 || d.formula_count > max_formulas)
        return at(lines.formula_count,
                  "formula count " + num(d.formula_count) + " is not 0 to " + num(max_formulas));
    if (d.default_type < 1 || d.default_type >= static_cast<int>(type_table.size()))
        return at(lines.default_type, "type " + num(d.default_type) + " is not in the type table");
    return {};
}

DesignFault places_fault(const Design& d, const HeaderLines& lines) {
    const struct {
        int places, line;
        const char* what;
    } items[] = {{d.places_before, lines.places_before, "places before decimal "},
                 {d.places_after, lines.places_after, "places after decimal "}};
    for (const auto& item : items)
        if (!places_in_range(item.places))
            return at(item.line, item.what + num(item.places) + " is not " + num(places_min) + " to " +
                                     num(places_max));
    return {};
}

DesignFault field_fault(const Design& d, int i, const FieldLines& lines) {
    const Field& f = d.fields[i];
    const int start = prompt_start(f);
    if (!on_screen_col(start) && !(start > last_col && starts_at_earlier_input(d, i, start)))
        return at(lines.prompt_end_col, "the prompt starts at column " + num(start) +
                                            ", outside the screen (" + num(first_col) + " to " +
                                            num(last_col) + ")");
    if (DesignFault e = row_fault("prompt", f.prompt_row, lines.prompt_row); e.line) return e;
    if (i <= d.formula_count)
        if (DesignFault e = row_fault("formula", d.formulas[i].row, lines.formula_row); e.line) return e;
    if (!on_screen_col(f.input_col) && f.input_col != f.prompt_end_col)
        return at(lines.input_col, "input column " + num(f.input_col) + " is outside the screen (" +
                                       num(first_col) + " to " + num(last_col) + ")");
    if (DesignFault e = row_fault("input", f.input_row, lines.input_row); e.line) return e;
    int type = 0;
    if (DesignFault e = declaration_fault(f, lines.declaration, type); e.line) return e;
    return length_fault(f, lines.length, type);
}

}  // namespace t6
