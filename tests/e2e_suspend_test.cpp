// tolvan6 under a shell with job control: Ctrl-Z stops it with the
// terminal given back, fg brings its screen back as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/pane_tty.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

TEST(Suspend, CtrlZStopsTheGeneratorAndFgRedrawsIt) {
    test::ScratchDir dir;
    test::TmuxSession pane(test::job_control_shell());
    ASSERT_TRUE(pane.shows("shell>")) << pane.screen();
    test::PaneTty tty(pane);
    ASSERT_GE(tty.fd, 0);
    const termios shell_modes = tty.modes();
    pane.type(test::shell_quoted(T6_BINARY));
    pane.keys("Enter");
    ASSERT_TRUE(pane.shows("PROGRAM NAME:")) << pane.screen();
    pane.type("ab");
    ASSERT_TRUE(pane.shows("PROGRAM NAME: ab")) << pane.screen();
    const std::string before = pane.screen();
    pane.keys("C-z");
    ASSERT_TRUE(pane.shows("Stopped")) << pane.screen();
    EXPECT_TRUE(test::eventually([&] { return test::same_modes(tty.modes(), shell_modes); }));
    pane.type("clear; fg");
    pane.keys("Enter");
    EXPECT_TRUE(test::eventually([&] { return pane.screen() == before; })) << pane.screen() << "\nwas\n" << before;
    EXPECT_TRUE(test::eventually([&] { return !tty.echoes(); }));
    // The name goes on where it was; Ctrl-C still leaves at once.
    pane.type("c");
    EXPECT_TRUE(pane.shows("PROGRAM NAME: abc")) << pane.screen();
    pane.keys("C-c");
    ASSERT_TRUE(pane.shows("Program terminated by user")) << pane.screen();
    EXPECT_TRUE(test::eventually([&] { return test::same_modes(tty.modes(), shell_modes); }));
}

}  // namespace
}  // namespace t6
