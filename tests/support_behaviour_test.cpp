// Compiled generated programs at work in a pseudo-terminal (tmux, 80x25):
// the menu, the browser, add, report, sort, shrink, backup and the end; the
// sort program on an empty file; the conversion program after a change; and
// the library's match and file-name rules through a small Pascal program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/scripted_terminal.h"
#include "tests/command_output.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::command_output;
using test::compile;
using test::eventually;
using test::write_text;

bool wait_for_file(const std::string& name) {
    return eventually([&] { return fs::exists(name) && fs::file_size(name) > 0; });
}

bool wait_for_file_of_any_size(const std::string& name) {
    return eventually([&] { return fs::exists(name); });
}

// The run ended with exit code rc and left the terminal's settings as they were.
void expect_end(const std::string& rc) {
    EXPECT_EQ(test::slurp("rc.txt"), rc);
    EXPECT_EQ(test::slurp("tty_after.txt"), test::slurp("tty_before.txt"));
}

// A program of the current directory running in a terminal of 80x25, the
// tty's settings written before and after it, its exit code in rc.txt.
using Session = test::TmuxSession;
test::TmuxRun session_run(const std::string& program, const std::string& redirect = "") {
    return {.command = "stty -g > tty_before.txt; LANG=C.UTF-8 ./" + program + " " + redirect +
                       "; echo $? > rc.txt; stty -g > tty_after.txt"};
}

// The steps the tests take again and again; each stops at the first
// thing the screen fails to show.
void exit_program(const Session& s, const char* yes = "y") {
    s.keys("Escape");
    ASSERT_TRUE(s.shows("Are you sure you want to exit? (Y/N)")) << s.screen();
    s.type(yes);
    ASSERT_TRUE(wait_for_file("tty_after.txt"));
}

// One record through the add screen, then no other.
void add_record(const Session& s, const std::string& first, const std::string& second) {
    s.keys("F9");
    ASSERT_TRUE(s.shows("Record      1")) << s.screen();
    s.type(first);
    s.keys("Enter");
    s.type(second);
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
    s.type("n");
}

// The report from the menu with the two criteria; answer goes to
// "Output to printer?".
void report(const Session& s, const std::string& name_criterion, const std::string& age_criterion,
            const std::string& answer) {
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Key in search info")) << s.screen();
    if (!name_criterion.empty()) s.type(name_criterion);
    s.keys("Enter");
    if (!age_criterion.empty()) s.type(age_criterion);
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Output to printer? (Y/N)")) << s.screen();
    s.type(answer);
}

// Find in the browser.
void find(const Session& s, const std::string& key) {
    s.type("F");
    ASSERT_TRUE(s.shows("\u2502Name: ")) << s.screen();
    s.type(key);
    s.keys("Enter");
}

void change_record(const Session& s) {
    s.type("C");
    ASSERT_TRUE(s.shows("Change? (Y/N)")) << s.screen();
    s.type("y");
    ASSERT_TRUE(s.gone("Change? (Y/N)")) << s.screen();
}

void quit_browser(const Session& s) {
    s.keys("Escape");
    ASSERT_TRUE(s.shows("Quit? (Y/N)")) << s.screen();
    s.type("y");
}

using test::typical_design;

void write_programs(Design& d, const std::string& answers = "") {
    ScriptedTerminal term;
    attach_terminal(term);
    term.type(answers);
    write_program_files(d);
}

void write_typical_programs() {
    Design d = typical_design();
    write_programs(d);
}

// A Pascal program with the record of the typical design, to write and read
// data files the way the generated programs see them.
const char* seed_program = R"(program seed;
uses Crt;
{$I TYPES.INC}
recs = record
   name : String20;
   age : Integer;
end;
var d : file of recs; r : recs; i : Integer; code : Integer;
begin
   assign(d, 'ABC.DAT');
   rewrite(d);
   for i := 1 to ParamCount div 2 do
   begin
      r.name := ParamStr(2 * i - 1);
      val(ParamStr(2 * i), r.age, code);
      write(d, r);
   end;
   close(d);
end.
)";

// ABC.DAT with the records given as name age pairs.
void seed_records(const std::string& pairs) {
    write_text("seed.pas", seed_program);
    ASSERT_EQ(compile("seed"), 0) << test::slurp("compile.log");
    ASSERT_EQ(std::system(("./seed " + pairs + " > /dev/null 2>&1").c_str()), 0);
}

// Every test in a scratch directory of its own, where the compiler is at hand.
struct WithCompiler : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    }
};
using GeneratedProgram = WithCompiler;
using SortProgram = WithCompiler;
using ConversionProgram = WithCompiler;
using SupportRules = WithCompiler;

TEST_F(GeneratedProgram, WholeSessionInATerminal) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << test::slurp("compile.log");

    Session s(session_run("ABC"));
    ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    EXPECT_TRUE(s.shows("Records: 0")) << s.screen();

    // Add three records.
    s.keys("Down");
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Record      1")) << s.screen();
    const char* people[][2] = {{"Smith", "42"}, {"Jones", "7"}, {"Brown", "30"}};
    for (int i = 0; i < 3; ++i) {
        s.type(people[i][0]);
        s.keys("Enter");
        s.type(people[i][1]);
        s.keys("Enter");
        ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
        s.type(i < 2 ? "y" : "n");
        if (i < 2) {
            ASSERT_TRUE(s.shows("Record      " + std::to_string(i + 2))) << s.screen();
        }
    }
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();
    {
        std::string data = test::slurp("ABC.DAT");  // appended in the order typed
        EXPECT_LT(data.find("Smith"), data.find("Jones"));
        EXPECT_LT(data.find("Jones"), data.find("Brown"));
        EXPECT_NE(data.find("Brown"), std::string::npos);
    }

    // The browser: first record, E, -, +, + past the end, B.
    s.keys("Up");
    s.keys("Enter");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    EXPECT_TRUE(s.shows("Name: Smith")) << s.screen();
    s.type("E");
    EXPECT_TRUE(s.shows("Name: Brown")) << s.screen();
    EXPECT_TRUE(s.shows("Record      3")) << s.screen();
    s.type("-");
    EXPECT_TRUE(s.shows("Name: Jones")) << s.screen();
    s.type("+");
    EXPECT_TRUE(s.shows("Name: Brown")) << s.screen();
    s.type("+");
    EXPECT_TRUE(s.shows("End of file reached.")) << s.screen();
    EXPECT_TRUE(s.gone("End of file reached.")) << s.screen();
    EXPECT_TRUE(s.shows("Name: Brown")) << s.screen();
    s.type("B");
    EXPECT_TRUE(s.shows("Name: Smith")) << s.screen();

    // Change record 1.
    ASSERT_NO_FATAL_FAILURE(change_record(s));
    s.type("Smyth");
    s.keys("Enter");
    s.type("43");
    s.keys("Enter");
    EXPECT_TRUE(s.shows("Name: Smyth")) << s.screen();

    // Delete (blank) record 2.
    s.type("+");
    ASSERT_TRUE(s.shows("Name: Jones")) << s.screen();
    s.type("D");
    ASSERT_TRUE(s.shows("Are you sure you want to delete this record? (Y/N)")) << s.screen();
    s.type("y");
    EXPECT_TRUE(s.gone("Name: Jones")) << s.screen();

    // Find by key, in any letter case; then a key that is not there.
    ASSERT_NO_FATAL_FAILURE(find(s, "brown"));
    EXPECT_TRUE(s.shows("Name: Brown")) << s.screen();
    EXPECT_TRUE(s.shows("Record      3")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(find(s, "nobody"));
    EXPECT_TRUE(s.shows("Record not found...")) << s.screen();
    EXPECT_TRUE(s.gone("Record not found...")) << s.screen();

    // Help, then leave the browser.
    s.keys("F1");
    EXPECT_TRUE(s.shows("THE RECORD BROWSER")) << s.screen();
    s.type("x");
    EXPECT_TRUE(s.gone("THE RECORD BROWSER")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(quit_browser(s));
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();

    // Reports: criteria for name and age, then the list.
    struct ReportCase {
        const char* name_criterion;
        const char* age_criterion;
        std::vector<std::string> listed, not_listed;
    };
    const std::vector<ReportCase> reports = {
        {"", "", {"Smyth", "Brown", "   43", "   30"}, {}},
        {"brown", "", {"Brown"}, {"Smyth"}},
        {"", ">30", {"Smyth"}, {"Brown"}},
        {"", "<=30", {"Brown", "    0"}, {"Smyth"}},
        {">c", "", {"Smyth"}, {"Brown"}},
        {"", "43", {"Smyth"}, {"Brown"}},
    };
    s.keys("Down");
    s.keys("Down");
    for (const ReportCase& r : reports) {
        SCOPED_TRACE(std::string("name '") + r.name_criterion + "' age '" + r.age_criterion + "'");
        ASSERT_NO_FATAL_FAILURE(report(s, r.name_criterion, r.age_criterion, "n"));
        ASSERT_TRUE(s.gone("Output to printer? (Y/N)")) << s.screen();
        for (const std::string& w : r.listed) EXPECT_TRUE(s.shows(w)) << w << "\n" << s.screen();
        std::string list = s.screen();
        for (const std::string& w : r.not_listed) EXPECT_EQ(list.find(w), std::string::npos) << w << "\n" << list;
        s.type("x");
        ASSERT_TRUE(s.shows("Records: 3")) << s.screen();
    }
    // To the printer file.
    ASSERT_NO_FATAL_FAILURE(report(s, "brown", "", "y"));
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();
    ASSERT_TRUE(wait_for_file("ABC.PRN"));
    EXPECT_NE(test::slurp("ABC.PRN").find("Brown"), std::string::npos) << test::slurp("ABC.PRN");
    EXPECT_EQ(test::slurp("ABC.PRN").find("Smyth"), std::string::npos) << test::slurp("ABC.PRN");

    // F5 sorts (the blank record first, then Brown, Smyth); find then hits.
    s.keys("F5");
    ASSERT_TRUE(s.shows("Sort? (Y/N)")) << s.screen();
    s.type("y");
    ASSERT_TRUE(s.gone("Sort? (Y/N)")) << s.screen();
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();
    std::string data = test::slurp("ABC.DAT");
    EXPECT_LT(data.find("Brown"), data.find("Smyth"));
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(find(s, "SMYTH"));
    EXPECT_TRUE(s.shows("Name: Smyth")) << s.screen();
    EXPECT_TRUE(s.shows("Record      3")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(quit_browser(s));
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();

    // F6 drops the blank record, F7 copies the file.
    // The key that closes a result box is that box's alone: Enter here
    // would otherwise open the EDIT RECORD the bar stands on.
    auto close_box_with_enter = [&](const char* box) {
        s.keys("Enter");
        ASSERT_TRUE(s.gone(box)) << s.screen();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::string menu = s.screen();
        ASSERT_EQ(menu.find("<B>egin"), std::string::npos) << menu;
        ASSERT_NE(menu.find("\u25ba EDIT RECORD"), std::string::npos) << menu;
    };
    s.keys("F6");
    EXPECT_TRUE(s.shows("1 blank records removed, 2 kept.")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(close_box_with_enter("blank records removed"));
    EXPECT_TRUE(s.shows("Records: 2")) << s.screen();
    data = test::slurp("ABC.DAT");
    EXPECT_NE(data.find("Brown"), std::string::npos);
    EXPECT_NE(data.find("Smyth"), std::string::npos);
    s.keys("F7");
    EXPECT_TRUE(s.shows("Backup written to ABC.BAK.")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(close_box_with_enter("Backup written"));
    EXPECT_EQ(test::slurp("ABC.BAK"), test::slurp("ABC.DAT"));

    // Esc and Y: exit code 1, the terminal's settings as they were.
    EXPECT_TRUE(s.gone("Backup written")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(exit_program(s));
    expect_end("1\n");
}

TEST_F(GeneratedProgram, MenuKeysAndEscapeSequences) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    Session s(session_run("ABC"));
    ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    // Up on the first entry wraps to the last: an arrow key is not a lone Esc.
    s.keys("Up");
    EXPECT_TRUE(s.shows("\u25ba REPORT")) << s.screen();
    EXPECT_EQ(s.screen().find("Are you sure"), std::string::npos);
    // The browser on an empty file beeps and returns at once.
    s.keys("F8");
    EXPECT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    // F4 takes the clock away and brings it back.
    auto clock_row = [&] {
        std::string screen = s.screen();
        std::size_t from = screen.find("Records: 0");
        return from == std::string::npos ? std::string() : screen.substr(from, screen.find('\n', from) - from);
    };
    EXPECT_NE(clock_row().find(':', 10), std::string::npos) << s.screen();
    s.keys("F4");
    eventually([&] { return clock_row().find(':', 10) == std::string::npos; });
    EXPECT_EQ(clock_row().find(':', 10), std::string::npos) << s.screen();
    s.keys("F4");
    s.keys("Down");  // the clock is drawn again with the next key
    eventually([&] { return clock_row().find(':', 10) != std::string::npos; });
    EXPECT_NE(clock_row().find(':', 10), std::string::npos) << s.screen();
    s.keys("Up");
    s.keys("F1");
    EXPECT_TRUE(s.shows("THE MAIN MENU")) << s.screen();
    EXPECT_TRUE(s.shows(">=value <=value")) << s.screen();
    s.type("x");
    EXPECT_TRUE(s.gone("THE MAIN MENU")) << s.screen();
    // A lone Esc asks; N keeps the program running.
    s.keys("Escape");
    ASSERT_TRUE(s.shows("Are you sure you want to exit? (Y/N)")) << s.screen();
    s.type("n");
    EXPECT_TRUE(s.gone("Are you sure")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(exit_program(s, "Y"));
    expect_end("1\n");
}

TEST_F(GeneratedProgram, ANewWindowSizeIsDrawnAnew) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    Session s(session_run("ABC"));
    ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    s.resize(50, 10);
    ASSERT_TRUE(s.gone("REPORT")) << s.screen();  // below the smaller window
    s.resize(80, 25);
    EXPECT_TRUE(s.shows("REPORT")) << s.screen();  // drawn again without a key
    EXPECT_TRUE(s.shows("F7 Backup")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(exit_program(s));
    EXPECT_EQ(test::slurp("rc.txt"), "1\n");
}

TEST_F(GeneratedProgram, NumberEntryRefusesTextAndGoesBackWithUp) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    Session s(session_run("ABC"));
    ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    s.keys("F9");
    ASSERT_TRUE(s.shows("Record      1")) << s.screen();
    s.type("Ann");
    s.keys("Enter");
    s.type("4x");
    s.keys("Enter");  // refused: the entry stays on the field
    ASSERT_TRUE(s.shows("Age:  4x")) << s.screen();
    s.keys("End");    // the editor starts again on the refused text
    s.keys("BSpace");
    s.keys("Up");     // back to the name, the age taken
    ASSERT_TRUE(s.shows("Age:      4")) << s.screen();
    s.type("Bea");
    s.keys("Enter");
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
    s.type("n");
    ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
    s.keys("Down");
    ASSERT_NO_FATAL_FAILURE(report(s, "", "", "n"));  // the report lists the record as stored
    EXPECT_TRUE(s.shows("Bea")) << s.screen();
    EXPECT_TRUE(s.shows("    4")) << s.screen();
}

TEST_F(GeneratedProgram, RealValuesKeepTheirDigitsThroughAChange) {
    Design d = test::new_design("shop", "Stock");
    d.key_field = 1;
    test::add_field_at(d, "item : String10;", "Item:", 5, 6, 12, 10);
    test::add_field_at(d, "price : real;", "Price:", 5, 8, 12, 200);
    write_programs(d);
    ASSERT_EQ(compile("shop"), 0) << test::slurp("compile.log");
    {
        Session s(session_run("SHOP"));
        ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
        ASSERT_NO_FATAL_FAILURE(add_record(s, "nut", "2.345"));
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        s.keys("F8");
        ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
        EXPECT_TRUE(s.shows("Price:   2.3")) << s.screen();
        ASSERT_NO_FATAL_FAILURE(change_record(s));
        s.keys("Enter");
        EXPECT_TRUE(s.shows("Price: 2.345")) << s.screen();  // shown whole while it is edited
        s.keys("Enter");
        EXPECT_TRUE(s.shows("Price:   2.3")) << s.screen();
        ASSERT_NO_FATAL_FAILURE(quit_browser(s));
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        ASSERT_NO_FATAL_FAILURE(exit_program(s));
    }
    write_text("look.pas", R"(program look;
uses Crt;
{$I TYPES.INC}
recs = record
   item : String10;
   price : real;
end;
var d : file of recs; r : recs;
begin
   assign(d, 'SHOP.DAT');
   reset(d);
   read(d, r);
   writeln(r.item, ' ', r.price:0:6);
end.
)");
    ASSERT_EQ(compile("look"), 0) << test::slurp("compile.log");
    EXPECT_EQ(command_output("./look"), "nut 2.345000\n");
}

TEST_F(GeneratedProgram, CtrlCInTheEditorEndsTheProgram) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    Session s(session_run("ABC", "2> err.txt"));
    ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    s.keys("F9");
    ASSERT_TRUE(s.shows("Record      1")) << s.screen();
    s.type("Half");
    s.keys("C-c");
    ASSERT_TRUE(wait_for_file("tty_after.txt"));
    EXPECT_EQ(test::slurp("rc.txt"), "0\n");
    EXPECT_EQ(test::slurp("err.txt"), "ABC: Program terminated by user\n");
    EXPECT_EQ(test::slurp("tty_after.txt"), test::slurp("tty_before.txt"));
}

TEST_F(GeneratedProgram, TerminationSignalRestoresTheTerminal) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    // The program runs in the place of a shell that told its process id.
    write_text("run.sh", "echo $$ > pid.txt; exec ./ABC\n");
    fs::permissions("run.sh", fs::perms::owner_all, fs::perm_options::add);
    Session s(session_run("run.sh"));
    ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    ASSERT_TRUE(wait_for_file("pid.txt"));
    std::system(("kill -TERM " + test::slurp("pid.txt")).c_str());
    ASSERT_TRUE(wait_for_file("tty_after.txt"));
    EXPECT_EQ(test::slurp("rc.txt"), "143\n");
    EXPECT_EQ(test::slurp("tty_after.txt"), test::slurp("tty_before.txt"));
}

TEST_F(GeneratedProgram, RunTimeErrorIsShownInWords) {
    write_typical_programs();
    // A fault once the menu is up, only when exactly two windows are open.
    std::string text = test::slurp("ABC.pas");
    const std::string at = "   Display_Choices(3);\r\n";
    ASSERT_NE(text.find(at), std::string::npos);
    text.insert(text.find(at) + at.size(), "   if window_depth = 2 then RunError(106);\r\n");
    write_text("ABC.pas", text);
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    Session s(session_run("ABC", "2> err.txt"));
    ASSERT_TRUE(wait_for_file("tty_after.txt"));
    EXPECT_EQ(test::slurp("rc.txt"), "106\n");
    EXPECT_EQ(test::slurp("err.txt"), "ABC: Runtime error 106 (invalid numeric format)\n");
    EXPECT_EQ(test::slurp("tty_after.txt"), test::slurp("tty_before.txt"));

    // While it starts up: a folder at the data file's name is said as one.
    fs::remove("ABC.DAT");
    fs::create_directory("ABC.DAT");
    fs::remove("tty_after.txt");
    Session again(session_run("ABC", "2> err.txt"));
    ASSERT_TRUE(wait_for_file("tty_after.txt"));
    EXPECT_EQ(test::slurp("rc.txt"), "2\n");
    EXPECT_EQ(test::slurp("err.txt"), "ABC: ABC.DAT is a folder, not a file of records; it was not used.\n");
    EXPECT_EQ(test::slurp("tty_after.txt"), test::slurp("tty_before.txt"));
}

TEST_F(GeneratedProgram, SettingsFileDamagedThenRewritten) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    write_text("abc.cnf", std::string("\x01\x02\xff garbage\nF=99\nB=abc\n=\nHB=3\nPRINTER=\n", 39));
    {
        Session s(session_run("ABC"));
        ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
        // Colours: the background one step up, kept with Enter.
        s.keys("F3");
        ASSERT_TRUE(s.shows("Up/Down picks a colour")) << s.screen();
        s.keys("Down");
        s.keys("Right");
        s.keys("Enter");
        ASSERT_TRUE(s.gone("Up/Down picks a colour")) << s.screen();
        std::string settings = test::slurp("abc.cnf");
        EXPECT_NE(settings.find("F=15\n"), std::string::npos) << settings;
        EXPECT_NE(settings.find("B=2\n"), std::string::npos) << settings;
        EXPECT_NE(settings.find("HB=3\n"), std::string::npos) << settings;
        EXPECT_NE(settings.find("PRINTER=ABC.PRN\n"), std::string::npos) << settings;
        EXPECT_FALSE(fs::exists("ABC.CN$"));
        // The printer: another file.
        s.keys("F2");
        ASSERT_TRUE(s.shows("Printer output")) << s.screen();
        s.type("OUT.TXT");
        s.keys("Enter");
        s.keys("Enter");
        s.keys("Enter");
        ASSERT_TRUE(s.gone("Printer output")) << s.screen();
        EXPECT_NE(test::slurp("abc.cnf").find("PRINTER=OUT.TXT\n"), std::string::npos) << test::slurp("abc.cnf");
        // A record, printed by the report.
        ASSERT_NO_FATAL_FAILURE(add_record(s, "Zed", "5"));
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        s.keys("Down");  // from ADD RECORD to REPORT
        ASSERT_NO_FATAL_FAILURE(report(s, "", "", "y"));
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        ASSERT_NO_FATAL_FAILURE(exit_program(s));
    }
    EXPECT_NE(test::slurp("OUT.TXT").find("Zed"), std::string::npos) << test::slurp("OUT.TXT");
    // The next run reads what was written.
    fs::remove("tty_after.txt");
    Session again(session_run("ABC"));
    ASSERT_TRUE(again.shows("EDIT RECORD")) << again.screen();
    std::string colours = again.screen_with_colours();
    EXPECT_NE(colours.find("\x1b[42m"), std::string::npos) << "green background";
}

TEST_F(GeneratedProgram, AKeyDuringTheReportAsksWhetherToStop) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    ASSERT_NO_FATAL_FAILURE(seed_records("Smith 42 Brown 30"));
    Session s(session_run("ABC"));
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
    for (const char* answer : {"n", "y"}) {
        s.keys("Up");  // REPORT
        ASSERT_NO_FATAL_FAILURE(report(s, "", "", "nx"));  // the x waits while the list is made
        ASSERT_TRUE(s.shows("Stop the report? (Y/N)")) << s.screen();
        s.type(answer);
        if (*answer == 'n') {
            EXPECT_TRUE(s.shows("Brown")) << s.screen();  // the list goes on, then waits for a key
            s.type("x");
        }
        ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
        s.keys("Down");
    }
}

// A key typed while a program works between its KeyPressed questions (as
// a report does for every record) stops the work: the questions that do
// not ask the terminal still see it come, in a loop that computes and in
// one that reads a record between its questions (a report, a search),
// which asks the clock only now and then.
TEST_F(GeneratedProgram, AKeyStopsABusyLoop) {
    struct Loop {
        const char* name;
        const char* source;
    };
    const std::vector<Loop> loops = {
        {"BUSY", R"(program busy;
uses Crt;
var n, i : LongInt; x : Real; t : Text;
begin
   assign(t, 'started'); rewrite(t); close(t);
   n := 0; x := 0;
   repeat
      for i := 1 to 300 do x := x + 1 / (i + n);
      n := n + 1;
   until KeyPressed;
   writeln('stopped by ', ReadKey, ', busy ', n > 1);
   ReadKey;
end.
)"},
        {"SCANS", R"(program scans;
uses Crt;
type Rec = record N : LongInt; end;
var F : file of Rec; R : Rec; I, Rounds : LongInt; t : Text;
begin
   Assign(F, 'SCANS.DAT');
   Rewrite(F);
   for I := 1 to 5000 do begin R.N := I; Write(F, R); end;
   Close(F);
   Reset(F);
   assign(t, 'started'); rewrite(t); close(t);
   Rounds := 0;
   repeat
      if Eof(F) then begin Seek(F, 0); Inc(Rounds); end;
      Read(F, R);
   until KeyPressed;
   writeln('stopped by ', ReadKey, ', busy ', Rounds > 1);
   ReadKey;
end.
)"},
    };
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.name);
        fs::remove("started");
        fs::remove("tty_after.txt");
        write_text(std::string(loop.name) + ".pas", loop.source);
        ASSERT_EQ(compile(loop.name), 0) << test::slurp("compile.log");
        Session s(session_run(loop.name));
        ASSERT_TRUE(wait_for_file_of_any_size("started"));
        s.type("x");
        ASSERT_TRUE(s.shows("stopped by x, busy TRUE")) << s.screen();
        s.type("q");
        ASSERT_TRUE(wait_for_file("tty_after.txt"));
        expect_end("0\n");
    }
}

TEST_F(GeneratedProgram, PrinterCanBeACommand) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    ASSERT_NO_FATAL_FAILURE(seed_records("Smith 42 Brown 30"));
    write_text("ABC.CNF", "PRINTER=|tr a-z A-Z > piped.txt\n");
    Session s(session_run("ABC"));
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
    s.keys("Up");
    ASSERT_NO_FATAL_FAILURE(report(s, "", "", "y"));
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
    ASSERT_NO_FATAL_FAILURE(exit_program(s));
    EXPECT_EQ(test::slurp("rc.txt"), "1\n");
    std::string printed = test::slurp("piped.txt");
    EXPECT_NE(printed.find("SMITH"), std::string::npos) << printed;
    EXPECT_NE(printed.find("BROWN"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists("ABC.PRN"));
}

// Where the library rewrites a file it writes a new file first; when that
// cannot be written (here a file-size limit of 0, its signal ignored) the
// old file stays as it was and nothing is left beside it.
TEST_F(GeneratedProgram, FailedRewritesLeaveTheOldFiles) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    ASSERT_NO_FATAL_FAILURE(seed_records("Smith 42 ' ' 0 Brown 30"));
    const std::string data = test::slurp("ABC.DAT");
    write_text("ABC.BAK", "old backup");
    write_text("ABC.CNF", "HB=3\n");
    fs::remove("ABCs");
    Session s({.command = "stty -g > tty_before.txt; (trap '' XFSZ; ulimit -f 0; LANG=C.UTF-8 exec ./ABC); "
                          "echo $? > rc.txt; stty -g > tty_after.txt"});
    ASSERT_TRUE(s.shows("Records: 3")) << s.screen();
    s.keys("F6");
    EXPECT_TRUE(s.shows("Could not rewrite ABC.DAT; it is unchanged.")) << s.screen();
    EXPECT_TRUE(s.gone("Could not rewrite")) << s.screen();
    EXPECT_TRUE(s.shows("Records: 3")) << s.screen();
    EXPECT_EQ(test::slurp("ABC.DAT"), data);
    s.keys("F7");
    EXPECT_TRUE(s.shows("Backup failed: ABC.BAK unchanged.")) << s.screen();
    EXPECT_TRUE(s.gone("Backup failed")) << s.screen();
    EXPECT_EQ(test::slurp("ABC.BAK"), "old backup");
    s.keys("F3");
    ASSERT_TRUE(s.shows("Up/Down picks a colour")) << s.screen();
    s.keys("Enter");
    EXPECT_TRUE(s.shows("The settings file could not be written.")) << s.screen();
    EXPECT_TRUE(s.gone("could not be written")) << s.screen();
    EXPECT_EQ(test::slurp("ABC.CNF"), "HB=3\n");
    // Without the sort program F5 says so and the file stays open.
    s.keys("F5");
    ASSERT_TRUE(s.shows("Sort? (Y/N)")) << s.screen();
    s.type("y");
    EXPECT_TRUE(s.shows("Sort program ABCS.EXE not found...")) << s.screen();
    EXPECT_TRUE(s.gone("not found")) << s.screen();
    EXPECT_TRUE(s.shows("Records: 3")) << s.screen();
    EXPECT_EQ(test::slurp("ABC.DAT"), data);
    for (const auto& name : test::dir_entries()) EXPECT_EQ(name.find('~'), std::string::npos) << name;
}


// A sort that fails is said in the program's message window, with what
// the sort program said last and its exit code; the file stays as it was.
TEST_F(GeneratedProgram, AFailedSortIsSaid) {
    write_typical_programs();
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    struct Case {
        std::string environment;  // of the program, and so of the sort
        std::string sort_program;  // a stand-in for ABCs, or "" for the real one
        std::string said;
    };
    const std::vector<Case> cases = {
        // too little memory, and no folder for the runs that need
        {"DSORT_MEMORY=64K DSORT_TMPDIR=/nonexistent", "",
         " ABCs failed (exit code 12): The sort failed (12: the temporary files cannot be created); the data file "
         "was not changed. Press any key."},
        {"", "#!/bin/sh\necho 'No space left on device' >&2\nexit 10\n",
         " ABCs failed (exit code 10): No space left on device. Press any key."},
        {"", "#!/bin/sh\nexit 3\n", " ABCs failed (exit code 3). Press any key."},
    };
    std::string pairs;
    for (int i = 0; i < 3000; ++i) pairs += "N" + std::to_string(3000 - i) + " " + std::to_string(i) + " ";
    ASSERT_NO_FATAL_FAILURE(seed_records(pairs));
    const std::string data = test::slurp("ABC.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        if (!c.sort_program.empty()) {
            fs::remove("ABCs");
            write_text("ABCs", c.sort_program);
            fs::permissions("ABCs", fs::perms(0755));
        }
        Session s({.command = "stty -g > tty_before.txt; " + c.environment + " LANG=C.UTF-8 ./ABC; echo $? > rc.txt; "
                              "stty -g > tty_after.txt"});
        ASSERT_TRUE(s.shows("Records: 3000")) << s.screen();
        s.keys("F5");
        ASSERT_TRUE(s.shows("Sort? (Y/N)")) << s.screen();
        s.type("y");
        ASSERT_TRUE(s.says(c.said)) << s.screen();
        s.type("x");
        ASSERT_TRUE(s.gone("Press any key.")) << s.screen();
        EXPECT_TRUE(s.shows("Records: 3000")) << s.screen();
        ASSERT_NO_FATAL_FAILURE(exit_program(s));
        expect_end("1\n");
        EXPECT_EQ(test::slurp("ABC.DAT"), data);
        fs::remove("tty_after.txt");
    }
}

TEST_F(SortProgram, EmptyDataFileStaysAsItWas) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << test::slurp("compile.log");
    write_text("ABC.DAT", "");
    std::system("./ABCs > sort.log 2>&1 < /dev/null");
    EXPECT_TRUE(fs::exists("ABC.DAT"));
    EXPECT_EQ(fs::file_size("ABC.DAT"), 0u);

    // And on records it sorts them by the key.
    ASSERT_NO_FATAL_FAILURE(seed_records("Smith 42 Brown 30 Jones 7"));
    std::system("./ABCs > sort.log 2>&1 < /dev/null");
    std::string data = test::slurp("ABC.DAT");
    EXPECT_LT(data.find("Brown"), data.find("Jones"));
    EXPECT_LT(data.find("Jones"), data.find("Smith"));
}

TEST_F(ConversionProgram, KeepsUnchangedFieldsAndResetsChangedAndNewOnes) {
    {
        write_typical_programs();
    }
    ASSERT_NO_FATAL_FAILURE(seed_records("Smith 42 Brown 30"));

    // The design loaded again: age becomes a String10, city is new.
    Design d = typical_design();
    d.new_design = false;
    d.fields[1].old_declaration = "name : String20;";
    d.fields[2].old_declaration = "age : Integer;";
    d.fields[2].declaration = "age : String10;";
    d.fields[2].length = 10;
    d.fields[2].changed = 1;
    test::add_field_at(d, "city : String15;", "City:", 5, 10, 11, 15);
    d.fields[3].changed = 1;
    write_programs(d, "YY");
    ASSERT_TRUE(fs::exists("conv.pas"));
    ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
    ASSERT_EQ(std::system("./conv > conv.log 2>&1 < /dev/null"), 0) << test::slurp("conv.log");

    write_text("look.pas", R"(program look;
uses Crt;
{$I TYPES.INC}
recout = record
   name : String20;
   age : String10;
   city : String15;
end;
var d : file of recout; r : recout;
begin
   assign(d, 'ABC.DAT');
   reset(d);
   while not eof(d) do
   begin
      read(d, r);
      writeln('[', r.name, '|', r.age, '|', r.city, ']');
   end;
end.
)");
    ASSERT_EQ(compile("look"), 0) << test::slurp("compile.log");
    EXPECT_EQ(command_output("./look"), "[Smith||]\n[Brown||]\n");
}

// The library's own rules, through a program that prints its answers.
TEST_F(SupportRules, MatchAndFileNames) {
    struct MatchCase {
        const char* criterion;
        const char* value;
        bool matches;
    };
    const std::vector<MatchCase> cases = {
        {"", "anything", true},     {"   ", "x", true},        {"42", "   42", true},
        {"42", "42.0", true},       {"42", "43", false},       {">40", "   42", true},
        {">42", "   42", false},    {">=42", "   42", true},   {"<=42", "   42", true},
        {"<42", "   42", false},    {"<100", "   42", true},   {"> 40", "42", true},
        {"smith", "Smith  ", true}, {"SMITH", "smith", true},  {"smit", "Smith", false},
        {">c", "Smith", true},      {">c", "Brown", false},    {"<=brown", "BROWN", true},
        {"<b", "Adams", true},      {"9", "10", false},        {">9", "10", true},
        {">9", "abc", true},        {"x", " ", false},
        // numbers read as Val reads them, to the last bit
        {"2368.66082222", "2368.66082222", true}, {"-32.4087681044", " -32.4087681044", true},
        {">=2368.66082222", "2368.66082222", true}, {"<2368.66082222", "2368.66082222", false},
        {"-3.5", " -3.50 ", true},  {"+7", "    7", true},     {"7", "+7", true},
        {"0", "-0", true},          {"1", "1.", true},         {"1.5", ".15E1", true},
        {"12", "1 2", false},       {"12", "12a", false},      {"<12", "12a", false},
        {"", "", true},             {"a", "", false},          {"", "   ", true},
        // whole numbers as str writes them, and what only looks like one
        {"42", "  42  ", true},     {"-3", "   -3", true},     {"-3", " - 3", false},
        {"<0", "  -1", true},       {">-5", "  -4", true},     {"-0", "0", true},
        {"5", "5 5", false},        {"42", "042", true},       {"42", "4.2E1", true},
        {"123456789012345", "123456789012345", true},   {"<123456789012345", "123456789012344", true},
        {"1234567890123456", " 1234567890123456", true}, {">999999999999999", "1000000000000000", true},
    };
    // The same criteria in turn, as a report asks them for every record:
    // each is kept apart from the others.
    const std::vector<MatchCase> again = {
        {"42", "   42", true}, {">c", "Brown", false}, {"42", "43", false}, {">c", "Smith", true},
        {"42", "   42", true}, {"<=42", "   42", true}, {">c", "Smith", true}, {"smith", "Smith  ", true},
        // criteria that differ in their last character only, short and long
        {"ab", "AB", true}, {"ac", "AB", false}, {"ab", "ab", true}, {"1234567", "1234567", true},
        {"abcdefgh", "ABCDEFGH", true}, {"abcdefgx", "ABCDEFGH", false}, {"1234568", "1234567", false},
    };
    std::string program = "program rules;\nuses Crt, Windows;\nbegin\n";
    for (const auto* list : {&cases, &again, &again, &again})
        for (const MatchCase& c : *list)
            program += "  writeln(match('" + std::string(c.criterion) + "','" + c.value + "'));\n";
    program += "  writeln(exist('rules.PAS'), ' ', exist('RULES.EXE'), ' ', exist('rules'), ' ', exist('nothing'));\n";
    program += "  writeln(spaces(-3) = '', ' ', length(spaces(5)), ' ', Strings(3,'x'), ' ', uppercase('abc1z'));\n";
    program += "end.\n";
    write_text("RULES.pas", program);
    ASSERT_EQ(compile("rules"), 0) << test::slurp("compile.log");
    std::string out = command_output("./RULES < /dev/null");
    std::string expected;
    for (const auto* list : {&cases, &again, &again, &again})
        for (const MatchCase& c : *list) expected += c.matches ? "TRUE\n" : "FALSE\n";
    expected += "TRUE TRUE TRUE FALSE\nTRUE 5 xxx ABC1Z\n";
    EXPECT_EQ(out, expected);
}

// A report compares one criterion with every record's value, and values
// repeat: each pass over the same values gives the same answers as the
// first, for numbers as str writes them and for short texts, more of them
// than the answers kept.
TEST_F(SupportRules, ACriterionOverManyValues) {
    write_text("MANY.pas", R"(program many;
uses Crt, Windows;
var pass, i, a, b, c, numbers, texts : Integer; s : string; v : String[3];
const letters : string = 'abC';
begin
   for pass := 1 to 3 do
   begin
      numbers := 0;
      for i := -100 to 2000 do
      begin
         str(i:5, s);
         if match('>500', s) then Inc(numbers);
      end;
      texts := 0;
      for a := 1 to 3 do for b := 0 to 3 do for c := 0 to 3 do
      if (b > 0) or (c = 0) then
      begin
         v := letters[a];
         if b > 0 then v := v + letters[b];
         if (b > 0) and (c > 0) then v := v + letters[c];
         if match('<=bb', v) then Inc(texts);
      end;
      writeln(numbers, ' ', texts);
   end;
end.
)");
    ASSERT_EQ(compile("many"), 0) << test::slurp("compile.log");
    // the texts: every one of 1 to 3 of the letters, in capitals, up to BB
    int texts = 0;
    for (int a = 0; a < 3; ++a)
        for (int b = -1; b < 3; ++b)
            for (int c = -1; c < 3; ++c) {
                if (b < 0 && c >= 0) continue;
                std::string v(1, "ABC"[a]);
                if (b >= 0) v += "ABC"[b];
                if (b >= 0 && c >= 0) v += "ABC"[c];
                if (v <= "BB") ++texts;
            }
    const std::string line = "1500 " + std::to_string(texts) + "\n";
    EXPECT_EQ(command_output("./MANY < /dev/null"), line + line + line);
}

}  // namespace
}  // namespace t6
