#include "design/design_file.h"

#include <cstdint>
#include <string_view>

#include "design/files.h"
#include "design/record_include.h"
#include "design/run_end.h"

namespace t6 {
namespace {

std::string var_file_name(const Design& d) { return d.name + ".var"; }

bool is_line_end(char c) { return c == '\r' || c == '\n'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void refuse(std::string_view file_name) {
    runtime_error(err::invalid_numeric_format, "reading " + std::string(file_name));
}

// Reads the design file text the way a text file is read line by line.
struct Reader {
    std::string_view text;
    std::string_view file_name;
    std::size_t pos = 0;

    bool at_end() const { return pos >= text.size(); }

    // Past the end of the current line and its CR LF (or lone CR or LF).
    void skip_line() {
        while (!at_end() && !is_line_end(text[pos])) ++pos;
        if (at_end()) return;
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
    }

    int16_t number() {
        while (!at_end() && (is_blank(text[pos]) || is_line_end(text[pos]))) ++pos;
        if (at_end()) return 0;
        std::size_t start = pos;
        while (!at_end() && !is_blank(text[pos]) && !is_line_end(text[pos])) ++pos;
        int16_t n = 0;
        if (!convert_number(text.substr(start, pos - start), n)) refuse(file_name);
        skip_line();
        return n;
    }

    void string(std::string& target, std::size_t max) {
        std::size_t start = pos;
        while (!at_end() && !is_line_end(text[pos])) ++pos;
        assign_limited(target, text.substr(start, pos - start), max);
        skip_line();
    }
};

}  // namespace

std::string design_file_text(const Design& d) {
    std::string s;
    auto line = [&s](std::string_view v) {
        s += v;
        s += "\r\n";
    };
    auto number = [&line](int v) { line(std::to_string(v)); };
    number(d.next_field);
    number(d.formula_count);
    number(d.key_field);
    number(d.default_type);
    number(d.places_before);
    number(d.places_after);
    line(d.title);
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) {
        const Field& f = d.fields[i];
        number(f.prompt_end_col);
        number(f.prompt_row);
        // The file keeps formula i's position in field i's group.
        number(d.formulas[i].col);
        number(d.formulas[i].row);
        number(f.input_col);
        number(f.input_row);
        number(f.length);
        line(f.prompt);
        line(f.declaration);
    }
    const int formulas = formulas_in(d);
    for (int k = 1; k <= formulas; ++k) line(d.formulas[k].text);
    return s;
}

void parse_design(Design& d, const std::string& text, const std::string& file_name) {
    Reader in{text, file_name};
    const int16_t next_field = in.number();
    const int16_t formula_count = in.number();
    // Counts the model cannot hold are refused before anything is stored.
    if (next_field < 1 || next_field > max_fields + 1) refuse(file_name);
    if (formula_count < 0 || formula_count > max_formulas) refuse(file_name);

    Design r = d;
    r.next_field = next_field;
    r.formula_count = formula_count;
    r.key_field = in.number();
    r.default_type = in.number();
    r.places_before = in.number();
    r.places_after = in.number();
    in.string(r.title, title_max);
    for (int i = 1; i < next_field; ++i) {
        Field& f = r.fields[i];
        f.prompt_end_col = in.number();
        f.prompt_row = in.number();
        r.formulas[i].col = in.number();
        r.formulas[i].row = in.number();
        f.input_col = in.number();
        f.input_row = in.number();
        f.length = in.number();
        in.string(f.prompt, prompt_max);
        in.string(f.declaration, declaration_max);
        f.old_declaration = f.declaration;
    }
    for (int k = 1; k <= formula_count; ++k) in.string(r.formulas[k].text, formula_max);
    d = std::move(r);
}

void save_design(const Design& d) {
    const std::string name = var_file_name(d);
    {
        TextOut out;
        open_out(out, name, true);
        out.text(design_file_text(d));
        out.close();
    }
    write_rcd_inc(d);
}

void load_design(Design& d) {
    const std::string name = var_file_name(d);
    parse_design(d, read_file(name), name);
    write_program_record_include(d);
}

}  // namespace t6
