// Fixtures of the writer tests: designs built from tables, a section run
// into a file and read back line by line, and comparisons of line lists.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "design/files.h"
#include "design/model.h"
#include "design/record_include.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "writer/writer.h"

namespace t6::test {

using Lines = std::vector<std::string>;

inline Design design_named(const std::string& name, const std::string& title = "", int before = 5,
                           int after = 1) {
    Design d = start_design();
    d.name = name;
    d.title = title;
    d.places_before = static_cast<int16_t>(before);
    d.places_after = static_cast<int16_t>(after);
    return d;
}

// Only the declarations, as the field editor leaves a design.
inline Design make_design(const std::string& name, std::initializer_list<const char*> declarations) {
    Design d = start_design();
    d.name = name;
    for (const char* decl : declarations) d.fields[d.next_field++].declaration = decl;
    return d;
}

// Appends a field; rows are as the design holds them (screen row - 1).
inline Field& add_field(Design& d, const std::string& declaration, const std::string& prompt, int length,
                        int prompt_end_col = 0, int prompt_row = 0, int input_col = 0, int input_row = 0) {
    Field& f = d.fields[d.next_field++];
    f.declaration = declaration;
    f.prompt = prompt;
    f.length = static_cast<int16_t>(length);
    f.prompt_end_col = static_cast<int16_t>(prompt_end_col);
    f.prompt_row = static_cast<int16_t>(prompt_row);
    f.input_col = static_cast<int16_t>(input_col);
    f.input_row = static_cast<int16_t>(input_row);
    return f;
}

inline void add_formula(Design& d, const std::string& text, int col, int row) {
    Formula& f = d.formulas[++d.formula_count];
    f.text = text;
    f.col = static_cast<int16_t>(col);
    f.row = static_cast<int16_t>(row);
}

struct FieldSpec {
    std::string declaration;
    std::string prompt;
    int prompt_end_col, prompt_row, input_col, input_row;
};
struct FormulaSpec {
    std::string text;
    int col, row;
};

// Design ABC with the fields (lengths from their declarations) and formulas.
inline Design design_of(const std::vector<FieldSpec>& fields, const std::vector<FormulaSpec>& formulas = {},
                        const std::string& title = "Address book", int before = 5, int after = 1) {
    Design d = design_named("ABC", title, before, after);
    for (const FieldSpec& s : fields)
        add_field(d, s.declaration, s.prompt, length_of(s.declaration), s.prompt_end_col, s.prompt_row,
                  s.input_col, s.input_row);
    for (const FormulaSpec& s : formulas) add_formula(d, s.text, s.col, s.row);
    return d;
}

// A field with its length given; the place matters only to some sections.
struct SizedField {
    std::string declaration;
    std::string prompt;
    int length;
    int prompt_end_col = 20, prompt_row = 5, input_col = 22, input_row = 5;
};

inline Design sized_design(const std::vector<SizedField>& fields, int before = 5, int after = 1) {
    Design d = design_named("ABC", "", before, after);
    for (const SizedField& s : fields)
        add_field(d, s.declaration, s.prompt, s.length, s.prompt_end_col, s.prompt_row, s.input_col, s.input_row);
    return d;
}

// name (String20) and age (Integer), prompts on rows 5 and 7 of the screen.
inline Design first_run() {
    return design_of({{"name : String20;", "Name", 9, 4, 12, 4}, {"age : Integer;", "Age", 8, 6, 12, 6}});
}

inline Lines split_lines(std::string_view text) {
    Lines out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Expected text as a raw literal: the first line end after R"( is skipped.
inline Lines expected(std::string_view text) {
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    return split_lines(text);
}

// A written file's lines: every line must end in CR LF, and no CR or LF may
// stand alone inside one.
inline Lines crlf_lines(const std::string& bytes) {
    Lines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line without CR LF";
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare CR or LF in: " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// Runs `write` on a fresh file in a scratch directory and reads it back.
template <class Write>
Lines written_lines(const std::string& file, Write write) {
    ScratchDir dir;
    {
        TextOut out;
        open_out(out, file, false);
        write(out);
        out.close();
    }
    return crlf_lines(slurp(file));
}

// NAME.rcd under the name as typed and NAME.pas under the name in upper
// case, as a run writes them, in the current folder.
inline void write_program(Design& d, int key) {
    write_program_record_include(d);
    assign_limited(d.name, upper_copy(d.name), name_max);
    write_program_file(d, key);
}
inline void write_program(Design& d) { write_program(d, d.key_field); }

// A harness program in the current directory, harness.pas, and the part of
// a section it includes.
inline void write_harness(const std::string& include_file, const Lines& include, const std::string& program) {
    TextOut out;
    open_out(out, include_file, false);
    for (const std::string& l : include) out.line(l);
    out.close();
    TextOut prog;
    open_out(prog, "harness.pas", false);
    prog.text(program);
    prog.close();
}

using SectionWriter = void (*)(TextOut&, const Design&, const KeyFacts&);

// One section alone, as written into its file.
inline Lines written_section(SectionWriter section, const Design& d, const KeyFacts& k,
                             const std::string& file = "ABC.pas") {
    return written_lines(file, [&](TextOut& out) { section(out, d, k); });
}

// Stops at the first line that differs.
inline void expect_lines(const Lines& actual, const Lines& want) {
    for (std::size_t i = 0; i < std::min(actual.size(), want.size()); ++i)
        ASSERT_EQ(actual[i], want[i]) << "line " << i + 1;
    ASSERT_EQ(actual.size(), want.size());
}

// The lines from the first one equal to `first` up to and including the next
// one equal to `last`.
inline Lines slice(const Lines& all, const std::string& first, const std::string& last) {
    auto b = std::find(all.begin(), all.end(), first);
    if (b == all.end()) return {"<no line " + first + ">"};
    auto e = std::find(b + 1, all.end(), last);
    if (e == all.end()) return {"<no line " + last + " after " + first + ">"};
    return Lines(b, e + 1);
}

inline bool contains(const Lines& all, const std::string& line) {
    return std::find(all.begin(), all.end(), line) != all.end();
}

}  // namespace t6::test
