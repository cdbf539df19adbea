// Whole generated programs: a table of designs written by the writer and
// compiled with compile against the support library, the files of the
// write, and its failures. (The text of the
// programs is compared whole in the golden files.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "design/run_end.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

using namespace test;

// Where the prompt starts and the screen rows, as placed on the screen.
struct PlacedField {
    const char* declaration;
    const char* prompt;
    int col, row;  // where the prompt starts, screen row
    int input_col, input_row;
};

void add_field(Design& d, const PlacedField& s) {
    test::add_field(d, s.declaration, s.prompt, length_of(s.declaration),
                    s.col + static_cast<int>(std::string(s.prompt).size()), s.row - 1, s.input_col, s.input_row - 1);
}

Design base(const char* name, const char* title) {
    Design d = design_named(name, title);
    d.new_design = true;
    return d;
}

void add_formula(Design& d, const char* text, int col, int row) { test::add_formula(d, text, col, row - 1); }

// n fields of rotating kinds, two columns of prompts down the screen.
Design many_fields(const char* name, int n) {
    static const char* types[] = {" : String20;", " : Integer;", " : real;", " : String5;", " : String80;"};
    Design d = base(name, "Many fields");
    static std::vector<std::string> keep;
    for (int i = 1; i <= n; ++i) {
        keep.push_back("v" + std::to_string(i) + "x" + types[i % 5]);
        keep.push_back("F" + std::to_string(i) + ":");
        int row = 5 + (i - 1) % 18, col = (i - 1) / 18 * 26 + 2;
        add_field(d, {keep[keep.size() - 2].c_str(), keep.back().c_str(), col, row, col + 5, row});
    }
    return d;
}

struct GoldenCase {
    const char* what;
    std::function<Design()> make;
    int key;
};

const std::vector<GoldenCase>& golden_cases() {
    static const std::vector<GoldenCase> cases = {
        {"typical first run, String key",
         [] {
             Design d = base("abc", "Address list");
             add_field(d, {"name : String20;", "Name:", 5, 6, 11, 6});
             add_field(d, {"age : Integer;", "Age:", 5, 8, 11, 8});
             return d;
         },
         1},
        {"Integer key",
         [] {
             Design d = base("codes", "Numbers");
             add_field(d, {"tag : String10;", "Tag:", 5, 6, 12, 6});
             add_field(d, {"code : Integer;", "Code:", 5, 8, 12, 8});
             return d;
         },
         2},
        {"real key with formulas: own width, places appended, a comma",
         [] {
             Design d = base("shop", "Shop stock");
             add_field(d, {"item : String30;", "Item:", 3, 6, 10, 6});
             add_field(d, {"price : real;", "Price:", 3, 8, 10, 8});
             add_field(d, {"qty : Integer;", "Quantity:", 3, 10, 13, 10});
             add_formula(d, "price*qty:8:2", 40, 8);
             add_formula(d, "price*1.2:5:1", 40, 10);
             add_formula(d, "price:6:2,' each'", 40, 12);
             return d;
         },
         2},
        {"one field", [] {
             Design d = base("one", "");
             add_field(d, {"only : String15;", "Only:", 5, 6, 11, 6});
             return d;
         },
         1},
        {"three fields", [] { return many_fields("three", 3); }, 1},
        {"25 fields", [] { return many_fields("tw", 25); }, 1},
        {"35 fields", [] { return many_fields("th", 35); }, 3},
        {"50 fields", [] { return many_fields("fifty", 50); }, 1},
        {"only String fields",
         [] {
             Design d = base("strs", "Names");
             add_field(d, {"first : String20;", "First:", 5, 6, 12, 6});
             add_field(d, {"last : String25;", "Last:", 5, 7, 12, 7});
             add_field(d, {"city : String1;", "City:", 5, 8, 12, 8});
             return d;
         },
         2},
        {"only numeric fields",
         [] {
             Design d = base("nums", "Measures");
             add_field(d, {"width : real;", "Width:", 5, 6, 12, 6});
             add_field(d, {"count : Integer;", "Count:", 5, 7, 12, 7});
             add_formula(d, "width*count:7:2", 30, 7);
             return d;
         },
         2},
        {"quotes in prompts and title, two prompts on a row",
         [] {
             Design d = base("qu", "Bob's 'best' list");
             add_field(d, {"who : String20;", "Who's there:", 2, 6, 15, 6});
             add_field(d, {"nick : String10;", "'Nick':", 40, 6, 48, 6});
             add_field(d, {"age : Integer;", "Age:", 2, 8, 8, 8});
             return d;
         },
         1},
    };
    return cases;
}

// Writes the program as the writer does after the capture; true when the
// file came out under NAME.pas.
std::vector<std::string> write_program(Design& d, int key) {
    test::write_program(d, key);
    EXPECT_TRUE(fs::exists(d.name + ".pas"));
    return crlf_lines(test::slurp(d.name + ".pas"));
}

using test::have_fpc;

// Compiles NAME.pas in the current directory against the support library;
// "" when it compiled, else what compile said.
std::string compile_errors(const std::string& name) {
    if (test::compile(name) == 0) return {};
    return test::slurp("compile.log");
}

TEST(WriterGolden, ProgramsCompile) {
    if (!have_fpc()) GTEST_SKIP() << "no Pascal compiler";
    for (const auto& c : golden_cases()) {
        test::ScratchDir dir;
        Design d = c.make();
        write_program(d, c.key);
        EXPECT_EQ(compile_errors(d.name), "") << c.what;
    }
}

// The record include file goes out under the name as typed, the program
// under the upper-case name.
TEST(WriterGolden, FileNames) {
    test::ScratchDir dir;
    Design d = golden_cases()[0].make();
    write_program(d, 1);
    EXPECT_EQ(d.name, "ABC");
    EXPECT_EQ(test::dir_entries(), (std::vector<std::string>{"ABC.pas", "abc.rcd"}));
    EXPECT_EQ(test::slurp("abc.rcd"), "recs = record\r\n   name : String20;\r\n   age : Integer;\r\nend;\r\n");
}

// An existing file of any case is replaced, not kept beside the new one.
TEST(WriterGolden, ReplacesAnOldProgramFile) {
    test::ScratchDir dir;
    { std::FILE* f = std::fopen("ABC.pas", "wb"); std::fputs("old\r\n", f); std::fclose(f); }
    Design d = golden_cases()[0].make();
    auto lines = write_program(d, 1);
    EXPECT_EQ(lines.front(), "Program ABC;");
}

// A failing create or write ends the run with the runtime error report;
// what was written before stays.
TEST(WriterGolden, FileFailuresEndTheRun) {
    struct Case {
        const char* what;
        FileOp op;
        int error, after;
        int exit_code;
        bool rcd_written, program_exists;
    };
    const Case cases[] = {
        {"record include file cannot be created", FileOp::create, EACCES, 0, err::access_denied, false, false},
        {"program file cannot be created", FileOp::create, EACCES, 1, err::access_denied, true, false},
        // No fragment of the program is left behind.
        {"disk full in the middle of the program", FileOp::write, ENOSPC, 400, err::disk_write, true, false},
        {"flush of the program fails", FileOp::flush, EIO, 1, err::disk_write, true, false},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        Design d = golden_cases()[0].make();
        ScriptedTerminal term;
        attach_terminal(term);
        inject_file_fault(c.op, c.error, c.after);
        int code = 0;
        try {
            test::write_program(d, 1);
        } catch (const RunEnd& end) {
            code = end.exit_code;
        }
        clear_file_faults();
        EXPECT_EQ(code, c.exit_code) << c.what;
        EXPECT_EQ(fs::exists("abc.rcd") && test::slurp("abc.rcd").size() == 61, c.rcd_written) << c.what;
        EXPECT_EQ(fs::exists("ABC.pas"), c.program_exists) << c.what;
    }
}

}  // namespace
}  // namespace t6
