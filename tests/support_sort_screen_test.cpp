// What the sort program leaves behind: started from a shell its last screen
// stays there; started from the menu (F5) nothing of it is left on the shell
// once the data-entry program ends; with its output in a file (a job run at
// night) that file holds the last screen once, in the locale's characters,
// instead of every counter as it went.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "design/design_file.h"
#include "tests/command_output.h"
#include "tests/support_fixtures.h"
#include "tests/support_session.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;

struct SortScreen : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        Design d = test::typical_design();
        test::write_design_programs(d);
        save_design(d);
        ASSERT_EQ(test::compile("ABC"), 0) << slurp("compile.log");
        // The records, out of key order.
        std::string csv = "name,age\n";
        for (int i = records; i >= 1; --i) csv += "n" + std::to_string(i) + "," + std::to_string(i % 90) + "\n";
        test::write_text("rows.csv", csv);
        ASSERT_EQ(test::command_output(test::shell_quoted(T6_BINARY) + " import ABC rows.csv >/dev/null 2>&1; echo $?"),
                  "0\n");
    }
    static constexpr int records = 2500;
};

// Whether ABC.DAT begins with n1, the lowest name (the import made it begin
// with n2500).
bool sorted() { return slurp("ABC.DAT").substr(0, 3) == std::string("\x02n1"); }

// The sort program's last screen as lines, its dashes as `dashes` show.
std::string last_screen(const std::string& dashes) {
    return "Sorting...\n\nOpening data file\n\nInput routine " + dashes + " sending 2500 records to sort:\n\n" +
           "      2500\n\nDone with input " + dashes + " sorting 2500 records . . .\nRewriting file . . .\n\n" +
           "      2499\n\nDone with sort.\n";
}

TEST_F(SortScreen, RedirectedItWritesTheLastScreenOnceInTheLocalesCharacters) {
    struct Case {
        const char* locale;
        std::string dashes;
    };
    const Case cases[] = {{"LANG=C.UTF-8", "\u2500\u2500"}, {"LANG=C", "--"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(test::command_output("env -u LC_ALL -u LC_CTYPE " + std::string(c.locale) +
                                       " ./ABCs </dev/null >sort.log 2>err.txt; echo $?"),
                  "0\n");
        EXPECT_EQ(slurp("sort.log"), last_screen(c.dashes));
        EXPECT_EQ(slurp("err.txt"), "");
    }
    EXPECT_TRUE(sorted());
}

std::string clean_env() { return "env -u LANG -u LC_ALL -u LC_CTYPE -u NO_COLOR -u T6_STARTED_BY LANG=C.UTF-8 "; }

// The shell around a run: a line before it, and the exit code after it.
std::string around(const std::string& run) { return "clear; echo BEFORE; " + run + "; echo EXIT=$?"; }

// What the pane shows between BEFORE and EXIT=, once the run has ended
// with `code` (the data-entry program ends with 1).
std::string between(const test::TmuxSession& pane, const std::string& code) {
    EXPECT_TRUE(pane.shows("EXIT=" + code)) << pane.screen();
    const std::string screen = pane.screen();
    const auto from = screen.find("BEFORE\n"), to = screen.find("EXIT=");
    if (from == std::string::npos || to == std::string::npos || to < from) return "<" + screen + ">";
    return screen.substr(from + 7, to - from - 7);
}

TEST_F(SortScreen, ItsLastScreenStaysOnTheShellOnlyWhenStartedFromTheShell) {
    if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    {
        test::TmuxSession pane({.command = around(clean_env() + "./ABCs")});
        const std::string left = between(pane, "0");
        EXPECT_NE(left.find("Done with sort."), std::string::npos) << left;
    }
    test::TmuxSession pane({.command = around(clean_env() + "./ABC")});
    ASSERT_TRUE(pane.shows("Records: 2500")) << pane.screen();
    pane.keys("F5");
    ASSERT_TRUE(pane.shows("Sort? (Y/N)")) << pane.screen();
    pane.type("y");
    ASSERT_TRUE(pane.gone("Sort? (Y/N)")) << pane.screen();
    ASSERT_TRUE(pane.shows("Records: 2500")) << pane.screen();
    test::exit_program(pane);
    EXPECT_EQ(between(pane, "1"), "");
    EXPECT_TRUE(sorted());
}

}  // namespace
}  // namespace t6
