// The library's keyboard and line editor, driven by the bytes a terminal
// sends: a small Pascal program reads them from a pipe and prints what the
// library made of them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/command_output.h"
#include "tests/line_edit_cases.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using test::have_fpc;

// Runs command with input on its standard input; its standard output.
std::string run_with_input(const std::string& command, const std::string& input) {
    // Passing the keys through a file lets them hold any byte, such as \x03 or \x7f, without shell
    // quoting. Each call overwrites the input of the one before.
    test::write_text("input.bin", input);
    return test::command_output(command + " < input.bin");
}

// What follows the last marker line.
std::string result_of(const std::string& out) {
    std::size_t p = out.rfind("RESULT ");
    return p == std::string::npos ? "<none>: " + out : out.substr(p + 7);
}

class LibraryProgram : public ::testing::Test {
protected:
    test::ScratchDir dir;
    // True only when the compiler's result is 0; callers print compile.log otherwise.
    bool build(const std::string& name, const std::string& text) {
        test::write_text(name + ".pas", text);
        return test::compile(name) == 0;
    }
};

TEST_F(LibraryProgram, TerminalBytesBecomePcKeys) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    // The program prints the code of each character ReadKey returns and stops after the first 27,
    // which is printed too, so every expected list ends in "27 ". A special key takes two reads, a
    // 0 and then its code: the up arrow gives "0 72".
    ASSERT_TRUE(build("keys", R"(program keys;
uses Crt;
var c : char;
begin
   write('RESULT ');
   repeat
      c := ReadKey;
      write(ord(c), ' ');
   until c = #27;
end.
)")) << test::slurp("compile.log");
    struct Case {
        const char* what;
        std::string bytes;  // a lone Esc ends each case
        const char* keys;
    };
    // In the last case the loop ends at the first Esc, so neither the q nor the Esc appended below
    // is printed. In the case before it, \x1b[99~ yields nothing at all, not even a 0, and only
    // the x (120) shows.
    const std::vector<Case> cases = {
        {"letters and controls", "aZ\x01\x19", "97 90 1 25 27 "},
        {"Backspace as DEL or BS", std::string("\x7f\x08", 2), "8 8 27 "},
        {"Enter as CR or LF", "\r\n", "13 13 27 "},
        {"arrows, CSI and SS3", "\x1b[A\x1b[B\x1bOC\x1bOD", "0 72 0 80 0 77 0 75 27 "},
        {"Home and End", "\x1b[H\x1b[F\x1b[1~\x1b[4~", "0 71 0 79 0 71 0 79 27 "},
        {"Ins, Del, PgUp, PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "0 82 0 83 0 73 0 81 27 "},
        {"F1 to F4, SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", "0 59 0 60 0 61 0 62 27 "},
        {"F5 to F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "0 63 0 64 0 65 0 66 0 67 0 68 27 "},
        {"F1 and F5 of the Linux console", "\x1b[[A\x1b[[E", "0 59 0 63 27 "},
        {"modified arrow keeps its key", "\x1b[1;5C", "0 77 27 "},
        {"unknown sequence is dropped", "\x1b[99~x", "120 27 "},
        {"Esc then a letter", "\x1b" "q", "27 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(result_of(run_with_input("./keys", c.bytes + "\x1b")), c.keys);
    }
}

// Arguments are the starting text, the field length and an optional mode. "short" edits a
// string[3], "number" and "again" call EditNumber with its last argument false or true, and
// anything else calls EditLine on a string[80]. The result line holds the edited text and the code
// of the key that ended the edit, 13 for Enter. The bare writeln puts that line below whatever the
// editor displayed.
const char* editor_program = R"(program ed;
uses Crt, Windows, EditLn;
var s : string[80]; t : string[3]; tc : char; code : Integer; n : Integer;
begin
   val(ParamStr(2), n, code);
   if ParamStr(3) = 'short' then
   begin
      t := ParamStr(1);
      EditLine(t, n, 1, 1, [#32..#122], [#13, #27, UpKey, DownKey, Tab], tc);
      s := t;
   end
   else if (ParamStr(3) = 'number') or (ParamStr(3) = 'again') then
   begin
      s := ParamStr(1);
      EditNumber(s, n, 1, 1, [#32..#122], [#13, #27, UpKey, DownKey, Tab], tc, ParamStr(3) = 'again');
   end
   else
   begin
      s := ParamStr(1);
      EditLine(s, n, 1, 1, [#32..#122], [#13, #27, UpKey, DownKey, Tab], tc);
   end;
   writeln;
   writeln('RESULT [', s, '] ', ord(tc));
end.
)";

// The cases both line editors share.
TEST_F(LibraryProgram, SharedLineEditCases) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    ASSERT_TRUE(build("ed", editor_program)) << test::slurp("compile.log");
    for (const test::LineEditCase& c : test::line_edit_cases) {
        SCOPED_TRACE(c.what);
        // The starting text comes from a shared table, so it is quoted for the shell. No third
        // argument is given, which selects plain EditLine.
        const std::string command = "./ed " + test::shell_quoted(c.start) + " " + std::to_string(c.maxlen);
        EXPECT_EQ(result_of(run_with_input(command, test::terminal_bytes(c.keys))),
                  "[" + c.text + "] " + std::to_string(c.tc) + "\n");
    }
}

// What only the programs' editor does: a text longer than the field goes
// at the first character, and a short string variable is never overrun.
TEST_F(LibraryProgram, LineEditorKeys) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    ASSERT_TRUE(build("ed", editor_program)) << test::slurp("compile.log");
    struct Case {
        const char* what;
        const char* text;
        int maxlen;
        std::string keys;
        const char* result;
    };
    // The first case runs with length 5 on a string[3]: of abcdef only abc may remain, although
    // the field would allow five characters.
    const std::vector<Case> cases = {
        {"the caller's string is never overrun", "", -5, "abcdef\r", "[abc] 13\n"},
        {"the first character replaces a text longer than the field", "1000000000", 7, "5\r", "[5] 13\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A negative length: edit a String[3] with that length made positive.
        std::string command = std::string("./ed '") + c.text + "' " + std::to_string(std::abs(c.maxlen)) +
                              (c.maxlen < 0 ? " short" : "");
        EXPECT_EQ(result_of(run_with_input(command, c.keys)), c.result);
    }
}

TEST_F(LibraryProgram, NumberEditorRefusesWhatWouldNotFit) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    ASSERT_TRUE(build("ed", editor_program)) << test::slurp("compile.log");
    const std::string home = "\x1b[H", end = "\x1b[F";
    struct Case {
        const char* what;
        const char* text;
        const char* mode;  // number: a fresh entry; again: after a refusal
        std::string keys;
        const char* result;
    };
    // In the third case End and Backspace cut 1234567 to 123456, Home and 9 make 9123456, which
    // fills the width of 7, and the 8 is refused. In the last, Backspace turns 4x into 4 and the 2
    // makes 42. The literal "\x7f" "2\r" is split because a hex escape would otherwise take the 2
    // as another digit.
    const std::vector<Case> cases = {
        {"typed in full up to the width", "0", "number", "1234567\r", "[1234567] 13\n"},
        {"a key past the width is refused, nothing dropped", "0", "number", "12345678\r", "[1234567] 13\n"},
        {"inserting into a full field is refused", "1234567", "number", end + "\x7f" + home + "98\r",
         "[9123456] 13\n"},
        {"the first key replaces a long old value", "1000000000", "number", "5\r", "[5] 13\n"},
        {"after a refusal the text stays and the cursor is at its end", "4x", "again", "\x7f" "2\r",
         "[42] 13\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string command = std::string("./ed '") + c.text + "' 7 " + c.mode;
        EXPECT_EQ(result_of(run_with_input(command, c.keys)), c.result);
    }
}

// A paste into a field that refuses every key: one tone, no pause per key.
TEST_F(LibraryProgram, RefusedKeysOfAPasteAreNotHeldUp) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    ASSERT_TRUE(build("ed", editor_program)) << test::slurp("compile.log");
    // The clock starts after the build, so compiling does not count towards the limit.
    auto start = std::chrono::steady_clock::now();
    // x is in the accepted character set, so it is the length of 0 that refuses all fifty; Enter
    // then ends the edit with an empty text.
    std::string out = run_with_input("./ed '' 0", std::string(50, 'x') + "\r");
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result_of(out), "[] 13\n");
    EXPECT_LT(took, std::chrono::seconds(5));  // a pause per key would be 10 s
}

TEST_F(LibraryProgram, CtrlCEndsTheProgramFromTheEditor) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    ASSERT_TRUE(build("ed", editor_program)) << test::slurp("compile.log");
    // The byte 3 comes from a file, where no terminal turns it into a signal, so the program
    // itself has to act on it.
    test::write_text("input.bin", "ab\x03");
    // Run directly because the exit status is checked as well; both output streams go to out.txt,
    // so the message is found on either.
    int rc = std::system("./ed '' 5 < input.bin > out.txt 2>&1");
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    EXPECT_NE(test::slurp("out.txt").find("Program terminated by user"), std::string::npos) << test::slurp("out.txt");
    // No result line means that EditLine did not return to the program: it ended inside the
    // editor.
    EXPECT_EQ(test::slurp("out.txt").find("RESULT"), std::string::npos);
}

}  // namespace
}  // namespace t6
