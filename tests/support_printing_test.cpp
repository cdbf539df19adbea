// The printer of compiled generated programs, in a pseudo-terminal: its
// target is opened when the first line is printed and the print is
// complete when the record or the report is done; a target that fails is
// said in a window and the program goes on; a command that does not end
// or does not read is waited for in a window that Esc leaves; a printer
// that cannot be used is said with the first print; and the library's
// help and messages wrap at blanks.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support_fixtures.h"
#include "tests/support_session.h"

namespace t6 {
namespace {

using test::compile;
using test::TmuxSession;
using test::write_text;

struct Printing : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        Design d = test::typical_design();
        test::write_design_programs(d);
        ASSERT_EQ(compile("ABC"), 0) << test::slurp("compile.log");
    }
    // The settings file with only the printer in it.
    static void printer(const std::string& target) { write_text("ABC.CNF", "PRINTER=" + target + "\n"); }
    static void add_record(const TmuxSession& s, const std::string& name, const std::string& age) {
        s.keys("F9");
        ASSERT_TRUE(s.shows("Record      1")) << s.screen();
        s.type(name);
        s.keys("Enter");
        s.type(age);
        s.keys("Enter");
        ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
        s.type("n");
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
    }
};

TEST_F(Printing, ACommandIsRunOnlyWhenPrintingAndHasPrintedAllWhenTheRecordIsDone) {
    printer("|sort > out.txt");  // sort writes only once its input has ended
    write_text("out.txt", "old print\n");
    {
        TmuxSession s(test::program_run("ABC"));
        ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
        ASSERT_NO_FATAL_FAILURE(add_record(s, "Smith", "42"));
        test::exit_program(s);
        EXPECT_EQ(s.exit_code(), 1);  // as every normal end
    }
    EXPECT_EQ(test::slurp("out.txt"), "old print\n");

    TmuxSession s(test::program_run("ABC"));
    ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    s.type("P");
    EXPECT_TRUE(test::eventually([] { return test::slurp("out.txt").find("Smith") != std::string::npos; }))
        << test::slurp("out.txt");
    // The report to the printer: the print is there when the menu is back.
    ASSERT_TRUE(test::quit_browser(s)) << s.screen();
    ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
    write_text("out.txt", "");
    s.keys("Down Down Enter");
    ASSERT_TRUE(s.shows("Key in search info")) << s.screen();
    s.keys("Enter Enter");
    ASSERT_TRUE(s.shows("Output to printer? (Y/N)")) << s.screen();
    s.type("y");
    ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
    EXPECT_NE(test::slurp("out.txt").find("Smith"), std::string::npos) << test::slurp("out.txt");
    test::exit_program(s);
    EXPECT_EQ(s.exit_code(), 1);
}

// The program opens nothing in the system's temporary folder, where any
// user can have placed a link or a FIFO at a name it would use: not at its
// start, not to print (lst still prints, to ABC.PRN), not to run the sort
// program (F5), whose error output it keeps. Every file opened is traced.
TEST_F(Printing, NothingIsOpenedInTheTemporaryFolder) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    std::filesystem::create_directory("tmp");
    std::filesystem::permissions("tmp", std::filesystem::perms(01777));
    write_text("ABC.DAT", test::typical_record("Smith", 42));
    const std::string tmp = (std::filesystem::current_path() / "tmp").string();
    TmuxSession s({.command = "TMPDIR=" + tmp + " LANG=C.UTF-8 strace -f -qq -e trace=%file,memfd_create -o trace.txt ./ABC",
                   .exit_file = "rc.txt"});
    ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    s.type("P");
    EXPECT_TRUE(test::eventually([] { return test::slurp("ABC.PRN").find("Smith") != std::string::npos; }));
    ASSERT_TRUE(test::quit_browser(s)) << s.screen();
    s.keys("F5");
    ASSERT_TRUE(s.shows("Sort? (Y/N)")) << s.screen();
    s.type("y");
    ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
    test::exit_program(s);
    EXPECT_EQ(s.exit_code(), 1);
    const std::string trace = test::slurp("trace.txt");
    ASSERT_NE(trace.find("ABC.PRN"), std::string::npos) << trace;
    // (the test's own folder is in the temporary folder too)
    const std::string here = std::filesystem::current_path().string();
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::string outside = line;
        for (auto p = outside.find(here); p != std::string::npos; p = outside.find(here)) outside.erase(p, here.size());
        EXPECT_EQ(outside.find("\"/tmp"), std::string::npos) << line;
        EXPECT_EQ(line.find(tmp), std::string::npos) << line;
    }
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
}

// ABC.DAT of `count` records of the typical design (name, then age at
// offset 24 of 28 bytes): "P1", "P2", ...
void write_records(int count) {
    std::string data;
    for (int i = 1; i <= count; ++i) data += test::typical_record("P" + std::to_string(i), i);
    write_text("ABC.DAT", data);
}

// A print command that does not end, or does not read, holds nothing up:
// after a moment a window says what the program waits for, other keys are
// kept for later, and Esc stops the wait at once (long before the command
// would end: it ends when the test lets it, once the program is gone).
TEST_F(Printing, ACommandThatHangsIsWaitedForInAWindowThatEscLeaves) {
    struct Case {
        int records;
        bool report;  // the report of every record, else one record from the browser
        std::string script;  // the print command is sh w
        std::string waiting;  // what follows "Waiting for the print command"
    };
    const std::vector<Case> cases = {
        {1, false, "cat > got.txt; while [ ! -e stop ]; do sleep 0.1; done",
         "sh w to end."},
        // far more than a pipe holds, to a command that reads nothing
        {5000, true, "while [ ! -e stop ]; do sleep 0.1; done",
         "sh w to take the print."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting);
        std::filesystem::remove("stop");
        write_records(c.records);
        write_text("w", c.script);
        printer("|sh w");
        const std::string count = "Records: " + std::to_string(c.records);
        {
            TmuxSession s(test::program_run("ABC"));
            ASSERT_TRUE(s.shows(count)) << s.screen();
            if (c.report) {
                s.keys("Up Enter");
                ASSERT_TRUE(s.shows("Key in search info")) << s.screen();
                s.keys("Enter Enter");
                ASSERT_TRUE(s.shows("Output to printer? (Y/N)")) << s.screen();
                s.type("y");
            } else {
                s.keys("F8");
                ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
                s.type("P");
            }
            ASSERT_TRUE(s.shows(" Waiting for the print command " + c.waiting)) << s.screen();
            EXPECT_TRUE(s.shows(" Esc stops waiting.")) << s.screen();
            s.type("x");
            s.keys("Escape");
            ASSERT_TRUE(s.gone("Waiting for the print command")) << s.screen();
            if (c.report) {
                // the key typed while it waited, kept: the report asks at its next record
                ASSERT_TRUE(s.shows("Stop the report? (Y/N)")) << s.screen();
                s.type("y");
            } else {
                ASSERT_TRUE(test::quit_browser(s)) << s.screen();
            }
            ASSERT_TRUE(s.shows(count)) << s.screen();
            EXPECT_FALSE(std::filesystem::exists("stop"));  // the command has not ended
            test::exit_program(s);
            EXPECT_EQ(s.exit_code(), 1);
        }
        write_text("stop", "");
        if (!c.report) { EXPECT_TRUE(test::eventually([] { return test::slurp("got.txt").find("P1") != std::string::npos; })); }
    }
}

// A printer file the program cannot use is said with the first print of
// the run (not again), and the print goes to NAME.PRN as before.
TEST_F(Printing, AnUnusablePrinterFileIsSaidWithTheFirstPrint) {
    write_records(1);
    struct Case {
        std::string target;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"nosuchfolder/out.txt", " Cannot print to nosuchfolder/out.txt: no such folder; printed to ABC.PRN instead."},
        {"ABC.DAT/out.txt", " Cannot print to ABC.DAT/out.txt: no such folder; printed to ABC.PRN instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::filesystem::remove("ABC.PRN");
        printer(c.target);
        TmuxSession s(test::program_run("ABC"));
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        s.keys("F8");
        ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
        s.type("P");
        ASSERT_TRUE(s.says(c.said + " Press any key.")) << s.screen();
        s.type("x");
        ASSERT_TRUE(s.gone("Press any key.")) << s.screen();
        EXPECT_EQ(test::count_of(test::slurp("ABC.PRN"), "P1"), 1u) << test::slurp("ABC.PRN");
        s.type("P");
        EXPECT_TRUE(test::eventually([] { return test::count_of(test::slurp("ABC.PRN"), "P1") == 2; }));
        EXPECT_EQ(s.screen().find("Cannot print"), std::string::npos) << s.screen();
        ASSERT_TRUE(test::quit_browser(s)) << s.screen();
        test::exit_program(s);
        EXPECT_EQ(s.exit_code(), 1);
    }
}

TEST_F(Printing, AFailingTargetIsSaidInAWindowAndTheProgramGoesOn) {
    {
        TmuxSession s(test::program_run("ABC"));
        ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
        ASSERT_NO_FATAL_FAILURE(add_record(s, "Smith", "42"));
        test::exit_program(s);
    }
    struct Case {
        std::string target;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"|false", "The print command false failed (exit code 1)."},
        {"|nosuchcommand", "The print command nosuchcommand failed (exit code 127)"},
        {"/dev/full", "Printing to /dev/full failed: the disk is full."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::filesystem::remove("rc.txt");
        printer(c.target);
        TmuxSession s(test::program_run("ABC"));
        ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
        s.keys("F8");
        ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
        s.type("P");
        ASSERT_TRUE(s.shows(c.said)) << s.screen();
        ASSERT_TRUE(s.shows("Press any key.")) << s.screen();
        s.type("x");
        ASSERT_TRUE(s.gone("Press any key.")) << s.screen();
        ASSERT_TRUE(s.shows("Name: Smith")) << s.screen();
        ASSERT_TRUE(test::quit_browser(s)) << s.screen();
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        test::exit_program(s);
        EXPECT_EQ(s.exit_code(), 1);
    }
}

// A command that stops reading while the program still prints: the write
// fails (SIGPIPE does not end the program) and the window says so.
TEST(PrintingLibrary, ACommandThatStopsReadingDoesNotEndTheProgram) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    write_text("pipe.pas", R"(program pipe;
uses Crt, Printer, Windows;
begin
   if not open_printer('|exec 0<&-; sleep 1', 7, 0) then writeln('not taken');
   make_window(1, 1, 80, 25, 7, 0);
   writeln(lst, 'first');
   Delay(300);
   writeln(lst, 'second');
   remove_window;
   writeln;
   writeln('RESULT alive');
end.
)");
    ASSERT_EQ(compile("pipe"), 0) << test::slurp("compile.log");
    write_text("keys.txt", "x");
    std::string out = test::command_output("./pipe < keys.txt 2>&1; echo rc=$?");
    EXPECT_NE(out.find("stopped reading."), std::string::npos) << out;
    EXPECT_NE(out.find("RESULT alive"), std::string::npos) << out;
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
}

// The print goes out in large writes, yet it is all in the printer file,
// in order, once the window it was printed from has closed (a short job,
// and one larger than what the program holds back), and at the end of a
// program that ends with the job still open.
TEST(PrintingLibrary, ThePrintIsCompleteWhenItsWindowClosesOrTheProgramEnds) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    write_text("lines.pas", R"(program lines;
uses Crt, Printer, Windows;
var n, i, code: LongInt; t: text; s: string;
begin
   Val(ParamStr(1), n, code);
   if not open_printer('out.txt', 7, 0) then writeln('not taken');
   make_window(1, 1, 80, 25, 7, 0);
   for i := 1 to n do begin write(lst, 'line '); writeln(lst, i); end;
   if ParamStr(2) = 'end' then Halt(0);
   remove_window;
   i := 0;
   assign(t, 'out.txt');
   reset(t);
   while not eof(t) do
   begin
      readln(t, s);
      Inc(i);
   end;
   close(t);
   writeln;
   writeln('RESULT ', i);
end.
)");
    ASSERT_EQ(compile("lines"), 0) << test::slurp("compile.log");
    struct Case {
        std::string lines, when;
        std::string said;  // what the program counted in the file itself
    };
    const std::vector<Case> cases = {
        {"3", "close", "RESULT 3"},
        {"30000", "close", "RESULT 30000"},
        {"3", "end", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines + " " + c.when);
        std::filesystem::remove("out.txt");
        const std::string out = test::command_output("./lines " + c.lines + " " + c.when + " < /dev/null 2>&1");
        if (!c.said.empty()) { EXPECT_NE(out.find(c.said), std::string::npos) << out; }
        std::string want;
        for (int i = 1; i <= std::stoi(c.lines); ++i) want += "line " + std::to_string(i) + "\n";
        EXPECT_EQ(test::slurp("out.txt"), want);
    }
}

TEST_F(Printing, TheColourHelpWrapsAtBlanks) {
    TmuxSession s(test::program_run("ABC"));
    ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
    s.keys("F3");
    ASSERT_TRUE(s.shows("Up/Down picks a colour")) << s.screen();
    std::string screen = s.screen();
    EXPECT_NE(screen.find("Esc leaves them as they"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\u2502 were."), std::string::npos) << screen;
    s.keys("Escape");
    ASSERT_TRUE(s.gone("Up/Down picks a colour")) << s.screen();
    test::exit_program(s);
    EXPECT_EQ(s.exit_code(), 1);
}

}  // namespace
}  // namespace t6
