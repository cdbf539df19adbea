// Generated programs compiled and run in a terminal (tmux, 80x25), on the
// faults that gave a plainly wrong result: a find line opening on leftovers,
// record numbers cut, F6 keeping what an abandoned add left, report
// criteria left unset by Esc, whole-number formulas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "design/design_check.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/program_steps.h"
#include "tests/tmux_session.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using test::add_record;
using test::compile;
using test::eventually;
using test::write_program;

struct ProgramRun : ::testing::Test {
    test::ScratchDir dir;
    std::unique_ptr<test::TmuxSession> session;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    }
    // The typical design's program running, one record added: `name`, 42.
    void run_with_one_record(const std::string& name) {
        Design d = test::typical_design();
        write_program(d);
        ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
        session = std::make_unique<test::TmuxSession>(test::program_run("ABC"));
        const test::TmuxSession& s = *session;
        ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
        s.keys("F9");
        ASSERT_NO_FATAL_FAILURE(add_record(s, name, "42", "n"));
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
    }
};

// Row r (1-based) of a captured screen.
std::string row_of(const std::string& screen, int r) {
    std::size_t start = 0;
    for (int i = 1; i < r && start != std::string::npos; ++i) {
        start = screen.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return {};
    return screen.substr(start, screen.find('\n', start) - start);
}

// The first Find of a run opens on an empty line: Enter alone must not
// search for whatever the stack held (a name typed before, say).
TEST_F(ProgramRun, FindOpensEmpty) {
    ASSERT_NO_FATAL_FAILURE(run_with_one_record("ADAMS"));
    const test::TmuxSession& s = *session;
    // A search in the browser, left; then the browser opened again.
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    s.type("F");
    ASSERT_TRUE(s.shows("Name: ", 2)) << s.screen();
    s.type("ADAMS");
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Name: ", 1)) << s.screen();
    ASSERT_TRUE(test::quit_browser(s)) << s.screen();
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    s.type("F");
    ASSERT_TRUE(s.shows("Name: ", 2)) << s.screen();
    const std::string find_line = row_of(s.screen(), 11);
    EXPECT_NE(find_line.find("Name:"), std::string::npos) << s.screen();
    EXPECT_EQ(find_line.find("ADAMS"), std::string::npos) << s.screen();
}

// Writes ABC.DAT with `count` records of the typical design, the last
// named LAST.
const char* many_seed = R"(program seed;
uses Crt;
{$I TYPES.INC}
recs = record
   name : String20;
   age : Integer;
end;
var d : file of recs; r : recs; i, n, code : Integer;
begin
   val(ParamStr(1), n, code);
   assign(d, 'ABC.DAT');
   rewrite(d);
   r.name := 'SOME';
   r.age := 1;
   for i := 1 to n do
   begin
      if i = n then r.name := 'LAST';
      write(d, r);
   end;
   close(d);
end.
)";

// Record numbers of six digits are shown whole, in the browser and on the
// entry screen, and the window's frame (column 79) stays beside them.
TEST_F(ProgramRun, RecordNumbersOfSixDigitsAreShownWhole) {
    Design d = test::typical_design();
    write_program(d);
    test::write_text("seed.pas", many_seed);
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    ASSERT_EQ(compile("seed"), 0) << test::slurp("compile.log");
    ASSERT_EQ(std::system("./seed 123457"), 0);

    test::TmuxSession s(test::program_run("ABC"));
    ASSERT_TRUE(s.shows("Records: 123457")) << s.screen();
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    s.type("E");
    ASSERT_TRUE(s.shows("LAST")) << s.screen();
    EXPECT_TRUE(s.shows("Record  123457\u2502")) << s.screen();
    ASSERT_TRUE(test::quit_browser(s)) << s.screen();
    s.keys("F9");
    EXPECT_TRUE(s.shows("Record  123458\u2502")) << s.screen();
    s.keys("Escape");
    ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
    s.type("n");
    ASSERT_TRUE(s.shows("Records: 123458")) << s.screen();
}

// F9 left at once with Esc writes a record of empty Strings and zeros;
// F6 counts it blank and the file is back to what it held.
TEST_F(ProgramRun, RemovingBlanksDropsAnAbandonedAdd) {
    ASSERT_NO_FATAL_FAILURE(run_with_one_record("Smith"));
    const test::TmuxSession& s = *session;
    s.keys("F9");
    ASSERT_TRUE(s.shows("Record      2")) << s.screen();
    s.keys("Escape");
    ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
    s.type("n");
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
    s.keys("F6");
    EXPECT_TRUE(s.shows("1 blank records removed, 1 kept.")) << s.screen();
    EXPECT_TRUE(s.shows("Records: 1")) << s.screen();
}

// A formula over Integer fields only is written without places after the
// point: the program compiles and shows the whole number.
TEST_F(ProgramRun, WholeNumberFormulaCompilesAndShowsItsValue) {
    Design d = test::new_design("tally", "Tally");
    d.key_field = 1;
    test::add_field_at(d, "name : String20;", "Name:", 5, 6, 11, 20);
    test::add_field_at(d, "qty : Integer;", "Qty:", 5, 8, 11, 150);
    test::add_formula(d, "qty*2:5", 40, 7);  // qty*2 as the capture completes it
    test::add_formula(d, "2*3:5", 40, 9);    // and digits alone
    write_program(d);
    ASSERT_EQ(compile("tally"), 0) << test::slurp("compile.log");
    test::TmuxSession s(test::program_run("TALLY"));
    ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
    s.keys("F9");
    ASSERT_NO_FATAL_FAILURE(add_record(s, "Nails", "21", "n"));
    ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    EXPECT_TRUE(eventually([&] { return row_of(s.screen(), 8).find("   42") != std::string::npos; })) << s.screen();
    EXPECT_TRUE(eventually([&] { return row_of(s.screen(), 10).find("    6") != std::string::npos; })) << s.screen();
}

// A prompt and an input area that end at column 77, the last the
// placement takes, stand whole on the entry screen: nothing wraps onto the
// row below (one column further, the screen's window wraps them).
TEST_F(ProgramRun, PromptAndInputAreaEndingAtTheLastColumnDoNotWrap) {
    Design d = test::new_design("edge", "Edge");
    d.key_field = 1;
    test::add_field_at(d, "name : String20;", std::string(10, 'P'), 68, 6, 2, 20);  // prompt 68 to 77
    test::add_field_at(d, "note : String20;", "Note:", 2, 8, 58, 20);                // area 58 to 77
    ASSERT_TRUE(entry_screen_fault(d, 1).empty() && entry_screen_fault(d, 2).empty());
    write_program(d);
    ASSERT_EQ(compile("edge"), 0) << test::slurp("compile.log");
    test::TmuxSession s(test::program_run("EDGE"));
    ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
    s.keys("F9");
    ASSERT_TRUE(s.shows("Note:")) << s.screen();
    s.type(std::string(20, 'x'));
    s.keys("Enter");
    s.type(std::string(20, 'y'));
    ASSERT_TRUE(s.shows(std::string(20, 'y'))) << s.screen();
    const std::string screen = s.screen();
    const std::string frame = "\u2502";
    EXPECT_NE(row_of(screen, 6).find(std::string(10, 'P') + frame), std::string::npos) << screen;
    EXPECT_EQ(row_of(screen, 7).find('P'), std::string::npos) << screen;
    EXPECT_NE(row_of(screen, 8).find(std::string(20, 'y') + frame), std::string::npos) << screen;
    EXPECT_EQ(row_of(screen, 9).find('y'), std::string::npos) << screen;
}

// Esc on the second criterion of a 35-field design leaves every criterion
// empty: the report lists every record.
TEST_F(ProgramRun, EscInTheCriteriaListsEveryRecord) {
    Design d = test::new_design("wide", "Wide");
    d.key_field = 1;
    for (int i = 1; i <= 35; ++i) {
        // four to a row, so that the listing of a record takes 9 lines
        const int col = 3 + 18 * ((i - 1) % 4);
        const int row = 5 + (i - 1) / 4;
        test::add_field_at(d, "f" + std::to_string(i) + " : String5;", "F" + std::to_string(i) + ":", col, row,
                           col + 5, 5);
    }
    write_program(d);
    ASSERT_EQ(compile("wide"), 0) << test::slurp("compile.log");
    test::TmuxSession s(test::program_run("WIDE"));
    ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
    for (const char* name : {"Adams", "Baker"}) {
        s.keys("F9");
        ASSERT_TRUE(s.shows("Record ")) << s.screen();
        s.type(name);
        s.keys("Enter");
        s.keys("Escape");
        ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
        s.type("n");
        ASSERT_TRUE(s.gone("Add another record?")) << s.screen();
    }
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
    s.keys("Down");  // REPORT, the entry after ADD RECORD
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Key in search info")) << s.screen();
    s.keys("Enter");
    s.keys("Escape");
    ASSERT_TRUE(s.shows("Output to printer? (Y/N)")) << s.screen();
    s.type("n");
    ASSERT_TRUE(s.gone("Output to printer?")) << s.screen();
    EXPECT_TRUE(s.shows("Adams")) << s.screen();
    EXPECT_TRUE(s.shows("Baker")) << s.screen();
}

}  // namespace
}  // namespace t6
