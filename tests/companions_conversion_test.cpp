// The conversion program writer: the lines of conv.pas that follow loaded
// designs, changed and unchanged (whole texts are in the golden files).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "companions/companions.h"
#include "design/run_end.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

// `count` lines from the first one equal to `first`; fewer at the end of the file.
std::vector<std::string> lines_from(const std::vector<std::string>& lines, std::string_view first,
                                    std::size_t count) {
    auto from = std::find(lines.begin(), lines.end(), first);
    return {from, from + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), lines.end() - from)};
}

struct Slot {
    const char* old_declaration;  // as loaded; "" for none
    const char* declaration;      // as edited; "" above the last field
    int changed;
};

Design loaded_design(const std::string& name, const std::vector<Slot>& slots) {
    Design d = start_design();
    d.name = name;
    d.new_design = false;
    int n = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Field& f = d.fields[i + 1];
        f.old_declaration = slots[i].old_declaration;
        f.declaration = slots[i].declaration;
        f.changed = static_cast<int16_t>(slots[i].changed);
        if (!f.declaration.empty()) n = static_cast<int>(i + 1);
    }
    d.next_field = static_cast<int16_t>(n + 1);
    return d;
}

struct ConversionWriterTest : ::testing::Test {
    test::ScratchDir dir;
};

// Loaded with name, age, city, phone; then age deleted, id inserted before
// name, city retyped from String10 to String20, note and score appended.
TEST_F(ConversionWriterTest, ChangedDesignCopiesOnlyUnchangedFields) {
    Design d = loaded_design("ABC", {
                                        {"name : String20;", "id : Integer;", 1},
                                        {"age : Integer;", "name : String20;", 0},
                                        {"city : String10;", "city : String20;", 1},
                                        {"phone : String12;", "phone : String12;", 0},
                                        {"", "note : String40;", 1},
                                        {"", "score : real;", 1},
                                    });
    write_conversion_program(d);
    const std::vector<std::string> lines = text_lines(test::slurp("conv.pas"), 1000);
    EXPECT_EQ(lines_from(lines, "recs = record", 15),
              (std::vector<std::string>{"recs = record", "   name : String20;", "   age : Integer;",
                                        "   city : String10;", "   phone : String12;", "End;", "recout = record",
                                        "   id : Integer;", "   name : String20;", "   city : String20;",
                                        "   phone : String12;", "   note : String40;", "   score : real;", "End;",
                                        ""}));
    EXPECT_EQ(lines_from(lines, "      read(filein,inrec);", 8),
              (std::vector<std::string>{
                  "      read(filein,inrec);",
                  "      outrec.id  := 0;",
                  "      outrec.name  := inrec.name ;",
                  "      outrec.city  := '';",
                  "      outrec.phone  := inrec.phone ;",
                  "      outrec.note  := '';",
                  "      outrec.score  := 0;",
                  "      write(fileout,outrec);",
              }));
}

// A loaded design that was not changed: both record types alike, every field copied.
TEST_F(ConversionWriterTest, UnchangedDesignCopiesEveryField) {
    Design d = loaded_design("SHOP", {
                                         {"city : String20;", "city : String20;", 0},
                                         {"amount : real;", "amount : real;", 0},
                                     });
    write_conversion_program(d);
    std::vector<std::string> lines = text_lines(test::slurp("conv.pas"), 1000);
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 14),
              (std::vector<std::string>{"recs = record", "   city : String20;", "   amount : real;", "End;",
                                        "recout = record", "   city : String20;", "   amount : real;", "End;"}));
    EXPECT_EQ(lines[33], "      outrec.city  := inrec.city ;");
    EXPECT_EQ(lines[34], "      outrec.amount  := inrec.amount ;");
    EXPECT_EQ(lines[25], "   Write('Converting SHOP.DAT');");
    EXPECT_EQ(lines[28], "   assign(fileout,'SHOP.TMP');");
    EXPECT_EQ(lines[40], "   rename(fileout,'SHOP.DAT');");
}

TEST_F(ConversionWriterTest, AssignmentLineByMarkAndKind) {
    struct Case {
        const char* declaration;
        int changed;
        const char* line;
    };
    const Case cases[] = {
        {"city : String20;", 0, "      outrec.city  := inrec.city ;"},
        {"city : String20;", 1, "      outrec.city  := '';"},
        {"age : Integer;", 0, "      outrec.age  := inrec.age ;"},
        {"age : Integer;", 1, "      outrec.age  := 0;"},
        {"amount : real;", 1, "      outrec.amount  := 0;"},
        {"first name : String1;", 1, "      outrec.first name  := '';"},
        {"flag : char;", 0, "      outrec.flag  := inrec.flag ;"},
        // A char cannot take '', which would not compile.
        {"flag : char;", 1, "      outrec.flag  := ' ';"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        Field f;
        f.declaration = c.declaration;
        f.changed = static_cast<int16_t>(c.changed);
        EXPECT_EQ(conversion_line(f), c.line);
    }
}

// A changed field declared as one of the old fields is copied by name:
// letter case and the blanks around the colon do not count, the type does.
TEST_F(ConversionWriterTest, AChangedFieldDeclaredAsBeforeIsCopied) {
    struct Case {
        const char* declaration;
        const char* line;
    };
    const Case cases[] = {
        {"city : String10;", "      outrec.city  := inrec.city ;"},
        {"City : string10;", "      outrec.City  := inrec.City ;"},
        {"city:String10;", "      outrec.city := inrec.city;"},
        {"age : Integer;", "      outrec.age  := inrec.age ;"},  // an old field of another slot
        {"city : String20;", "      outrec.city  := '';"},
        {"town : String10;", "      outrec.town  := '';"},
        {"age : real;", "      outrec.age  := 0;"},
        {"city : String10 ;", "      outrec.city  := '';"},  // a blank elsewhere is a difference
    };
    Design d = loaded_design("ABC", {{"name : String20;", "", 0}, {"city  :  String10;", "", 0},
                                     {"age : Integer;", "", 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        Field f;
        f.declaration = c.declaration;
        f.changed = 1;
        EXPECT_EQ(conversion_line(d, f), c.line);
    }
}

TEST_F(ConversionWriterTest, FailedCreateEndsTheRun) {
    Design d = loaded_design("ABC", {{"name : String20;", "name : String20;", 0}});
    inject_file_fault(FileOp::create, 13 /* EACCES */);
    try {
        write_conversion_program(d);
        FAIL() << "no error";
    } catch (const RunEnd& e) {
        EXPECT_EQ(e.exit_code, err::access_denied);
    }
    clear_file_faults();
}

}  // namespace
}  // namespace t6
