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
// The written program's entry screen is a framed window whose columns 1 to
// 77 are the design's columns 1 to 77 (screen columns 2 to 78): a prompt or
// an input area that runs past column 77 wraps onto the next row there and
// pushes what follows out of place.
constexpr int entry_last_col = 77;
// The columns the field's input area takes from its input column: a
// String its length; an Integer or a real the places before and after the
// point and one more, as the program blanks it; a char its display, the
// places before the point (at least one).
int input_area_width(const Design& d, const Field& f);
// Whether the prompt ends by column 77, and a char's reading cell just
// after it is there too.
bool prompt_fits(const Field& f);
// Whether the input area ends by column 77. One wider than columns 2 to 77
// hold (a String80) fits nowhere: it is taken at column 2 or before, where
// it runs over the least.
bool input_area_fits(const Design& d, const Field& f);
// "" when field i fits the entry screen, else what runs past column 77.
std::string entry_screen_fault(const Design& d, int i);

// Field i as read, with formula i's position (checked only when the
// formula exists).
DesignFault field_fault(const Design& d, int i, const FieldLines& at);

}  // namespace t6
