// What a field's declaration says about its type, read in one place for the
// writers, the checks and the data commands.
#include <gtest/gtest.h>

#include "design/model.h"

namespace t6 {
namespace {

TEST(Declaration, TypeKindNumberAndLength) {
    struct Case {
        const char* declaration;
        FieldKind kind;
        bool known;
        int type, length;
    };
    const Case cases[] = {
        {"name : String20;", FieldKind::String, true, 10, 20},
        {"id : String1;", FieldKind::String, true, 1, 1},
        {"note : String80;", FieldKind::String, true, 18, 80},
        {"age : Integer;", FieldKind::Integer, true, 19, 0},
        {"price : real;", FieldKind::Real, true, 20, 0},
        {"flag : char;", FieldKind::Char, true, 0, 1},
        // letter case, blanks and the semicolon do not count
        {"AGE:INTEGER", FieldKind::Integer, true, 19, 0},
        {"x : string 20 ;", FieldKind::String, true, 10, 20},
        {"x : REAL ;;", FieldKind::Real, true, 20, 0},
        // types the generated programs do not declare
        {"x : String7;", FieldKind::String, false, 0, 0},
        {"x : Word;", FieldKind::String, false, 0, 0},
        {"nocolon", FieldKind::String, false, 0, 0},
        {"", FieldKind::String, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        const DeclaredType t = declared_type(c.declaration);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.known, c.known);
        EXPECT_EQ(t.type, c.type);
        EXPECT_EQ(t.length, c.length);
        EXPECT_EQ(Declaration(c.declaration).kind(), c.kind);
    }
}

// The pieces the writers and dialogues print, cut at the first colon.
TEST(Declaration, NameAndTypeParts) {
    struct Case {
        const char* declaration;
        std::string_view name, name_blank, label, type_part;
    };
    const Case cases[] = {
        {"Amount : real;", "Amount", "Amount ", "Amount :", ": real;"},
        {"AGE: Integer;", "AG", "AGE", "AGE:", ": Integer;"},  // as a hand-edited file may have it
        {"a:b:c", "", "a", "a:", ":b:c"},
        {":x", "", "", ":", ":x"},
        {"no colon", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        const Declaration d(c.declaration);
        EXPECT_EQ(d.text(), c.declaration);
        EXPECT_EQ(d.name(), c.name);
        EXPECT_EQ(d.name_blank(), c.name_blank);
        EXPECT_EQ(d.label(), c.label);
        EXPECT_EQ(d.type_part(), c.type_part);
    }
}

// What a field's declaration says follows its text wherever the text is
// set: declared, copied over another field, loaded.
TEST(Declaration, FollowsItsText) {
    Field f;
    EXPECT_EQ(f.declaration.kind(), FieldKind::String);
    EXPECT_FALSE(f.declaration.type().known);
    f.declaration = "age : Integer;";
    EXPECT_EQ(f.declaration.kind(), FieldKind::Integer);
    EXPECT_EQ(f.declaration.name(), "age");
    f.declaration = std::string("price : real;");
    EXPECT_EQ(f.declaration.kind(), FieldKind::Real);
    EXPECT_EQ(f.declaration.type().type, 20);
    Field g;
    g.declaration = "name : String20;";
    f = g;
    EXPECT_EQ(f.declaration.kind(), FieldKind::String);
    EXPECT_EQ(f.declaration.type().length, 20);
    EXPECT_EQ(f.declaration.name(), "name");
    const std::string& text = f.declaration;  // the text where a string is asked for
    EXPECT_EQ(text, "name : String20;");
}

}  // namespace
}  // namespace t6
