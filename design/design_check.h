// What a design file may hold: only what the dialogues can have written.
// A file edited by hand that the writers could not make a working program
// of is refused at load, naming the line and what is wrong with it.
#pragma once
#include <string>

#include "design/model.h"

namespace t6 {

// Lines (1-based) where the checked items of a design file stood.
struct HeaderLines {
    int next_field = 1, formula_count = 2, default_type = 4, places_before = 5, places_after = 6;
};
struct FieldLines {
    int prompt_end_col = 0, prompt_row = 0, formula_row = 0, input_col = 0, input_row = 0,
        length = 0, declaration = 0;
};

// What is wrong and on which line; `line` 0 when nothing is.
struct DesignFault {
    int line = 0;
    std::string what;
};

// The two counts and the default type number.
DesignFault header_fault(const Design& d, const HeaderLines& at);
// The places before and after the decimal point.
DesignFault places_fault(const Design& d, const HeaderLines& at);

// The places the decimal places dialogue takes: the width and decimals of
// numeric output, two characters each as a formula keeps them.
constexpr int places_min = 0, places_max = 99;
inline bool places_in_range(int places) { return places >= places_min && places <= places_max; }
// Field i as read, with formula i's position (checked only when the
// formula exists).
DesignFault field_fault(const Design& d, int i, const FieldLines& at);

}  // namespace t6
