// The line editor given a string the caller never set. The data-entry
// program's find question edits a local string that nothing has set, so
// its length byte is whatever the stack held: more than the field, or
// more than the string can hold, depending on how fpc laid out the frame
// (seen with -O2). What is typed must be all that comes back, the screen
// past the field and the memory past the string must stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/command_output.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

// s of ten characters with the length byte given; the guard after it in
// memory shows whether the editor wrote past s.
const char* unset_program = R"(program unset;
uses Crt, Windows, EditLn;
type holder = record
   s : string[10];
   guard : string[20];
end;
var h : holder; tc : char; n, code : Integer;
begin
   h.s := 'abcdefghij';
   h.guard := 'guard';
   val(ParamStr(1), n, code);
   h.s[0] := chr(n);
   EditLine(h.s, 5, 1, 1, [#32..#122], [#13, #27, UpKey, DownKey, Tab], tc);
   writeln;
   writeln('RESULT [', h.s, '] [', h.guard, ']');
end.
)";

struct UnsetString : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        test::write_text("unset.pas", unset_program);
        ASSERT_EQ(test::compile("unset"), 0) << test::slurp("compile.log");
    }
    std::string run(int length, const std::string& keys) {
        test::write_text("input.bin", keys);
        return test::command_output("./unset " + std::to_string(length) + " < input.bin");
    }
};

TEST_F(UnsetString, WhatIsTypedIsWhatComesBack) {
    const std::string right = "\x1b[C", end = "\x1b[F", del = "\x1b[3~";
    struct Case {
        const char* what;
        int length;  // of s, whose room is 10, in a field of 5
        std::string keys;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"typed over a length past the field", 8, "xy\r", "[xy] [guard]\n"},
        {"typed over a length past the string", 40, "xy\r", "[xy] [guard]\n"},
        {"Del first, a length past the string", 40, del + "\r", "[bcdefghij] [guard]\n"},
        {"Backspace at the end, a length past the string", 40, end + "\x7f\r", "[abcdfghij] [guard]\n"},
        {"End stays in the field", 8, end + "x\r", "[abcdefgh] [guard]\n"},
        {"Right stays in the field", 8, right + right + right + right + right + right + "\x7f\r",
         "[abcdfgh] [guard]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = run(c.length, c.keys);
        std::size_t p = out.rfind("RESULT ");
        ASSERT_NE(p, std::string::npos) << out;
        EXPECT_EQ(out.substr(p + 7), c.result);
    }
}

// Only the field's five characters reach the screen.
TEST_F(UnsetString, NothingIsShownPastTheField) {
    std::string out = run(8, "\r");
    std::string shown = out.substr(0, out.rfind("RESULT "));
    EXPECT_NE(shown.find("abcde"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('f'), std::string::npos) << shown;
}

// Control characters in the string (stack leftovers hold them as often as
// not) are shown as the PC's glyphs: a carriage return or a backspace must
// not carry the cursor back over the prompt, a line feed must not move it
// down, nor a bell ring, neither at the start nor when the text is shown
// again after a Del or a Backspace.
const char* controls_program = R"(program controls;
uses Crt, Windows, EditLn;
var s : string[20]; tc : char;
begin
  ClrScr;
  Write('Name: ');
  s := 'a'#13'b'#8'c'#10'd'#7'e';
  EditLine(s, 20, WhereX, WhereY, [#32..#122], [#13, #27], tc);
  GoToXY(1, 3);
  Write('ready [', length(s), ']');
  ReadKey;
end.
)";

TEST(EditorControls, ControlCharactersShowAsGlyphsAndStayInTheField) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    test::write_text("controls.pas", controls_program);
    ASSERT_EQ(test::compile("controls"), 0) << test::slurp("compile.log");
    test::TmuxSession pane(test::program_run("controls"));
    ASSERT_TRUE(pane.shows("Name: a\u266Ab\u25D8c\u25D9d\u2022e")) << pane.screen();
    pane.type("\x1b[3~");  // Del at the first character: the rest shown again
    pane.type("\r");
    ASSERT_TRUE(pane.shows("ready [8]")) << pane.screen();
    const std::string screen = pane.screen();
    EXPECT_EQ(screen.substr(0, screen.find('\n')).find("Name: \u266Ab\u25D8c\u25D9d\u2022e"), 0u) << screen;
    pane.type("x");
}

}  // namespace
}  // namespace t6
