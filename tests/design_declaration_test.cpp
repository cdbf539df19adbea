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
        EXPECT_EQ(field_kind(c.declaration), c.kind);
    }
}

}  // namespace
}  // namespace t6
