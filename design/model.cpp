/*
 * Decides whether a name may be given to the program or to a field. check_identifier refuses at
 * the first test that fails: the word table here, then the names of the fields already in the
 * design, then the tables of names.cpp. It changes nothing in the design, so a caller can ask
 * again with another name.
 */
#include "design/model.h"

#include <algorithm>

#include "design/names.h"

namespace t6 {

// The member defaults are the start values.
Design start_design() { return Design{}; }

// The size is fixed in model.h: a word too many does not compile, a word too few leaves an empty
// entry at the end, so change reserved_word_count with the list.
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

bool has_numeric_field(const Design& d) {
    for (int i = 1; i < d.next_field && i <= max_fields; ++i)
        if (d.fields[i].declaration.numeric()) return true;
    return false;
}

namespace {

// report declares NAME1 and NAME2 for every field NAME: a field of either
// name beside NAME would hide them under "with rec do".
bool clashes_with_criteria(std::string_view name, std::string_view other) {
    // Both directions count: beside a field AB the name AB1 is refused, and beside a field AB1 the
    // name AB.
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
    // next_field may claim more than the table holds; without the cap the loop would read past
    // fields[50].
    last_field = std::min(last_field, max_fields);
    for (int i = 1; i <= last_field; ++i) {
        if (i == except_field) continue;
        const std::string_view other = d.fields[i].declaration.name();
        if (u == upper_copy(other)) return false;
        // Program names skip this test, as NAME1 and NAME2 are made from fields only.
        if (use == NameUse::field && clashes_with_criteria(name, other)) return false;
    }
    // Names the compiler would refuse or that would break the generated text.
    if (!is_pascal_identifier(name) || in_table(compiler_reserved_words, name)) return false;
    if (use == NameUse::field && in_table(record_scope_identifiers, name)) return false;
    if (use == NameUse::program && in_table(program_identifiers, name)) return false;
    return true;
}

}  // namespace t6
