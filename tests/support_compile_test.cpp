// Programs written by the real generator compile with the compile command
// against the support library: a corpus of designs of every shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "companions/companions.h"
#include "console/terminal.h"
#include "tests/test_support.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

bool have_fpc() { return std::system("fpc -iV >/dev/null 2>&1") == 0; }

int length_of(const std::string& declaration) {
    switch (field_kind(declaration)) {
        case FieldKind::Integer: return 150;
        case FieldKind::Real: return 200;
        case FieldKind::Char: return 1;
        case FieldKind::String: break;
    }
    return std::atoi(declaration.c_str() + declaration.find("String") + 6);
}

// A field whose prompt starts at col,row (screen row) and whose input
// area starts at input_col on the same row.
void add_field(Design& d, const std::string& declaration, const std::string& prompt, int col, int row,
               int input_col) {
    Field& f = d.fields[d.next_field++];
    f.declaration = declaration;
    f.old_declaration = "";
    f.prompt = prompt;
    f.length = static_cast<int16_t>(length_of(declaration));
    f.prompt_end_col = static_cast<int16_t>(col + prompt.size());
    f.prompt_row = static_cast<int16_t>(row - 1);
    f.input_col = static_cast<int16_t>(input_col);
    f.input_row = static_cast<int16_t>(row - 1);
}

Design base(const std::string& name, const std::string& title) {
    Design d = start_design();
    d.name = name;
    d.title = title;
    d.places_before = 5;
    d.places_after = 1;
    d.new_design = true;
    return d;
}

Design mixed(const std::string& name, int n) {
    static const char* types[] = {" : String20;", " : Integer;", " : real;", " : String5;", " : String80;",
                                  " : String1;"};
    Design d = base(name, "Mixed fields");
    for (int i = 1; i <= n; ++i) {
        int row = 4 + (i - 1) % 19, col = (i - 1) / 19 * 26 + 2;
        std::string type = types[i % 6];
        if (col > 40 && type == " : String80;") type = " : String10;";
        add_field(d, "v" + std::to_string(i) + "x" + type, "F" + std::to_string(i) + ":", col, row, col + 5);
    }
    return d;
}

struct CorpusCase {
    const char* what;
    std::function<Design()> make;
    int key;
    bool loaded;  // a loaded and changed design: conv.pas as well
};

const std::vector<CorpusCase>& corpus() {
    static const std::vector<CorpusCase> cases = {
        {"typical first run",
         [] {
             Design d = base("abc", "Address list");
             add_field(d, "name : String20;", "Name:", 5, 6, 11);
             add_field(d, "age : Integer;", "Age:", 5, 8, 11);
             return d;
         },
         1, false},
        {"real key with formulas",
         [] {
             Design d = base("shop", "Shop stock");
             add_field(d, "item : String30;", "Item:", 3, 6, 10);
             add_field(d, "price : real;", "Price:", 3, 8, 10);
             add_field(d, "qty : Integer;", "Quantity:", 3, 10, 13);
             d.formulas[++d.formula_count] = {"price*qty:8:2", 40, 7};
             d.formulas[++d.formula_count] = {"price:6:2,' each'", 40, 9};
             return d;
         },
         2, false},
        {"Integer key", [] {
             Design d = base("codes", "Codes");
             add_field(d, "tag : String10;", "Tag:", 5, 6, 12);
             add_field(d, "code : Integer;", "Code:", 5, 8, 12);
             return d;
         }, 2, false},
        {"25 fields of mixed kinds", [] { return mixed("tw", 25); }, 1, false},
        {"50 fields of mixed kinds", [] { return mixed("fifty", 50); }, 4, false},
        {"only String fields",
         [] {
             Design d = base("strs", "Names");
             add_field(d, "first : String20;", "First:", 5, 6, 12);
             add_field(d, "last : String25;", "Last:", 5, 7, 12);
             add_field(d, "city : String1;", "City:", 5, 8, 12);
             return d;
         },
         2, false},
        {"only numeric fields",
         [] {
             Design d = base("nums", "Measures");
             add_field(d, "width : real;", "Width:", 5, 6, 12);
             add_field(d, "count : Integer;", "Count:", 5, 7, 12);
             d.formulas[++d.formula_count] = {"width*count:7:2", 30, 6};
             return d;
         },
         2, false},
        {"single quotes in prompts and title",
         [] {
             Design d = base("qu", "Bob's 'best' list");
             add_field(d, "who : String20;", "Who's there:", 2, 6, 15);
             add_field(d, "nick : String10;", "'Nick':", 40, 6, 48);
             add_field(d, "age : Integer;", "Age:", 2, 8, 8);
             return d;
         },
         1, false},
        {"loaded and changed design",
         [] {
             Design d = base("chg", "Changed");
             d.new_design = false;
             add_field(d, "name : String20;", "Name:", 5, 6, 11);
             add_field(d, "age : String10;", "Age:", 5, 8, 11);   // was Integer
             add_field(d, "city : String15;", "City:", 5, 10, 11);  // new
             d.fields[1].old_declaration = "name : String20;";
             d.fields[2].old_declaration = "age : Integer;";
             d.fields[2].changed = 1;
             d.fields[3].changed = 1;
             d.fields[4].old_declaration = "zip : String5;";  // deleted since
             return d;
         },
         1, true},
    };
    return cases;
}

// Writes the programs the way a run of the generator does after the capture.
void write_all(Design& d, int key, bool loaded) {
    ScriptedTerminal term;
    attach_terminal(term);
    if (loaded) term.type("YY");  // rewrite the sort program; write conv.pas
    d.key_field = static_cast<int16_t>(key);
    write_program_files(d, key);
    write_sort_program(d);
    if (loaded) write_conversion_program(d);
}

std::string compile_command() { return std::string(T6_SOURCE_DIR) + "/scripts/compile"; }

class CorpusCompile : public ::testing::TestWithParam<int> {};

TEST_P(CorpusCompile, EveryProgramCompiles) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    const CorpusCase& c = corpus()[GetParam()];
    SCOPED_TRACE(c.what);
    test::ScratchDir dir;
    Design d = c.make();
    write_all(d, c.key, c.loaded);
    ASSERT_TRUE(fs::exists(d.name + ".pas"));
    // The name as the user types it, in lower case.
    std::string typed = d.name;
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    int rc = std::system((compile_command() + " " + typed + " > compile.log 2>&1").c_str());
    EXPECT_EQ(rc, 0) << test::slurp("compile.log");
    EXPECT_TRUE(fs::exists(d.name)) << test::slurp("compile.log");
    EXPECT_TRUE(fs::exists(d.name + "s")) << test::slurp("compile.log");
    EXPECT_EQ(fs::exists("conv"), c.loaded);
    EXPECT_EQ(test::slurp("compile.log").find("Error"), std::string::npos) << test::slurp("compile.log");
    if (const char* keep = std::getenv("T6_KEEP"))  // to look at the programs afterwards
        fs::copy(dir.dir, fs::path(keep) / d.name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Designs, CorpusCompile, ::testing::Range(0, static_cast<int>(corpus().size())));

TEST(CompileCommand, FailsAndShowsTheCompilersMessages) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    {
        std::FILE* f = std::fopen("BAD.pas", "w");
        std::fputs("Program BAD;\nbegin\n  undefined_thing;\nend.\n", f);
        std::fclose(f);
    }
    int rc = std::system((compile_command() + " bad > compile.log 2>&1").c_str());
    EXPECT_NE(rc, 0);
    EXPECT_NE(test::slurp("compile.log").find("undefined_thing"), std::string::npos) << test::slurp("compile.log");
    EXPECT_FALSE(fs::exists("BAD"));
}

TEST(CompileCommand, MissingProgramIsAnError) {
    test::ScratchDir dir;
    int rc = std::system((compile_command() + " nothere > compile.log 2>&1").c_str());
    EXPECT_NE(rc, 0);
    EXPECT_NE(test::slurp("compile.log").find("nothere"), std::string::npos);
}

}  // namespace
}  // namespace t6
