// Fixtures of the support library's tests and benchmarks: Pascal programs
// written and compiled in the current directory, and the designs the
// generated programs are tried on. Header only, without GoogleTest, so that
// the benchmarks can use it too.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "design/model.h"
#include "tests/command_output.h"
#include "tests/test_support.h"

namespace t6::test {

// Compiles NAME (and what the generator wrote beside it) in the current
// directory with the compile command; its messages go to compile.log.
inline int compile(const std::string& name) {
    return std::system((std::string(T6_SOURCE_DIR) + "/scripts/compile " + name + " > compile.log 2>&1").c_str());
}

inline void write_text(const std::filesystem::path& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

// Bytes of a file; "" when it is not there.
inline std::string file_bytes(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The length the field editor gives a declaration: 150 and 200 for the
// numbers, 1 for char, n for Stringn.
inline int length_of(const std::string& declaration) {
    switch (Declaration(declaration).kind()) {
    case FieldKind::Integer: return 150;
    case FieldKind::Real: return 200;
    case FieldKind::Char: return 1;
    case FieldKind::String: break;
    }
    auto p = declaration.find("String");
    return p == std::string::npos ? 0 : std::stoi(declaration.substr(p + 6));
}

// A new design with five places before the point and one after.
inline Design new_design(const std::string& name, const std::string& title) {
    Design d = start_design();
    d.name = name;
    d.title = title;
    d.places_before = 5;
    d.places_after = 1;
    d.new_design = true;
    return d;
}

// A field whose prompt starts at col,row (screen row) and whose input area
// starts at input_col on the same row.
inline Field& add_field_at(Design& d, const std::string& declaration, const std::string& prompt, int col, int row,
                           int input_col, int length) {
    Field& f = d.fields[d.next_field++];
    f.declaration = declaration;
    f.prompt = prompt;
    f.length = static_cast<int16_t>(length);
    f.prompt_end_col = static_cast<int16_t>(col + prompt.size());
    f.prompt_row = static_cast<int16_t>(row - 1);
    f.input_col = static_cast<int16_t>(input_col);
    f.input_row = static_cast<int16_t>(row - 1);
    return f;
}

// The typical first run: abc with name : String20 (the key) and age : Integer.
inline Design typical_design(const std::string& title = "Address list") {
    Design d = new_design("abc", title);
    d.key_field = 1;
    add_field_at(d, "name : String20;", "Name:", 5, 6, 11, 20);
    add_field_at(d, "age : Integer;", "Age:", 5, 8, 11, 150);
    return d;
}

// Where the compiler puts the typical design's fields: its record's size
// and the offset of age (asked of fpc, not assumed); 0 and 0 when it cannot
// be asked. Needs abc.rcd in the current directory.
struct TypicalLayout {
    std::size_t size = 0, age_at = 0;
};
inline TypicalLayout typical_layout() {
    write_text("layout.pas", "program layout;\nuses Crt;\n{$I TYPES.INC}\n{$I abc.rcd}\nvar r : recs;\nbegin\n"
                             "  Writeln(SizeOf(recs), ' ', PtrUInt(@r.age) - PtrUInt(@r));\nend.\n");
    TypicalLayout l;
    if (compile("layout") != 0) return l;
    std::istringstream(command_output("./layout </dev/null")) >> l.size >> l.age_at;
    return l;
}

// A record of the typical design as the programs store it: name (String20)
// in its 21 bytes, age (Integer, 32 bits) at offset 24, 28 bytes in all.
inline std::string typical_record(const std::string& name, std::int32_t age) {
    std::string rec(28, '\0');
    rec[0] = static_cast<char>(name.size());
    rec.replace(1, name.size(), name);
    for (int i = 0; i < 4; ++i) rec[24 + i] = static_cast<char>((static_cast<std::uint32_t>(age) >> (8 * i)) & 0xFF);
    return rec;
}

}  // namespace t6::test
