// Start-up, main procedure and program body as written at the end of
// NAME.pas: one text for every design but the title (the whole text is in
// the golden files).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/files.h"
#include "design/run_end.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using namespace test;

Design titled(const std::string& title) {
    Design d = start_design();
    d.name = "ABC";
    d.title = title;
    d.next_field = 2;
    d.fields[1].declaration = "name : String20;";
    d.fields[1].length = 20;
    return d;
}

// Runs the section, then one more line of ours: the section leaves the
// file open for its caller.
Lines written(const Design& d, const std::string& after = "{ after }") {
    return written_lines("ABC.pas", [&](TextOut& out) {
        write_main(out, d, key_facts(d, 1));
        out.line(after);
    });
}

// The title is the one line of the section that follows the design.
TEST(WriterMain, TheTitleLineQuotesTheTitle) {
    struct Case {
        const char* title;
        const char* line;
    } cases[] = {
        {"Address book", "   title := 'Address book';"},
        {"Bob's 'best' shop", "   title := 'Bob''s ''best'' shop';"},
        {"''", "   title := '''''';"},
        {"", "   title := '';"},
        {"  blanks kept  ", "   title := '  blanks kept  ';"},
    };
    const Lines plain = written(titled("T"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Lines all = written(titled(c.title));
        ASSERT_EQ(all.size(), plain.size());
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], i == 8 ? c.line : plain[i]) << i + 1;
    }
}

TEST(WriterMain, TheLongestTitleIsWrittenWhole) {
    const std::string title(80, '\'');
    Lines all = written(titled(title));
    ASSERT_GT(all.size(), 8u);
    EXPECT_EQ(all[8], "   title := '" + std::string(160, '\'') + "';");
}

TEST(WriterMain, AFailedWriteEndsTheRun) {
    test::ScratchDir dir;
    TextOut out;
    open_out(out, "ABC.pas", false);
    inject_file_fault(FileOp::write, ENOSPC, 30);
    Design d = titled("T");
    EXPECT_THROW(write_main(out, d, key_facts(d, 1)), RunEnd);
    clear_file_faults();
}


// ---- whole generated programs compiled as Pascal -------------------------

using test::have_fpc;

struct RowField {
    std::string declaration;
    std::string prompt;
    int row;  // prompt and input area on this row
};

Design program_of(const std::string& title, const std::vector<RowField>& fields,
                  const std::vector<std::string>& formulas = {}) {
    Design d = design_named("ABC", title);
    for (const RowField& s : fields)
        add_field(d, s.declaration, s.prompt, length_of(s.declaration), 2 + static_cast<int>(s.prompt.size()), s.row,
                  30, s.row);
    for (const std::string& text : formulas) add_formula(d, text, 60, d.formula_count + 4);
    return d;
}

// Names without trailing digits, so that the report's criteria variables
// (name1, name2) cannot meet another field's name.
Design many_fields(int n, const std::string& type) {
    std::vector<RowField> fields;
    for (int i = 1; i <= n; ++i) {
        const std::string name = {'f', static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
        fields.push_back({name + " : " + type + ";", "F", i % 22 + 1});
    }
    return program_of("Many", fields);
}

TEST(WriterMain, WholeProgramsCompileAsPascal) {
    if (!have_fpc()) GTEST_SKIP() << "no Pascal compiler";
    struct Case {
        const char* what;
        Design d;
        int key;
    } cases[] = {
        {"typical first run", program_of("Address book", {{"name : String20;", "Name", 4}, {"age : Integer;", "Age", 6}}), 1},
        {"real key with formulas",
         program_of("Prices",
                    {{"item : String10;", "Item", 4}, {"price : real;", "Price", 6}, {"qty : Integer;", "Qty", 6}},
                    {"price*qty:5:1", "price+qty:8:2", "length(copy(item,1,3))"}),
         2},
        {"Integer key and a char field",
         program_of("Codes", {{"flag : char;", "Flag", 4}, {"code : Integer;", "Code", 6}}), 2},
        {"quotes in prompts and title",
         program_of("Bob's 'shop'", {{"cust : String30;", "Customer's name", 4}, {"note : String80;", "'", 5}}), 1},
        {"25 String fields", many_fields(25, "String15"), 3},
        {"35 real fields", many_fields(35, "real"), 1},
        {"50 Integer fields", many_fields(50, "Integer"), 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        {
            const KeyFacts k = key_facts(c.d, c.key);
            TextOut out;
            open_out(out, "ABC.pas", false);
            write_program_text(out, c.d, k);
            out.close();
        }
        EXPECT_EQ(test::compile("ABC"), 0) << test::slurp("compile.log");
    }
}

// A key number that names no field of the design is field 1, in every
// section alike.
TEST(WriterMain, AKeyThatNamesNoFieldIsFieldOne) {
    const Design d = program_of("Codes", {{"code : Integer;", "Code", 4}, {"name : String20;", "Name", 6}});
    auto program = [&](int key) {
        return written_lines("ABC.pas", [&](TextOut& out) { write_program_text(out, d, key_facts(d, key)); });
    };
    const Lines first = program(1);
    ASSERT_NE(first, program(2));
    for (int key : {0, -3, 3, 50, 51, 999}) {
        SCOPED_TRACE(key);
        expect_lines(program(key), first);
    }
}

}  // namespace
}  // namespace t6
