// The record layout against the compiler: a probe that declares the record
// of each design as the generated program does prints SizeOf and every
// field's offset, and the layout module must say the same.
#include "exchange/layout.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

using test::design_of;

// Declares f1 to f20, one field for each of the table's entries 1 to 20. The suffix supplies all
// that follows the name, and char is not among them, so other designs below cover it.
std::vector<std::string> every_type() {
    std::vector<std::string> decls;
    for (int t = 1; t <= 20; ++t) decls.push_back("f" + std::to_string(t) + std::string(type_table[t].suffix));
    return decls;
}

// Designs covering every type of the type table and char, in orders that
// put padding between fields and at the end.
const std::vector<std::vector<std::string>> designs = {
    every_type(),
    {"name : String50;", "amount : real;"},
    {"a : String1;", "b : Integer;", "c : String2;", "d : real;", "e : char;"},
    {"amount : real;", "code : String1;"},
    {"n : Integer;", "c : char;"},
    {"c : char;", "n : Integer;", "s : String3;"},
    {"s : String6;", "r : real;", "t : String4;", "i : Integer;"},
    {"only : char;"},
    {"only : real;"},
    {"only : Integer;"},
    {"only : String80;"},
    {"a : String5;", "b : String10;", "c : String12;", "d : String15;"},
    {"a : String25;", "b : Integer;", "c : String30;", "d : Integer;", "e : String40;", "f : real;"},
    {"a : String60;", "b : char;", "c : String65;", "d : char;", "e : String75;", "f : real;", "g : char;"},
    {"lower : string20;", "MIXED : REAL;", "i : INTEGER;"},
};

TEST(ExchangeLayout, AgreesWithTheCompiler) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir scratch;
    std::string program = "program probe;\nuses Crt;\n" + test::string_types();
    std::string body;
    for (std::size_t k = 0; k < designs.size(); ++k) {
        const Design d = design_of("p", designs[k]);
        const std::string type = "recs" + std::to_string(k);
        program += test::record_declaration(d, type);
        program += "var v" + std::to_string(k) + " : " + type + ";\n";
        body += "  Write(SizeOf(" + type + "));\n";
        for (int i = 1; i <= d.field_count(); ++i)
            body += "  Write(' ', PtrUInt(@v" + std::to_string(k) + "." + std::string(d.fields[i].declaration.name()) +
                    ") - PtrUInt(@v" + std::to_string(k) + "));\n";
        body += "  Writeln;\n";
    }
    program += "begin\n" + body + "end.\n";
    std::istringstream out(test::compile_and_run(program));

    for (std::size_t k = 0; k < designs.size(); ++k) {
        SCOPED_TRACE("design " + std::to_string(k));
        RecordLayout layout;
        std::string error;
        ASSERT_TRUE(record_layout(design_of("p", designs[k]), layout, error)) << error;
        std::string line;
        ASSERT_TRUE(std::getline(out, line));
        std::istringstream numbers(line);
        std::size_t size = 0;
        numbers >> size;
        EXPECT_EQ(layout.size, size);
        for (const FieldLayout& f : layout.fields) {
            std::size_t offset = 0;
            numbers >> offset;
            EXPECT_EQ(f.offset, offset) << f.name;
        }
    }
}

TEST(ExchangeLayout, FieldSizesAndKinds) {
    RecordLayout layout;
    std::string error;
    ASSERT_TRUE(record_layout(design_of("p", every_type()), layout, error)) << error;
    // Table entries 1 to 18 are strings, 19 is Integer and 20 is real, while the layout counts
    // from 0, hence t - 1. A string takes one byte more than its length, for the length byte:
    // String80 takes 81.
    for (int t = 1; t <= 18; ++t) {
        EXPECT_EQ(layout.fields[t - 1].kind, FieldKind::String);
        EXPECT_EQ(layout.fields[t - 1].capacity, type_table[t].length);
        EXPECT_EQ(layout.fields[t - 1].size, static_cast<std::size_t>(type_table[t].length) + 1);
    }
    EXPECT_EQ(layout.fields[18].kind, FieldKind::Integer);
    EXPECT_EQ(layout.fields[18].size, 4u);
    EXPECT_EQ(layout.fields[19].kind, FieldKind::Real);
    EXPECT_EQ(layout.fields[19].size, 8u);
}

// Refused are a design without fields, a string length with no type in the generated prologue, a
// type outside the table, and a declaration without a type. One bad field refuses the whole
// design, even after a good one, and the reason must not be empty.
TEST(ExchangeLayout, RefusesWhatTheProgramCannotDeclare) {
    for (const std::vector<std::string>& decls : std::vector<std::vector<std::string>>{
             {}, {"a : String7;"}, {"a : Integer;", "b : word;"}, {"a"}}) {
        RecordLayout layout;
        std::string error;
        EXPECT_FALSE(record_layout(design_of("p", decls), layout, error));
        EXPECT_FALSE(error.empty());
    }
}

// The design counts its key from 1 and the layout from 0, so key 2 becomes 1. Key 7 of two fields
// names none and falls back to 0, the first.
TEST(ExchangeLayout, KeyFieldOutOfRangeIsTheFirst) {
    RecordLayout layout;
    std::string error;
    ASSERT_TRUE(record_layout(design_of("p", {"a : char;", "b : Integer;"}, 2), layout, error));
    EXPECT_EQ(layout.key, 1);
    ASSERT_TRUE(record_layout(design_of("p", {"a : char;", "b : Integer;"}, 7), layout, error));
    EXPECT_EQ(layout.key, 0);
}

}  // namespace
}  // namespace t6
