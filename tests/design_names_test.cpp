// Which field and program names are accepted.
#include <gtest/gtest.h>

#include "design/model.h"
#include "design/names.h"

namespace t6 {
namespace {

Design with_fields(std::initializer_list<const char*> declarations) {
    Design d = start_design();
    for (const char* decl : declarations) d.fields[d.next_field++].declaration = decl;
    return d;
}

TEST(Names, FieldNamesAcceptedAndRefused) {
    const Design d = with_fields({"city : String20;", "Age : Integer;"});
    for (const char* name : {"SORTED", "MYKEY", "name", "age2x", "title", "_x", "a20", "x", "xy",
                             "clrscr", "Cities", "city3", "Title"})
        EXPECT_TRUE(check_identifier(d, name)) << name;
    const char* refused[] = {
        "", " ", ":", "sort", "Sort", "cr",                       // the model's own table
        "CITY", "age",                                           // duplicates in another case
        "1x", "a b", "x-y", "a.b", "$", "\xC4",                  // no identifier
        "label", "BEGIN", "Record", "threadvar", "xor",          // reserved by the compiler
        "d", "F", "b", "num", "Choice", "DONE", "menu", "printer", "Length", "spaces",
        "match", "fwrite", "Write", "blue",                      // hidden under "with rec do"
        "city1", "CITY2", "age1", "Age2",                        // another field's criteria
    };
    for (const char* name : refused) EXPECT_FALSE(check_identifier(d, name)) << name;
}

TEST(Names, CriteriaClashInEitherOrder) {
    // A field X beside X1 or X2, whichever came first.
    EXPECT_FALSE(check_identifier(with_fields({"x1 : Integer;"}), "x"));
    EXPECT_FALSE(check_identifier(with_fields({"X2 : real;"}), "x"));
    EXPECT_FALSE(check_identifier(with_fields({"x : String5;"}), "X1"));
    EXPECT_TRUE(check_identifier(with_fields({"x : String5;"}), "x3"));
    EXPECT_TRUE(check_identifier(with_fields({"x : String5;"}), "x11"));
}

TEST(Names, AFieldsOwnNameIsNoDuplicateOfItself) {
    const Design d = with_fields({"city : String20;", "age : Integer;"});
    EXPECT_TRUE(check_identifier(d, "CITY", NameUse::field, 1));
    EXPECT_FALSE(check_identifier(d, "age", NameUse::field, 1));
    EXPECT_TRUE(check_identifier(d, "city1", NameUse::field, 1));  // its own criteria move with it
    // Fields beyond the defined ones can be named for an insertion in progress.
    Design grown = d;
    grown.fields[3].declaration = "zip : String5;";
    EXPECT_FALSE(check_identifier(grown, "zip", NameUse::field, 1, 3));
    EXPECT_TRUE(check_identifier(grown, "zip", NameUse::field, 3, 3));
}

TEST(Names, ProgramNamesAcceptedAndRefused) {
    const Design d = start_design();
    for (const char* name : {"abc", "books", "inv2", "ABC", "Stock", "_p"})
        EXPECT_TRUE(check_identifier(d, name, NameUse::program)) << name;
    for (const char* name : {"", "sort", "1abc", "a b", "label", "Begin", "d", "edit", "Edit",
                             "clrscr", "crt", "Dos", "windows", "editln", "find", "Startup",
                             "main", "rec", "recs", "num", "title", "match", "lst", "Printer"})
        EXPECT_FALSE(check_identifier(d, name, NameUse::program)) << name;
}

TEST(Names, PascalIdentifiers) {
    for (const char* s : {"a", "_", "_9", "Z9_z", "abc_DEF"}) EXPECT_TRUE(is_pascal_identifier(s)) << s;
    for (const char* s : {"", "9", "9a", "a b", "a-b", "\xE9t\xE9", "a$"}) EXPECT_FALSE(is_pascal_identifier(s)) << s;
}

}  // namespace
}  // namespace t6
