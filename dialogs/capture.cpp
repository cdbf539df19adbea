// The interactive completion of a design before it is written: the title,
// the places of prompts and input areas (new designs), the formulas.
#include "console/console.h"
#include "design/text_util.h"
#include "dialogs/dialogs.h"

namespace t6 {
namespace {

void capture_title(Design& d) {
    text_background(0);
    clear_screen();
    goto_xy(1, 2);
    put("Title for program:");
    edit_line(d.title, 70, 1, 3);
    clear_screen();
}

void capture_fields(Design& d, Placement& pos) {
    static constexpr PlacementTexts texts{
        "Move cursor to location for ", " prompt and press ENTER",
        "Now move cursor to location for ", " input and press ENTER"};
    for (int i = 1; i <= d.field_count(); ++i) {
        const std::string label(d.fields[i].declaration.name());
        d.fields[i].prompt.clear();
        field_placement(d, i, label, texts, pos.col, pos.row);
    }
}

// A place count as the formula suffix holds it: decimal, at most two characters.
std::string two_characters(int n) { return decimal(n).substr(0, 2); }

bool is_integer_field(const Design& d, std::string_view name) {
    for (int i = 1; i <= fields_in(d); ++i) {
        const Declaration& decl = d.fields[i].declaration;
        if (decl.kind() == FieldKind::Integer && same_ignoring_case(decl.name(), name)) return true;
    }
    return false;
}

// Whether the formula is a whole number: only the design's Integer fields,
// div, mod, digits, blanks and + - * ( ), with a field or a digit among
// them. Pascal refuses places after the point for one.
bool whole_number_formula(const Design& d, std::string_view text) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    bool operand = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (letter(c)) {
            std::size_t end = i;
            while (end < text.size() && (letter(text[end]) || digit(text[end]))) ++end;
            const std::string_view word = text.substr(i, end - i);
            if (is_integer_field(d, word)) operand = true;
            else if (!same_ignoring_case(word, "div") && !same_ignoring_case(word, "mod")) return false;
            i = end;
        } else if (digit(c)) {
            operand = true;
            ++i;
        } else if (std::string_view(" +-*()").find(c) != std::string_view::npos) {
            ++i;
        } else {
            return false;
        }
    }
    return operand;
}

bool is_blank_text(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// A formula without its own width gets the design's places: a whole
// number those before the point only. False, and the text as it was,
// when the places do not fit in the formula's 80 characters: cut, the
// formula would not compile.
bool complete_formula(const Design& d, std::string& text) {
    if (text.find(':') != std::string::npos) return true;
    std::string full = text + ":" + two_characters(d.places_before);
    if (!whole_number_formula(d, text)) full += ":" + two_characters(d.places_after);
    if (full.size() > static_cast<std::size_t>(formula_max)) return false;
    text = std::move(full);
    return true;
}

namespace {

void add_formula(Design& d, Placement& pos) {
    int k = ++d.formula_count;
    Formula& formula = d.formulas[k];
    layout_display(d, d.next_field);
    clear_message_rows();
    put("Move cursor to location for formula and press ENTER");
    cursor_placement(d, pos.col, pos.row);
    formula.col = pos.col;
    formula.row = static_cast<int16_t>(pos.row - 1);
    clear_message_rows();
    goto_xy(1, 2);
    put("Formula = ");
    for (;;) {
        edit_line(formula.text, 79, 1, 2);
        // An empty formula is no formula: its slot stays free.
        if (is_blank_text(formula.text)) {
            formula = Formula{};
            --d.formula_count;
            return;
        }
        if (complete_formula(d, formula.text)) return;
        beep();  // too long to take its places: kept for shortening
    }
}

// The model holds max_formulas; once they are all there nothing more is asked.
void capture_formulas(Design& d, Placement& pos) {
    clear_message_rows();
    if (!has_numeric_field(d) || d.formula_count >= max_formulas) return;
    put("Do you want to add formulas? (Y/N) ");
    if (!yes()) return;
    for (;;) {
        add_formula(d, pos);
        if (d.formula_count >= max_formulas) return;
        clear_message_rows();
        put("Another formula? (Y/N) ");
        if (!yes()) return;
    }
}

}  // namespace

void capture_layout(Design& d) {
    Placement pos;  // one position for the whole capture, each placement going on from the last
    capture_title(d);
    if (d.new_design) capture_fields(d, pos);
    capture_formulas(d, pos);
}

}  // namespace t6
