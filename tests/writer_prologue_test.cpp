// The head of NAME.pas (whole texts are in the golden files): the name, the
// record lines and the two type sections around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using namespace test;

// The section's file split at CR LF; every line must end with CR LF.
Lines prologue_lines(const Design& d) { return written_section(write_prologue, d, key_facts(d, 1), "out.pas"); }

TEST(WriterPrologue, NameGoesIntoProgramLineAndFileConstants) {
    auto got = prologue_lines(make_design("INV7", {"qty : Integer;"}));
    EXPECT_EQ(got[0], "Program INV7;");
    // These are fixed positions in the head, counted from 0, so a line added or removed above the
    // file constants moves all four expectations.
    EXPECT_EQ(got[19], "   filename  = 'INV7.DAT';");
    EXPECT_EQ(got[20], "   keyfilename = 'INV7.TMP';");
    EXPECT_EQ(got[21], "   prnfile   = 'INV7.PRN';");
    EXPECT_EQ(got[22], "   setupfile = 'INV7.CNF';");
}

// The record holds one line per field, each declaration copied verbatim.
TEST(WriterPrologue, RecordLinesFollowTheFields) {
    struct Case {
        std::vector<const char*> fields;
    };
    const std::vector<Case> cases = {
        {{"amount : real;"}},
        {{"a : String1;", "b : char;", "price : real;", "Mixed Case : String80;"}},
    };
    for (const auto& c : cases) {
        Design d = make_design("X", {});
        // next_field is the next free slot, and raising it after each store leaves it one past the
        // last field. Only the declaration is filled in, so the record lines cannot depend on
        // lengths or positions.
        for (const char* decl : c.fields) d.fields[d.next_field++].declaration = decl;
        auto got = prologue_lines(d);
        auto at = std::find(got.begin(), got.end(), "   recs = record");
        ASSERT_NE(at, got.end());
        ASSERT_EQ(*(at - 1), "type");
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(*(at + 1 + i), std::string("      ") + c.fields[i]);
        // With four fields the record must close at at + 5; a line too many or too few after the
        // header fails here.
        EXPECT_EQ(*(at + 1 + c.fields.size()), "   end;");
    }
}

TEST(WriterPrologue, SameForDesignsDifferingOnlyInLayoutTitleAndFormulas) {
    Design a = make_design("ABC", {"name : String20;", "age : Integer;"});
    // The copy keeps the name and both declarations, so key_facts sees the same key field in a and
    // b.
    Design b = a;
    b.title = "It's a title";
    b.fields[1].prompt = "Name:";
    b.fields[1].prompt_end_col = 17;
    b.fields[2].input_row = 9;
    b.formula_count = 1;
    b.formulas[1] = {"age*2:5:1", 30, 10};
    EXPECT_EQ(prologue_lines(a), prologue_lines(b));
}

TEST(WriterPrologue, TwoTypeSectionsWithTheirIndentation) {
    auto got = prologue_lines(make_design("ABC", {"name : String20;"}));
    std::vector<std::size_t> types;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] == "type") types.push_back(i);
    // Asserted because types[1] is used as an index below.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(got[types[1] - 2], "   Choices      = Array[1..12] of String25;");
    // The offsets hold for a record of one field: header at +1, field at +2, end at +3. A second
    // field would push the trecs lines down by one.
    EXPECT_EQ(got[types[1] + 1], "   recs = record");
    EXPECT_EQ(got[types[1] + 3], "   end;");
    EXPECT_EQ(got[types[1] + 5], "trecs = record");
    EXPECT_EQ(got[types[1] + 7], "end;");
}

TEST(WriterPrologue, DesignWithoutFieldsGivesAnEmptyRecord) {
    // prologue_lines asks for the facts of key field 1 even here, so key_facts must cope with a
    // field that was not filled in.
    auto got = prologue_lines(make_design("ABC", {}));
    auto at = std::find(got.begin(), got.end(), "   recs = record");
    ASSERT_NE(at, got.end());
    EXPECT_EQ(*(at + 1), "   end;");
}

}  // namespace
}  // namespace t6
