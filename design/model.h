// The one design of a run: name, title, settings, fields and formulas,
// with the constant tables the dialogues and writers share.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "design/declaration.h"
#include "design/strings.h"

namespace t6 {

constexpr int max_fields = 50;
constexpr int max_formulas = 50;

// Length limits of the model's strings; storing more keeps the first characters.
constexpr int name_max = 20;
constexpr int title_max = 80;
constexpr int prompt_max = 80;
constexpr int declaration_max = 40;
constexpr int formula_max = 80;

struct Field {
    Declaration declaration;      // "NAME : Type;", at most 40
    std::string old_declaration;  // as last loaded from the design file
    std::string prompt;           // at most 80
    int16_t length = 0;
    int16_t prompt_end_col = 0;
    int16_t prompt_row = 0;       // screen row - 1
    int16_t input_col = 0;
    int16_t input_row = 0;        // screen row - 1
    int16_t changed = 0;          // 1 when added, changed or inserted this run
};

// The column where the prompt begins: its end less its length.
inline int prompt_start(const Field& f) {
    return f.prompt_end_col - static_cast<int>(f.prompt.size());
}

struct Formula {
    std::string text;  // at most 80
    int16_t col = 0;
    int16_t row = 0;   // screen row - 1
};

struct Design {
    int16_t default_type = 11;
    int16_t next_field = 1;      // N + 1
    int16_t formula_count = 0;
    int16_t key_field = 1;
    int16_t places_before = 0;
    int16_t places_after = 0;
    std::string name;            // program name, at most 20
    std::string title;           // at most 80
    bool new_design = false;
    bool program_written = false;
    std::array<Field, max_fields + 1> fields{};        // 1-based; [0] unused
    std::array<Formula, max_formulas + 1> formulas{};  // 1-based; [0] unused

    int field_count() const { return next_field - 1; }
};

// The column where the title begins, centred on the 80 columns; the design
// screens and the generated edit screen show it there.
inline int title_col(const Design& d) { return 40 - static_cast<int>(d.title.size()) / 2; }

// The counts as far as the tables hold them: a design file is taken as it
// stands, so its counts may say more.
inline int fields_in(const Design& d) { return std::clamp(d.field_count(), 0, max_fields); }
inline int formulas_in(const Design& d) {
    return std::clamp<int>(d.formula_count, 0, max_formulas);
}

// The key field as the writers and the data commands take it: the field
// `key` names, or field 1 when it names none (the run settles the key
// before it writes; a design file edited by hand may hold any number).
inline int key_field_number(const Design& d, int key) { return key >= 1 && key <= fields_in(d) ? key : 1; }

// A design as a run starts it: no name, no fields, no formulas, type 11
// and key field 1 chosen.
Design start_design();

constexpr int reserved_word_count = 65;
extern const std::array<std::string_view, reserved_word_count> reserved_words;

bool has_numeric_field(const Design& d);

// What a name is for: the program or a field of the record.
enum class NameUse { program, field };

// True when the name may be used. `except_field` is a field whose own present
// name does not count as a duplicate (Change); fields 1 to `last_field`
// (default: every defined one) are compared.
bool check_identifier(const Design& d, std::string_view name, NameUse use = NameUse::field,
                      int except_field = 0, int last_field = -1);

}  // namespace t6
