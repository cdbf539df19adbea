// Generated programs compiled and run in a terminal (tmux, 80x25), on the
// faults that lost or garbled data: F6 on a design without String fields,
// the report's number criteria on large reals, and the menu bar after F8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "tests/command_output.h"
#include "tests/program_steps.h"
#include "tests/tmux_session.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using test::command_output;
using test::compile;
using test::eventually;
using test::write_text;
using test::add_record;
using test::write_program;

struct KeptData : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    }
};

// Prints STOCK.DAT, one record a line.
const char* numbers_look = R"(program look;
uses Crt;
{$I TYPES.INC}
recs = record
   qty : Integer;
   price : real;
end;
var d : file of recs; r : recs;
begin
   assign(d, 'STOCK.DAT');
   reset(d);
   while not eof(d) do
   begin
      read(d, r);
      writeln(r.qty, ' ', r.price:0:2);
   end;
end.
)";

// Without String fields a record is blank when its numbers are 0, as the
// browser's delete leaves them; F6 drops that one and keeps the others.
TEST_F(KeptData, RemovingBlanksKeepsTheRecordsOfADesignWithoutStrings) {
    Design d = test::new_design("stock", "Numbers");
    d.key_field = 1;
    test::add_field_at(d, "qty : Integer;", "Qty:", 5, 6, 12, 150);
    test::add_field_at(d, "price : real;", "Price:", 5, 8, 12, 200);
    write_program(d);
    write_text("look.pas", numbers_look);
    ASSERT_EQ(compile("stock"), 0) << test::slurp("compile.log");
    ASSERT_EQ(compile("look"), 0) << test::slurp("compile.log");

    test::TmuxSession s(test::program_run("STOCK"));
    ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
    s.keys("F9");
    ASSERT_TRUE(s.shows("Record      1")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(add_record(s, "3", "2.5", "y"));
    ASSERT_TRUE(s.shows("Record      2")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(add_record(s, "7", "1.25", "y"));
    ASSERT_TRUE(s.shows("Record      3")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(add_record(s, "11", "9.5", "n"));
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();

    // The browser's delete on record 2.
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    s.type("+");
    ASSERT_TRUE(s.shows("Record      2")) << s.screen();
    s.type("D");
    ASSERT_TRUE(s.shows("Are you sure you want to delete this record? (Y/N)")) << s.screen();
    s.type("y");
    ASSERT_TRUE(s.gone("Are you sure")) << s.screen();
    ASSERT_TRUE(test::quit_browser(s)) << s.screen();
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();

    s.keys("F6");
    EXPECT_TRUE(s.shows("1 blank records removed, 2 kept.")) << s.screen();
    EXPECT_TRUE(s.shows("Records: 2")) << s.screen();
    // The program holds its data file until it ends.
    s.keys("Escape");
    ASSERT_TRUE(s.shows("Are you sure you want to exit? (Y/N)")) << s.screen();
    s.type("y");
    ASSERT_TRUE(test::eventually([] { return std::filesystem::exists("rc.txt"); }));
    EXPECT_EQ(command_output("./look"), "3 2.50\n11 9.50\n");
}

// Writes BIG.DAT: one record per name amount pair.
const char* big_seed = R"(program seed;
uses Crt;
{$I TYPES.INC}
recs = record
   name : String10;
   amount : real;
end;
var d : file of recs; r : recs; i, code : Integer;
begin
   assign(d, 'BIG.DAT');
   rewrite(d);
   for i := 1 to ParamCount div 2 do
   begin
      r.name := ParamStr(2 * i - 1);
      val(ParamStr(2 * i), r.amount, code);
      write(d, r);
   end;
   close(d);
end.
)";

// A real at 12 places before the point and 2 after is 12 characters and
// more as text, 103 for 9e99: the report's criteria variables take it whole.
TEST_F(KeptData, ReportCriteriaOnLargeReals) {
    Design d = test::new_design("big", "Amounts");
    d.places_before = 12;
    d.places_after = 2;
    d.key_field = 1;
    test::add_field_at(d, "name : String10;", "Name:", 5, 6, 13, 10);
    test::add_field_at(d, "amount : real;", "Amount:", 5, 8, 13, 200);
    write_program(d);
    write_text("seed.pas", big_seed);
    ASSERT_EQ(compile("big"), 0) << test::slurp("compile.log");
    ASSERT_EQ(compile("seed"), 0) << test::slurp("compile.log");
    ASSERT_EQ(std::system("./seed five 5 large 100000000 huge 9e99 > /dev/null 2>&1"), 0);
    write_text("BIG.CNF", "PRINTER=OUT.TXT\n");

    test::TmuxSession s(test::program_run("BIG"));
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();
    s.keys("Up");  // REPORT
    struct Case {
        const char* criterion;
        std::vector<std::string> listed, not_listed;
    };
    const Case cases[] = {
        {"", {"five", "large", "huge"}, {}},
        {">1000", {"large", "huge"}, {"five"}},
    };
    std::size_t printed_before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("criterion '") + c.criterion + "'");
        s.keys("Enter");
        ASSERT_TRUE(s.shows("Key in search info")) << s.screen();
        s.keys("Enter");  // any name
        if (*c.criterion) s.type(c.criterion);
        s.keys("Enter");
        ASSERT_TRUE(s.shows("Output to printer? (Y/N)")) << s.screen();
        s.type("y");
        ASSERT_TRUE(s.shows("Records: 3")) << s.screen();
        ASSERT_TRUE(s.gone("Key in search info")) << s.screen();
        std::string printed;
        eventually([&] {
            printed = test::slurp("OUT.TXT");
            return printed.size() > printed_before;
        });
        printed = printed.substr(printed_before);
        printed_before += printed.size();
        for (const std::string& w : c.listed) EXPECT_NE(printed.find(w), std::string::npos) << w << "\n" << printed;
        for (const std::string& w : c.not_listed) EXPECT_EQ(printed.find(w), std::string::npos) << w << "\n" << printed;
    }
}

// The background colour code (40 to 47) in force where `what` begins on
// the captured screen, or -1 where it is not shown.
int background_at(const std::string& screen, const std::string& what) {
    const std::size_t at = screen.find(what);
    if (at == std::string::npos) return -1;
    int background = -1;
    for (std::size_t i = screen.rfind('\n', at) + 1; i < at; ++i) {
        if (screen[i] != '\x1b' || screen[i + 1] != '[') continue;
        std::size_t end = screen.find('m', i);
        std::string params = screen.substr(i + 2, end - i - 2) + ";";
        for (std::size_t p = 0, q; (q = params.find(';', p)) != std::string::npos; p = q + 1) {
            const int code = params.substr(p, q - p).empty() ? 0 : std::stoi(params.substr(p, q - p));
            if (code == 0 || code == 49) background = -1;
            if (code >= 40 && code <= 47) background = code;
        }
        i = end;
    }
    return background;
}

// F8 leaves the menu at once; after the browser, only the entry that F8
// chose may show the bar.
TEST_F(KeptData, TheMenuBarIsOnOneEntryAfterF8) {
    Design d = test::typical_design();
    write_program(d);
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    test::TmuxSession s(test::program_run("ABC"));
    ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
    s.keys("F9");
    ASSERT_TRUE(s.shows("Record      1")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(add_record(s, "Smith", "42", "n"));
    ASSERT_TRUE(s.shows("Records: 1")) << s.screen();

    constexpr int red = 41;
    s.keys("Up");  // the bar on EDIT RECORD, where a run starts
    ASSERT_TRUE(eventually([&] { return background_at(s.screen_with_colours(), "EDIT RECORD") == red; }))
        << s.screen_with_colours();
    s.keys("Down");
    ASSERT_TRUE(eventually([&] { return background_at(s.screen_with_colours(), "ADD RECORD") == red; }))
        << s.screen_with_colours();
    EXPECT_NE(background_at(s.screen_with_colours(), "EDIT RECORD"), red);
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    ASSERT_TRUE(test::quit_browser(s)) << s.screen();
    ASSERT_TRUE(eventually([&] { return background_at(s.screen_with_colours(), "EDIT RECORD") == red; }))
        << s.screen_with_colours();
    const std::string screen = s.screen_with_colours();
    EXPECT_NE(background_at(screen, "ADD RECORD"), red) << screen;
    EXPECT_NE(background_at(screen, "REPORT"), red) << screen;
    EXPECT_NE(background_at(screen, "EDIT RECORD"), -1);
}

}  // namespace
}  // namespace t6
