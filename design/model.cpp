#include "design/model.h"

#include <algorithm>

#include "design/names.h"

namespace t6 {

// The member defaults are the start values.
Design start_design() { return Design{}; }

const std::array<TypeEntry, 21> type_table = {{
    {"", 0},
    {" : String1;", 1},   {" : String2;", 2},   {" : String3;", 3},   {" : String4;", 4},
    {" : String5;", 5},   {" : String6;", 6},   {" : String10;", 10}, {" : String12;", 12},
    {" : String15;", 15}, {" : String20;", 20}, {" : String25;", 25}, {" : String30;", 30},
    {" : String40;", 40}, {" : String50;", 50}, {" : String60;", 60}, {" : String65;", 65},
    {" : String75;", 75}, {" : String80;", 80}, {" : Integer;", 150}, {" : real;", 200},
}};

const std::array<std::string_view, reserved_word_count> reserved_words = {
    " ",      "String",  "INTEGER", "REAL",   ":",        "/",     "KEY",     "REC",
    "RECORD", "CONST",   "VAR",     "ADD",    "CHANGE",   "DELETE", "$",      "ZERO",
    "FWRITE", "CLR",     "SETCURS", "BEEP",   "LOGO",     "INSTRUCTIONS", "INIT", "SORT",
    "QUERY",  "FORMULAS", "EDIT",   "ADD",    "REPORT",   "INP",   "OUTP",    "SPACES",
    "StringS", "UPPERCASE", "YES",  "EXIST",  "LEGAL",    "NUMBERS", "LESS",  "F1",
    "F2",     "F3",      "F4",      "F5",     "F6",       "F7",    "F8",      "F9",
    "F10",    "VF1",     "VF2",     "VF3",    "VF4",      "VF5",   "VF6",     "VF7",
    "VF8",    "VF9",     "VF10",    "CR",     "LF",       "ESC",   "ARRAY",   "DONE",
    "TEMP",
};

std::string field_name(std::string_view declaration) {
    auto p = declaration.find(':');  // 0-based
    if (p == std::string_view::npos || p < 1) return {};
    return std::string(declaration.substr(0, p - 1));
}

std::string field_name_blank(std::string_view declaration) {
    auto p = declaration.find(':');
    if (p == std::string_view::npos) return {};
    return std::string(declaration.substr(0, p));
}

std::string field_type_part(std::string_view declaration) {
    auto p = declaration.find(':');
    return p == std::string_view::npos ? std::string{} : std::string(declaration.substr(p));
}

DeclaredType declared_type(std::string_view declaration) {
    const auto p = declaration.find(':');
    std::string t;
    if (p != std::string_view::npos)
        for (char c : upper_copy(declaration.substr(p + 1)))
            if (c != ' ' && c != ';') t += c;
    if (t == "CHAR") return {FieldKind::Char, true, 0, 1};
    for (int n = 1; n < static_cast<int>(type_table.size()); ++n) {
        const TypeEntry& e = type_table[n];
        // " : String20;" names STRING20
        if (t != upper_copy(e.suffix.substr(3, e.suffix.size() - 4))) continue;
        if (t == "INTEGER") return {FieldKind::Integer, true, n, 0};
        if (t == "REAL") return {FieldKind::Real, true, n, 0};
        return {FieldKind::String, true, n, e.length};
    }
    return {};
}

FieldKind field_kind(std::string_view declaration) { return declared_type(declaration).kind; }

bool is_numeric(FieldKind k) { return k == FieldKind::Integer || k == FieldKind::Real; }

bool has_numeric_field(const Design& d) {
    for (int i = 1; i < d.next_field && i <= max_fields; ++i)
        if (is_numeric(field_kind(d.fields[i].declaration))) return true;
    return false;
}

namespace {

// report declares NAME1 and NAME2 for every field NAME: a field of either
// name beside NAME would hide them under "with rec do".
bool clashes_with_criteria(std::string_view name, std::string_view other) {
    for (char digit : {'1', '2'}) {
        if (same_ignoring_case(name, std::string(other) + digit)) return true;
        if (same_ignoring_case(other, std::string(name) + digit)) return true;
    }
    return false;
}

}  // namespace

bool check_identifier(const Design& d, std::string_view name, NameUse use, int except_field,
                      int last_field) {
    if (name.empty()) return false;
    const std::string u = upper_copy(name);
    for (auto word : reserved_words)
        if (same_ignoring_case(u, word)) return false;
    if (last_field < 0) last_field = d.next_field - 1;
    last_field = std::min(last_field, max_fields);
    for (int i = 1; i <= last_field; ++i) {
        if (i == except_field) continue;
        const std::string other = field_name(d.fields[i].declaration);
        if (u == upper_copy(other)) return false;
        if (use == NameUse::field && clashes_with_criteria(name, other)) return false;
    }
    // Names the compiler would refuse or that would break the generated text.
    if (!is_pascal_identifier(name) || in_table(compiler_reserved_words, name)) return false;
    if (use == NameUse::field && in_table(record_scope_identifiers, name)) return false;
    if (use == NameUse::program && in_table(program_identifiers, name)) return false;
    return true;
}

}  // namespace t6
