#include "design/design_file.h"

#include <cstdint>
#include <string_view>

#include "design/design_check.h"
#include "design/files.h"
#include "design/record_include.h"
#include "design/run_end.h"
#include "design/shown.h"

namespace t6 {
namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A number line that does not read as a number.
[[noreturn]] void refuse_unreadable(std::string_view file_name, int line) {
    runtime_error(err::invalid_numeric_format,
                  "reading " + shown(file_name) + " line " + std::to_string(line));
}

// Reads the design file text the way a text file is read line by line,
// keeping count of the lines for the messages.
struct Reader {
    std::string_view text;
    std::string_view file_name;
    std::size_t pos = 0;
    int line = 1;        // the line pos stands on
    int line_count = 0;  // an item read beyond it is missing

    Reader(std::string_view t, std::string_view name) : text(t), file_name(name) {
        while (!at_end()) skip_line();
        line_count = line - 1 + (text.empty() || is_line_end(text.back()) ? 0 : 1);
        pos = 0;
        line = 1;
    }

    bool at_end() const { return pos >= text.size(); }

    // Past a CR LF, a lone CR or a lone LF.
    void pass_line_end() {
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
        ++line;
    }

    void skip_line() {
        while (!at_end() && !is_line_end(text[pos])) ++pos;
        if (!at_end()) pass_line_end();
    }

    // The line the next item is read from; past the end, one beyond it.
    int item_line() const { return at_end() ? line_count + 1 : line; }

    int16_t number(int& at) {
        while (!at_end() && (is_blank(text[pos]) || is_line_end(text[pos]))) {
            if (is_blank(text[pos])) ++pos;
            else pass_line_end();
        }
        at = item_line();
        if (at_end()) return 0;
        std::size_t start = pos;
        while (!at_end() && !is_blank(text[pos]) && !is_line_end(text[pos])) ++pos;
        int16_t n = 0;
        bool in_range = true;
        const std::string_view written = text.substr(start, pos - start);
        if (!convert_number(written, n, in_range)) refuse_unreadable(file_name, at);
        // Cut to 16 bits it could pass for another number (65541 for 5).
        if (!in_range)
            throw RunEnd{exit_refused, shown(file_name) + " line " + std::to_string(at) + ": " +
                                           std::string(written) + " is outside the numbers of a design (-32768 to 32767)"};
        skip_line();
        return n;
    }
    int16_t number() {
        int at = 0;
        return number(at);
    }

    void string(std::string& target, std::size_t max, int& at) {
        at = item_line();
        std::size_t start = pos;
        while (!at_end() && !is_line_end(text[pos])) ++pos;
        assign_limited(target, text.substr(start, pos - start), max);
        skip_line();
    }
    void string(std::string& target, std::size_t max) {
        int at = 0;
        string(target, max, at);
    }

    // The design cannot make a working program: one line, nothing stored.
    void refuse_if(const DesignFault& fault) const {
        if (fault.line == 0) return;
        // A missing item reads as 0 or empty: what is wrong is the end.
        const bool missing = fault.line > line_count;
        const int line = missing ? line_count + 1 : fault.line;
        const std::string what = missing ? "the file ends before this line" : fault.what;
        throw RunEnd{exit_refused, shown(file_name) + " line " + std::to_string(line) + ": " + what};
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
        line(f.declaration.text());
    }
    const int formulas = formulas_in(d);
    for (int k = 1; k <= formulas; ++k) line(d.formulas[k].text);
    return s;
}

void parse_design(Design& d, const std::string& text, const std::string& file_name) {
    Reader in{text, file_name};
    Design r = d;
    HeaderLines header;
    r.next_field = in.number(header.next_field);
    r.formula_count = in.number(header.formula_count);
    r.key_field = in.number();
    r.default_type = in.number(header.default_type);
    // Counts the model cannot hold end the reading before any field is read.
    in.refuse_if(header_fault(r, header));
    r.places_before = in.number(header.places_before);
    r.places_after = in.number(header.places_after);
    in.refuse_if(places_fault(r, header));
    in.string(r.title, title_max);
    for (int i = 1; i < r.next_field; ++i) {
        Field& f = r.fields[i];
        FieldLines at;
        f.prompt_end_col = in.number(at.prompt_end_col);
        f.prompt_row = in.number(at.prompt_row);
        r.formulas[i].col = in.number();
        r.formulas[i].row = in.number(at.formula_row);
        f.input_col = in.number(at.input_col);
        f.input_row = in.number(at.input_row);
        f.length = in.number(at.length);
        in.string(f.prompt, prompt_max);
        in.string(f.old_declaration, declaration_max, at.declaration);
        f.declaration = f.old_declaration;
        in.refuse_if(field_fault(r, i, at));
    }
    for (int k = 1; k <= r.formula_count; ++k) in.string(r.formulas[k].text, formula_max);
    d = std::move(r);
}

void save_design_file(const Design& d, const std::string& program_name) {
    TextOut out;
    open_out(out, program_name + ".var", true);
    out.text(design_file_text(d));
    out.close();
}

void save_design(const Design& d) {
    save_design_file(d, d.name);
    write_rcd_inc(d);
}

void load_design(Design& d) {
    const std::string name = d.name + ".var";
    const std::string text = read_file(name);
    // The messages name the file as it stands in the folder, whatever the
    // case the name was typed in.
    const std::string on_disk = find_file(name);
    parse_design(d, text, on_disk.empty() ? name : on_disk);
    write_program_record_include(d);
}

}  // namespace t6
