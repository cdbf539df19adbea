// The writing of a design's programs as the run shows it: the name turned
// to upper case after NAME.rcd, the messages, and the questions a loaded
// design is asked before its sort and conversion programs are written.
#include <gtest/gtest.h>

#include <string>

#include "app/program_files.h"
#include "console/console.h"
#include "design/files.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

struct ProgramFiles : ::testing::Test {
    test::ScratchDir dir;
    ScriptedTerminal term;
    void SetUp() override { attach_terminal(term); }
};

Design loaded_typical() {
    Design d = test::typical_design("Address list");
    d.new_design = false;
    for (int i = 1; i <= d.field_count(); ++i) d.fields[i].old_declaration = d.fields[i].declaration;
    return d;
}

void old_file(const std::string& name) {
    TextOut old;
    open_out(old, name, false);
    old.line("old");
    old.close();
}

// A new design: NAME.rcd under the name as typed, the rest under the name
// in upper case, no question asked.
TEST_F(ProgramFiles, NewDesignIsWrittenWithoutAQuestion) {
    Design d = test::typical_design("Address list");
    write_program_files(d);
    EXPECT_EQ(d.name, "ABC");
    EXPECT_EQ(test::dir_entries(), (std::vector<std::string>{"ABC.pas", "ABCs.pas", "abc.rcd"}));
    EXPECT_EQ(test::screen_row(1), std::string(33, ' ') + "Address list");
    EXPECT_EQ(test::screen_row(12), std::string(24, ' ') + "Creating ABC.PAS");
    EXPECT_EQ(test::screen_row(14), std::string(24, ' ') + "Creating ABCS.PAS");
    EXPECT_EQ(test::screen_row(16), "");
    EXPECT_EQ(term.tones, 0);
}

// A loaded design is asked before its sort program is written again and
// before a conversion program is written; a key other than Y or N is
// refused. Each message takes the place of its question.
TEST_F(ProgramFiles, LoadedDesignIsAskedBeforeEachCompanion) {
    struct Case {
        const char* keys;
        bool sort, conversion;
        std::string row14, row16;
    };
    const std::string sort_question = std::string(24, ' ') + "Do you want to rewrite the sort program? (Y/N)";
    const std::string conversion_question =
        std::string(9, ' ') + "Do you want me to write a program to convert your old data? (Y/N)";
    const std::string sort_message = std::string(24, ' ') + "Creating ABCS.PAS";
    const std::string conversion_message = std::string(24, ' ') + "Creating CONV.PAS";
    const Case cases[] = {
        {"xnqn", false, false, sort_question, conversion_question},
        {"Yy", true, true, sort_message, conversion_message},
        {"NY", false, true, sort_question, conversion_message},
        {"yN", true, false, sort_message, conversion_question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        test::ScratchDir inner;
        ScriptedTerminal keys;
        attach_terminal(keys);
        keys.type(c.keys);
        old_file("ABCs.pas");
        Design d = loaded_typical();
        write_program_files(d);
        EXPECT_TRUE(keys.keys.empty());
        EXPECT_EQ(test::screen_row(14), c.row14);
        EXPECT_EQ(test::screen_row(16), c.row16);
        EXPECT_EQ(test::slurp("ABCs.pas") == "old\r\n", !c.sort);
        EXPECT_EQ(exist("conv.pas"), c.conversion);
    }
}

// The title is centred on row 1 over "Creating NAME.PAS".
TEST_F(ProgramFiles, TitlePlacementOfTheAnnouncement) {
    struct Case {
        std::string title;
        int first_col;
    };
    for (const Case& c : {Case{"", 40}, Case{"x", 40}, Case{"ab", 39}, Case{"abc", 39}, Case{std::string(70, 't'), 5}}) {
        test::ScratchDir inner;
        Design d = test::typical_design(c.title);
        write_program_files(d);
        std::string want = c.title.empty() ? "" : std::string(c.first_col - 1, ' ') + c.title;
        EXPECT_EQ(test::screen_row(1), want) << c.title.size();
    }
}

}  // namespace
}  // namespace t6
