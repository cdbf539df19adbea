// A terminal whose Left key sends ^H, the byte of Backspace (wy50, adm5,
// tvi912...): the generated program's colour screen, which edits no text,
// takes the byte as Left; elsewhere it stays Backspace.
#include <gtest/gtest.h>

#include <string>

#include "tests/key_cases.h"
#include "tests/support_fixtures.h"
#include "tests/support_session.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

TEST(LeftSendsBackspace, TheColourScreenTakesTheByteAsLeft) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    ASSERT_TRUE(test::compile_terminfo_types((dir.dir / "terminfo").string()));
    Design d = test::typical_design();
    test::write_design_programs(d);
    ASSERT_EQ(test::compile("abc"), 0) << test::slurp("compile.log");
    struct Case {
        const char* term;
        const char* background;  // B after Down, ^H, Enter (it starts as 1)
    };
    for (const Case& c : {Case{"t6-left-bs", "B=0\n"}, Case{"xterm-256color", "B=1\n"}}) {
        SCOPED_TRACE(c.term);
        std::filesystem::remove("ABC.CNF");
        test::TmuxSession s({.command = "TERMINFO=" + test::shell_quoted((dir.dir / "terminfo").string()) +
                                        " TERM=" + c.term + " LANG=C.UTF-8 ./ABC",
                             .exit_file = "rc.txt"});
        ASSERT_TRUE(s.shows("EDIT RECORD")) << s.screen();
        s.keys("F3");
        ASSERT_TRUE(s.shows("Up/Down picks a colour")) << s.screen();
        s.keys("Down");
        s.keys("C-h");
        s.keys("Enter");
        ASSERT_TRUE(s.gone("Up/Down picks a colour")) << s.screen();
        ASSERT_TRUE(test::eventually([] { return std::filesystem::exists("ABC.CNF"); }));
        const std::string settings = test::slurp("ABC.CNF");
        EXPECT_NE(settings.find(c.background), std::string::npos) << settings;
    }
}

}  // namespace
}  // namespace t6
