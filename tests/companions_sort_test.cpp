// The sort program writer: the lines of NAMEs.pas that follow the design
// and its record include file (whole texts are in the golden files); the
// file it replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "companions/companions.h"
#include "design/record_include.h"
#include "design/run_end.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

std::vector<std::string> lines_of(const std::string& data) { return text_lines(data, 100000); }

struct SortWriterTest : ::testing::Test {
    test::ScratchDir dir;
    Design d = start_design();

    // The design as the writer finds it: NAME.rcd written under the name as
    // typed, then the name upper-cased.
    void design(const std::string& name, std::vector<std::string> declarations, int key, bool is_new) {
        d.name = name;
        for (std::size_t i = 0; i < declarations.size(); ++i) d.fields[i + 1].declaration = declarations[i];
        d.next_field = static_cast<int16_t>(declarations.size() + 1);
        d.key_field = static_cast<int16_t>(key);
        d.new_design = is_new;
        write_program_record_include(d);
        d.name = upper_copy(d.name);
    }
};

// The parts of the text that depend on the design.
struct DesignCase {
    const char* what;
    std::vector<std::string> declarations;
    int key;
    std::vector<std::string> record;  // between "   CustRec = Record" and the empty line
    const char* comparison;
};

const DesignCase design_cases[] = {
    {"key is the first field",
     {"city : String20;", "zip : String5;"},
     1,
     {"   city : String20;", "   zip : String5;", "end;"},
     "  LowerCustomer := FirstCust.city < SecondCust.city ;  { define sort order }"},
    {"real key, last of three",
     {"item : String75;", "count : Integer;", "amount : real;"},
     3,
     {"   item : String75;", "   count : Integer;", "   amount : real;", "end;"},
     "  LowerCustomer := FirstCust.amount < SecondCust.amount ;  { define sort order }"},
    {"one Integer field",
     {"n : Integer;"},
     1,
     {"   n : Integer;", "end;"},
     "  LowerCustomer := FirstCust.n < SecondCust.n ;  { define sort order }"},
    {"a key number that names no field falls back to field 1",
     {"code : String10;", "qty : Integer;"},
     7,
     {"   code : String10;", "   qty : Integer;", "end;"},
     "  LowerCustomer := FirstCust.code < SecondCust.code ;  { define sort order }"},
};

TEST_F(SortWriterTest, RecordAndComparisonFollowTheDesign) {
    for (const DesignCase& c : design_cases) {
        SCOPED_TRACE(c.what);
        d = start_design();
        design("zz", c.declarations, c.key, true);
        write_sort_program(d);
        std::vector<std::string> lines = lines_of(test::slurp("ZZs.pas"));
        ASSERT_EQ(lines.size(), 138u + c.record.size());
        EXPECT_EQ(lines[23], "   CustRec = Record");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 24, lines.begin() + 24 + c.record.size()), c.record);
        EXPECT_EQ(lines[24 + c.record.size()], "");
        EXPECT_EQ(lines[24 + c.record.size() + 1], "CustFileType = file of CustRec;");
        // Every other line is the same for every design.
        auto function = std::find(lines.begin(), lines.end(),
                                  "function LowerCustomer(var FirstCust, SecondCust : CustRec) : boolean;");
        ASSERT_LT(function + 9, lines.end());
        EXPECT_EQ(function[8], "begin");
        EXPECT_EQ(function[9], c.comparison);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("'ZZ.DAT')") != std::string::npos; }),
                  3);
    }
}

// The field lines come from the file on disk, as they stand there, each cut
// to 200 characters; its first line is dropped whatever it says.
TEST_F(SortWriterTest, CopiesTheRecordIncludeFileAsItStands) {
    design("abc", {"name : String20;"}, 1, true);
    const std::string long_line = "   {" + std::string(230, 'x') + "}";
    {
        TextOut out;
        open_out(out, "abc.rcd", false);
        out.line("anything at all");
        out.line("   first : String3;");
        out.line(long_line);
        out.line("end;");
        out.close();
    }
    write_sort_program(d);
    std::vector<std::string> lines = lines_of(test::slurp("ABCs.pas"));
    EXPECT_EQ(lines[23], "   CustRec = Record");
    EXPECT_EQ(lines[24], "   first : String3;");
    EXPECT_EQ(lines[25], long_line.substr(0, 200));
    EXPECT_EQ(lines[26], "end;");
    EXPECT_EQ(lines[27], "");
}

// A file of the name in another letter case gives way: one file remains.
TEST_F(SortWriterTest, ReplacesAnExistingFileUnderAnyCase) {
    design("abc", {"name : String20;"}, 1, true);
    {
        TextOut old;
        open_out(old, "ABCS.PAS", false);
        old.line("old");
        old.close();
    }
    write_sort_program(d);
    EXPECT_EQ(find_file("ABCs.pas"), "ABCs.pas");
    EXPECT_EQ(test::slurp("ABCS.PAS"), "<missing>");
}

// The old sort program stays as it was.
TEST_F(SortWriterTest, MissingRecordIncludeFileEndsTheRun) {
    design("abc", {"name : String20;"}, 1, true);
    std::filesystem::remove("abc.rcd");
    {
        TextOut old;
        open_out(old, "ABCs.pas", false);
        old.line("old sort program");
        old.close();
    }
    try {
        write_sort_program(d);
        FAIL() << "no error";
    } catch (const RunEnd& e) {
        EXPECT_EQ(e.exit_code, err::file_not_found);
        EXPECT_NE(e.message.find("Runtime error 2 at "), std::string::npos) << e.message;
    }
    EXPECT_EQ(test::slurp("ABCs.pas"), "old sort program\r\n");
}

TEST_F(SortWriterTest, FailedWriteEndsTheRun) {
    design("abc", {"name : String20;"}, 1, true);
    inject_file_fault(FileOp::write, 28 /* ENOSPC */, 40);
    try {
        write_sort_program(d);
        FAIL() << "no error";
    } catch (const RunEnd& e) {
        EXPECT_EQ(e.exit_code, err::disk_write);
    }
    clear_file_faults();
}

}  // namespace
}  // namespace t6
