// A generated program under a shell with job control (bash in a tmux
// pane): Ctrl-Z and a stop sent from outside give the terminal back as it
// was, fg takes it again and draws the whole screen anew.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <sstream>
#include <string>

#include "tests/support_fixtures.h"
#include "tests/support_session.h"
#include "tests/pane_tty.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

// The screen without the menu's clock, which may go on meanwhile.
std::string without_clock(const std::string& screen) {
    return std::regex_replace(screen, std::regex("[0-9][0-9]:[0-9][0-9]"), "hh:mm");
}

struct JobControl : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        Design d = test::typical_design();
        test::write_design_programs(d);
        ASSERT_EQ(test::compile("abc"), 0) << test::slurp("compile.log");
    }
};

TEST_F(JobControl, StopGivesTheTerminalBackAndFgRedrawsTheWholeScreen) {
    test::TmuxSession pane(test::job_control_shell());
    ASSERT_TRUE(pane.shows("shell>")) << pane.screen();
    test::PaneTty tty(pane);
    ASSERT_GE(tty.fd, 0);
    const termios shell_modes = tty.modes();
    pane.type("./ABC");
    pane.keys("Enter");
    ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
    ASSERT_FALSE(tty.echoes());

    // Stopped by Ctrl-Z, then by a stop sent from outside.
    int records = 0;
    for (const char* how : {"Ctrl-Z", "kill -TSTP"}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(pane.shows("Records: " + std::to_string(records))) << pane.screen();
        const std::string before = without_clock(pane.screen());
        if (std::string(how) == "Ctrl-Z") pane.keys("C-z");
        else {
            // The terminal's foreground process group is the program's
            // (bash made it the group's leader), as /proc tells of any
            // process on the terminal.
            std::string shell = pane.display("#{pane_pid}");
            shell.erase(shell.find_last_not_of(" \n") + 1);
            const std::string stat = test::slurp("/proc/" + shell + "/stat");
            std::istringstream fields(stat.substr(stat.rfind(')') + 2));
            std::string state, parent, group, session, tty_nr;
            pid_t program = 0;
            fields >> state >> parent >> group >> session >> tty_nr >> program;
            ASSERT_GT(program, 0) << stat;
            ASSERT_EQ(::kill(program, SIGTSTP), 0);
        }
        ASSERT_TRUE(pane.shows("Stopped")) << pane.screen();
        EXPECT_TRUE(pane.gone("EDIT RECORD")) << pane.screen();  // the shell's own screen
        EXPECT_TRUE(test::eventually([&] { return test::same_modes(tty.modes(), shell_modes); }));
        EXPECT_EQ(pane.display("#{alternate_on}").substr(0, 1), "0");
        pane.type("clear; fg");
        pane.keys("Enter");
        // Every cell as it was, the shell's lines gone.
        EXPECT_TRUE(test::eventually([&] { return without_clock(pane.screen()) == before; }))
            << pane.screen() << "\nwas\n" << before;
        EXPECT_TRUE(test::eventually([&] { return !tty.echoes(); }));
        // The keys reach the program again, and are not echoed.
        pane.keys("F9");
        ASSERT_TRUE(pane.shows("Record      " + std::to_string(++records))) << pane.screen();
        pane.type("Zed");
        EXPECT_TRUE(pane.shows("Zed")) << pane.screen();
        pane.keys("Escape");
        ASSERT_TRUE(pane.shows("Add another record? (Y/N)")) << pane.screen();
        pane.type("n");
        ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
        ASSERT_TRUE(pane.gone("Add another record?")) << pane.screen();
    }
    // Ctrl-C is still a key of the program, not a signal.
    pane.keys("F9");
    ASSERT_TRUE(pane.shows("Record      3")) << pane.screen();
    pane.keys("C-c");
    ASSERT_TRUE(pane.shows("Program terminated by user")) << pane.screen();
    EXPECT_TRUE(test::eventually([&] { return test::same_modes(tty.modes(), shell_modes); }));
}

}  // namespace
}  // namespace t6
