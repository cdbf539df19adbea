// The support library as terminal software: the key rules of its decoder
// against the generator's (one shared table), and compiled generated
// programs in tmux: the terminal given back on every way out, no start
// without a terminal, a window too small, the locale's characters, typed
// characters beyond ASCII, monochrome, a terminal that goes away, an idle
// wait for a key.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/program_files.h"
#include "companions/companions.h"
#include "design/cp437.h"
#include "console/curses_terminal.h"
#include "console/scripted_terminal.h"
#include "tests/command_output.h"
#include "tests/console_pty.h"
#include "tests/key_cases.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::command_output;
using test::compile;
using test::slurp;
using test::write_text;

using test::eventually;
using test::rgb_foregrounds;
using test::sgr_has;

std::string hex(const std::string& bytes) {
    std::string s;
    char b[3];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        s += b;
    }
    return s;
}

// Crt's decoder (unit TermKeys) and its table of glyphs, line by line:
// K<hex> every key of the bytes; W<hex> what is used while more may follow;
// L<hex> the keys in a Latin-1 locale; E<value> the Esc delay; G the glyphs;
// T<type> the keys of that terminal type's terminfo entry from now on (its
// answer: 1 when terminfo knows the type).
const char* key_probe = R"(program keyprobe;
uses TermKeys, TermScreen, PCChars;
function setupterm(term: PChar; fd: LongInt; errret: Pointer): LongInt; cdecl; external 'ncursesw';
var line: string; b: array[0..255] of Byte; n, i, at, code: Integer; k: TDecodedKey; err: LongInt;
begin
  while not eof do
  begin
    readln(line);
    if line = '' then continue;
    if line[1] = 'E' then begin writeln(EscapeDelayMS(copy(line, 2, 255))); continue end;
    if line[1] = 'T' then
    begin
      line := copy(line, 2, 255) + #0;
      err := 0;
      if setupterm(@line[1], 1, @err) = 0 then TermLearnKeys else ForgetKeys;
      writeln(err);
      continue;
    end;
    if line[1] = 'G' then
    begin
      for i := 0 to 255 do write(PCUnicode[i], ' ');
      writeln;
      continue;
    end;
    n := (length(line) - 1) div 2;
    for i := 0 to n - 1 do val('$' + copy(line, 2 + 2 * i, 2), b[i], code);
    if line[1] = 'W' then begin writeln(DecodeKey(b, 0, n, True, False).Consumed); continue end;
    at := 0;
    while at < n do
    begin
      k := DecodeKey(b, at, n - at, False, line[1] = 'L');
      for i := 0 to k.Count - 1 do write(k.Codes[i], ' ');
      if k.Refused then write('! ');
      at := at + k.Consumed;
    end;
    writeln('.');
  end;
end.
)";

std::string keys_text(const std::vector<int>& keys, bool refused = false) {
    std::string s;
    for (int k : keys) s += std::to_string(k) + " ";
    return s + (refused ? "! ." : ".");
}

struct WithCompiler : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    }
};
using LibraryKeys = WithCompiler;
using ProgramInTerminal = WithCompiler;

// Runs the probe once on every line; its answers, one a line.
std::vector<std::string> probe(const std::vector<std::string>& lines) {
    std::string input;
    for (const std::string& l : lines) input += l + "\n";
    write_text("probe.txt", input);
    std::string out = command_output("./keyprobe < probe.txt");
    std::vector<std::string> answers;
    for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        answers.push_back(out.substr(at, nl - at));
    return answers;
}

TEST_F(LibraryKeys, SameKeysAsTheGeneratorsDecoder) {
    write_text("keyprobe.pas", key_probe);
    ASSERT_EQ(compile("keyprobe"), 0) << slurp("compile.log");

    std::vector<std::string> lines;
    for (const test::KeyCase& c : test::key_cases) lines.push_back("K" + hex(c.bytes));
    for (const std::string& c : test::cut_sequences) lines.push_back("W" + hex(c));
    for (const test::EscDelayCase& c : test::escape_delay_cases) lines.push_back(std::string("E") + c.value);
    lines.push_back("G");
    const std::vector<std::string> answers = probe(lines);
    ASSERT_EQ(answers.size(), lines.size()) << command_output("./keyprobe < probe.txt");

    std::size_t at = 0;
    for (const test::KeyCase& c : test::key_cases) {
        // A character outside the PC set is refused with the tone, no key.
        std::string got = answers[at++];
        if (got.find("! ") != std::string::npos) got.erase(got.find("! "), 2);
        EXPECT_EQ(got, keys_text(c.keys)) << testing::PrintToString(c.bytes);
    }
    for (const std::string& c : test::cut_sequences) EXPECT_EQ(answers[at++], "0") << testing::PrintToString(c);
    for (const test::EscDelayCase& c : test::escape_delay_cases)
        EXPECT_EQ(answers[at++], std::to_string(c.ms)) << c.value;
    std::string glyphs;
    for (char32_t u : cp437_unicode) glyphs += std::to_string(static_cast<unsigned>(u)) + " ";
    EXPECT_EQ(answers[at++], glyphs);

    // Refused, and Latin-1 input in an 8-bit locale.
    const std::vector<std::pair<std::string, std::string>> more = {
        {"K" + hex("\xe2\x82\xac"), keys_text({}, true)},     // the euro sign
        {"K" + hex("\xe2\x98\xba"), keys_text({}, true)},     // a control glyph
        {"L" + hex("Zo\xeb"), keys_text({'Z', 'o', 137})},
        {"L" + hex("\xa3\xdf\xf1"), keys_text({156, 225, 164})},
        {"L" + hex("\xa4"), keys_text({}, true)},             // the currency sign
        {"L" + hex("\x1b[A"), keys_text({0, 72})},
    };
    std::vector<std::string> more_lines;
    for (const auto& m : more) more_lines.push_back(m.first);
    const std::vector<std::string> more_answers = probe(more_lines);
    ASSERT_EQ(more_answers.size(), more.size());
    for (std::size_t i = 0; i < more.size(); ++i) EXPECT_EQ(more_answers[i], more[i].second) << more[i].first;
}

TEST_F(LibraryKeys, KeysOfTerminfoEntriesAsTheGeneratorTakesThem) {
    write_text("keyprobe.pas", key_probe);
    ASSERT_EQ(compile("keyprobe"), 0) << slurp("compile.log");
    ASSERT_TRUE(test::compile_terminfo_types((dir.dir / "terminfo").string()));
    setenv("TERMINFO", (dir.dir / "terminfo").c_str(), 1);
    struct Asked {
        std::string what;  // type, capability or bytes
        std::string bytes;
        std::vector<int> keys;  // the generator's
    };
    std::vector<std::string> lines;
    std::vector<Asked> asked;
    for (const std::string& type : test::terminfo_types) {
        const auto strings = terminfo_key_strings(type.c_str());
        const TerminalKeys keys = terminal_keys(strings);
        lines.push_back("T" + type);
        asked.push_back({"T", "", {}});
        for (const auto& [name, bytes] : strings) {
            lines.push_back("K" + hex(bytes));
            asked.push_back({type + " " + name, bytes, decode_all(bytes, keys)});
            EXPECT_TRUE(test::keys_right_for(name, asked.back().keys)) << asked.back().what;
        }
        for (const test::TerminfoKeyCase& c : test::terminfo_key_cases)
            if (c.type == type) {
                lines.push_back("K" + hex(c.bytes));
                asked.push_back({type, c.bytes, c.keys});
            }
        for (const auto& [cut_type, bytes] : test::terminfo_cut_sequences)
            if (cut_type == type) {
                lines.push_back("W" + hex(bytes));
                asked.push_back({"W", bytes, {}});
            }
    }
    const std::vector<std::string> answers = probe(lines);
    unsetenv("TERMINFO");
    ASSERT_EQ(answers.size(), lines.size()) << command_output("./keyprobe < probe.txt");
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (asked[i].what == "T") EXPECT_EQ(answers[i], "1") << lines[i];
        else if (asked[i].what == "W") EXPECT_EQ(answers[i], "0") << lines[i];
        else EXPECT_EQ(answers[i], keys_text(asked[i].keys)) << asked[i].what << " " << testing::PrintToString(asked[i].bytes);
    }
}

// The screen's modes: autowrap, cursor shown, alternate screen.
std::string flags(const test::TmuxSession& pane) {
    return pane.display("#{wrap_flag} #{cursor_flag} #{alternate_on}");
}

void write_typical_programs() {
    ScriptedTerminal term;
    attach_terminal(term);
    Design d = test::typical_design();
    write_program_files(d);
}

// The environment of a run: the caller's locale settings do not count.
std::string clean_env(const std::string& settings = "LANG=C.UTF-8") {
    return "env -u LANG -u LC_ALL -u LC_CTYPE -u NO_COLOR " + settings + " ";
}

// The shell around a run: a line before it, the tty's modes before and
// after, and the exit code on the screen and in rc.txt.
std::string around(const std::string& run) {
    return "echo BEFORE; stty -g > tty_before.txt; " + run +
           "; r=$?; stty -g > tty_after.txt; echo $r > rc.txt; echo EXIT=$r";
}

// A program that tells its process id, then ends the way its argument
// says or waits for a key; the file place is what the file layer would
// have set.
const char* ways_program = R"(program ways;
uses Crt, Windows, BaseUnix;
var p: ^Integer; pidfile: Text;
begin
  ClrScr;
  TextBackground(Blue);
  GoToXY(5, 5); Write('working');
  assign(pidfile, 'pid.txt'); rewrite(pidfile); writeln(pidfile, fpGetPid); close(pidfile);
  if ParamStr(1) = 'error' then
  begin
    FilePlace := 'opening ABC.DAT';
    RunError(5);
  end;
  if ParamStr(1) = 'crash' then begin p := nil; p^ := 1 end;
  ReadKey;
end.
)";

TEST_F(ProgramInTerminal, TerminalIsGivenBackOnEveryWayOut) {
    write_text("ways.pas", ways_program);
    ASSERT_EQ(compile("ways"), 0) << slurp("compile.log");
    struct Way {
        const char* name;
        const char* argument;
        const char* signal;  // sent once the program waits; "" for none
        const char* key;     // typed once it waits
        const char* exit_code;
        const char* said;    // on the normal screen after the end
    };
    const std::vector<Way> ways = {
        {"normal end", "wait", "", "x", "0", ""},
        {"runtime error", "error", "", "", "5", "Runtime error 5 (access denied) at opening ABC.DAT"},
        {"crash", "crash", "", "", "216", "Runtime error 216 (access violation)"},
        {"SIGTERM", "wait", "TERM", "", "143", ""},
        {"SIGHUP", "wait", "HUP", "", "129", ""},
        {"SIGINT", "wait", "INT", "", "130", ""},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        for (const char* f : {"pid.txt", "rc.txt", "tty_after.txt"}) fs::remove(f);
        test::TmuxSession pane({.command = around(clean_env() + "./ways " + w.argument)});
        if (*w.signal || *w.key) {
            ASSERT_TRUE(pane.shows("working")) << pane.screen();
            ASSERT_TRUE(eventually([] { return fs::exists("pid.txt") && fs::file_size("pid.txt") > 0; }));
        }
        if (*w.signal) std::system(("kill -" + std::string(w.signal) + " " + slurp("pid.txt")).c_str());
        if (*w.key) pane.type(w.key);
        ASSERT_TRUE(pane.shows("EXIT=")) << pane.screen();
        EXPECT_EQ(slurp("rc.txt"), std::string(w.exit_code) + "\n");
        EXPECT_EQ(slurp("tty_after.txt"), slurp("tty_before.txt"));
        EXPECT_EQ(flags(pane), "1 1 0\n") << "autowrap, cursor, normal screen";
        // What was there before, then what the program said last, then the prompt.
        const std::string screen = pane.screen();
        const auto before = screen.find("BEFORE"), exit = screen.find("EXIT=");
        EXPECT_EQ(before, 0u) << screen;
        if (*w.said) {
            const auto said = screen.find(w.said);
            EXPECT_TRUE(said != std::string::npos && before < said && said < exit) << screen;
        }
        // Colours reset: nothing after the program is blue.
        EXPECT_EQ(pane.screen_with_colours().find("\x1b[44m"), std::string::npos);
    }
}

// Without an alternate screen the last screen stays: what the program says
// last goes below it, before the shell's next line.
TEST_F(ProgramInTerminal, LastLinesBelowTheScreenThatStays) {
    write_text("ways.pas", ways_program);
    ASSERT_EQ(compile("ways"), 0) << slurp("compile.log");
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    for (const char* term : {"TERM=linux", "TERM=vt220"}) {
        SCOPED_TRACE(term);
        {
            test::TmuxSession pane({.command = around(clean_env(std::string("LANG=C.UTF-8 ") + term) + "./ways error")});
            ASSERT_TRUE(pane.shows("EXIT=5")) << pane.screen();
            const std::string screen = pane.screen();
            const auto said = screen.find("Runtime error 5 (access denied) at opening ABC.DAT");
            ASSERT_NE(said, std::string::npos) << screen;
            EXPECT_LT(screen.find("working"), said) << screen;
            EXPECT_LT(said, screen.find("EXIT=5")) << screen;
        }
        test::TmuxSession first({.command = clean_env(std::string("LANG=C.UTF-8 ") + term) + "./ABC"});
        ASSERT_TRUE(first.shows("EDIT RECORD")) << first.screen();
        // The sort program holds the data file alone.
        test::TmuxSession second({.command = around(clean_env(std::string("LANG=C.UTF-8 ") + term) + "./ABCs")});
        ASSERT_TRUE(second.shows("EXIT=")) << second.screen();
        const std::string screen = second.screen();
        const auto said = screen.find("ABCs: ABC.DAT is in use by another program.");
        ASSERT_NE(said, std::string::npos) << screen;
        EXPECT_LT(said, screen.find("EXIT=")) << screen;
    }
}

TEST_F(ProgramInTerminal, SortProgramsLastLinesStayReadable) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    test::TmuxSession pane({.command = around(clean_env() + "./ABCs")});  // there is no ABC.DAT
    ASSERT_TRUE(pane.shows("EXIT=")) << pane.screen();
    const std::string screen = pane.screen();
    const auto said = screen.find("Cannot find ABC.DAT");
    EXPECT_TRUE(said != std::string::npos && said < screen.find("EXIT=")) << screen;
    EXPECT_EQ(flags(pane), "1 1 0\n");

    // With Crt alone, a runtime error: the last lines, then the runtime's report.
    write_text("late.pas", "program late;\nuses Crt;\nbegin\n  ClrScr;\n  Writeln('Sorting...');\n  RunError(106);\nend.\n");
    ASSERT_EQ(compile("late"), 0) << slurp("compile.log");
    test::TmuxSession late({.command = around(clean_env() + "./late")});
    ASSERT_TRUE(late.shows("EXIT=106")) << late.screen();
    const std::string end = late.screen();
    EXPECT_LT(end.find("Sorting..."), end.find("Runtime error 106")) << end;
    EXPECT_LT(end.find("Runtime error 106"), end.find("EXIT=106")) << end;
}

TEST_F(ProgramInTerminal, NoTerminalNoStart) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    // Without a terminal at all.
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system("./ABC < /dev/null > out.txt 2> err.txt");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(slurp("err.txt"), "ABC: needs a terminal (standard input and output must be one)\n");
    EXPECT_EQ(slurp("out.txt"), "");
    // In a terminal, but TERM will not do.
    struct Case {
        const char* term;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"-u TERM", "ABC: needs a terminal, and TERM is not set\n"},
        {"TERM=dumb", "ABC: needs a terminal, and TERM=dumb cannot show it\n"},
        {"TERM=no-such-terminal", "ABC: needs a terminal, and TERM=no-such-terminal is unknown to terminfo\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        fs::remove("rc.txt");
        test::TmuxSession pane({.command = around("env " + std::string(c.term) + " ./ABC 2> err.txt")});
        ASSERT_TRUE(pane.shows("EXIT=")) << pane.screen();
        EXPECT_EQ(slurp("rc.txt"), "1\n");
        EXPECT_EQ(slurp("err.txt"), c.said);
    }
    for (const char* made : {"ABC.DAT", "abc.dat", "ABC.CNF", "abc.cnf"}) EXPECT_FALSE(fs::exists(made)) << made;
}

TEST_F(ProgramInTerminal, SmallWindowWaitsForItsSize) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    test::TmuxSession pane({.command = clean_env() + "./ABC", .cols = 70, .rows = 20});
    ASSERT_TRUE(pane.shows("This program needs a terminal of at least 80 columns and 25 rows.")) << pane.screen();
    EXPECT_TRUE(pane.shows("This one has 70 columns and 20 rows.")) << pane.screen();
    pane.keys("F9");  // not typed blind
    pane.resize(80, 25);
    EXPECT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
    EXPECT_EQ(pane.screen().find("Record      1"), std::string::npos) << pane.screen();
    // In 60 columns the notice wraps between words: none of it is cut.
    pane.resize(60, 25);
    EXPECT_TRUE(pane.shows("This program needs a terminal of at least 80 columns and 25\nrows.")) << pane.screen();
    EXPECT_TRUE(pane.shows("This one has 60 columns and 25 rows.")) << pane.screen();
}

TEST_F(ProgramInTerminal, FramesInTheLocalesCharacters) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    struct Case {
        const char* settings;
        bool unicode;
    };
    const std::vector<Case> cases = {
        {"LANG=C.UTF-8", true},
        {"LC_ALL=C.UTF-8", true},
        {"LC_CTYPE=C.UTF-8", true},
        {"LANG=C.UTF-8 LC_ALL=C", false},
        {"LANG=C", false},
        {"LANG=POSIX", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        test::TmuxSession pane({.command = clean_env(c.settings) + "./ABC"});
        ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
        const std::string screen = pane.screen();
        if (c.unicode) {
            EXPECT_NE(screen.find("\u2550"), std::string::npos) << screen;  // the double line
        } else {
            EXPECT_NE(screen.find("+===="), std::string::npos) << screen;
            for (unsigned char ch : screen) ASSERT_LT(ch, 128) << screen;
        }
    }
}

TEST_F(ProgramInTerminal, NoCharsetSwitchesToAUtf8Terminal) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    test::Pty pty(80, 25);
    test::PtyProgram p(pty, fs::current_path().string(), {"./ABC"});
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> g(pty.lock);
        return pty.out.find("EDIT RECORD") != std::string::npos;
    }));
    const std::string out = pty.take();
    EXPECT_EQ(out.find("\x1b%"), std::string::npos);
    EXPECT_EQ(out.find("\x0e"), std::string::npos) << "shift out";
    EXPECT_EQ(out.find("\x0f"), std::string::npos) << "shift in";
    EXPECT_EQ(out.find("\x1b("), std::string::npos) << "a charset designated";
    EXPECT_NE(out.find("\u2550"), std::string::npos);
}

TEST_F(ProgramInTerminal, TypedCharactersAreStoredInThePcSet) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    test::TmuxSession pane({.command = clean_env() + "./ABC"});
    ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
    pane.keys("F9");
    ASSERT_TRUE(pane.shows("Record      1")) << pane.screen();
    pane.type("Zo\u00eb\u20ac \u00e9\u00df");  // the euro sign is refused
    EXPECT_TRUE(pane.shows("Zo\u00eb \u00e9\u00df")) << pane.screen();
    pane.keys("Enter");
    pane.type("7");
    pane.keys("Enter");
    ASSERT_TRUE(pane.shows("Add another record? (Y/N)")) << pane.screen();
    pane.type("n");
    ASSERT_TRUE(pane.shows("Records: 1")) << pane.screen();
    EXPECT_NE(slurp("ABC.DAT").find("Zo\x89 \x82\xe1"), std::string::npos);
}

TEST_F(ProgramInTerminal, PasteIntoAShortFieldIsTakenAtOnce) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    test::TmuxSession pane({.command = clean_env() + "./ABC"});
    ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
    pane.keys("F9");
    ASSERT_TRUE(pane.shows("Record      1")) << pane.screen();
    // 200 characters into a field of 20: 180 refusals, each with the tone.
    const auto start = std::chrono::steady_clock::now();
    pane.type(std::string(200, 'w'));
    pane.keys("Enter");
    pane.type("7");
    pane.keys("Enter");
    ASSERT_TRUE(pane.shows("Add another record? (Y/N)")) << pane.screen();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The line of `screen` that holds `part`.
std::string line_of(const std::string& screen, const std::string& part) {
    const auto at = screen.find(part);
    if (at == std::string::npos) return {};
    const auto start = screen.rfind('\n', at);
    return screen.substr(start == std::string::npos ? 0 : start + 1, screen.find('\n', at) - start);
}

bool reverse(const std::string& text) { return sgr_has(text, [](int v) { return v == 7; }); }
bool background_colour(const std::string& text) {
    return sgr_has(text, [](int v) { return (v >= 40 && v <= 47) || (v >= 100 && v <= 107); });
}

// Without colours a cell is reverse video where its background differs from
// the one its window was cleared to: the menu bar and the key bar on the
// main window whatever its colour, the input areas on the black entry
// screen; the rest plain.
TEST_F(ProgramInTerminal, WithoutColoursTheBarAndTheInputAreasStandOut) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    struct Case {
        const char* settings;
        const char* window;  // the main window's colours chosen with F3, "" for the default (blue)
    };
    for (const Case& c : {Case{"LANG=C.UTF-8 NO_COLOR=1", ""}, Case{"LANG=C.UTF-8 TERM=vt100", ""},
                          Case{"LANG=C.UTF-8 TERM=vt220", "F=15\nB=2\n"}, Case{"LANG=C.UTF-8 NO_COLOR=1", "F=14\nB=3\n"}}) {
        SCOPED_TRACE(std::string(c.settings) + " " + c.window);
        write_text("ABC.CNF", c.window);
        fs::remove("ABC.DAT");
        test::TmuxSession pane({.command = clean_env(c.settings) + "./ABC"});
        ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
        const std::string menu = pane.screen_with_colours();
        EXPECT_TRUE(reverse(line_of(menu, "EDIT RECORD"))) << menu;
        EXPECT_TRUE(reverse(line_of(menu, "F1 Help"))) << menu;
        EXPECT_TRUE(reverse(line_of(menu, "Records: 0"))) << menu;
        for (const char* plain : {"Address list", "ADD RECORD", "REPORT"}) EXPECT_FALSE(reverse(line_of(menu, plain))) << plain << "\n" << menu;
        EXPECT_FALSE(background_colour(menu)) << menu;
        EXPECT_EQ(menu.find("$<"), std::string::npos) << "padding sent as text\n" << menu;

        // The bar moved, and the choice left plain.
        pane.keys("Down");
        ASSERT_TRUE(eventually([&] { return reverse(line_of(pane.screen_with_colours(), "ADD RECORD")); }))
            << pane.screen_with_colours();
        EXPECT_FALSE(reverse(line_of(pane.screen_with_colours(), "EDIT RECORD"))) << pane.screen_with_colours();

        pane.keys("Enter");
        ASSERT_TRUE(pane.shows("Record      1")) << pane.screen();
        const std::string entry = pane.screen_with_colours();
        EXPECT_TRUE(reverse(line_of(entry, "Name:"))) << entry;
        EXPECT_TRUE(reverse(line_of(entry, "Age:"))) << entry;
        EXPECT_FALSE(reverse(line_of(entry, "Address list"))) << entry;
        EXPECT_FALSE(reverse(line_of(entry, "Record      1"))) << entry;
        // The prompt itself stays plain: reverse starts after it.
        const std::string name_line = line_of(entry, "Name:");
        EXPECT_LT(name_line.find("Name:"), name_line.find("\x1b[7m")) << name_line;
    }
}

// The fixture's terminfo entries, compiled into terminfo/ of the current
// folder; the environment that names one of them.
std::string fixture_terminal(const std::string& type) {
    const fs::path folder = fs::current_path() / "terminfo";
    if (!fs::exists(folder) && !test::compile_terminfo_types(folder.string())) return "";
    return "LANG=C.UTF-8 TERM=" + type + " TERMINFO=" + folder.string();
}

TEST_F(ProgramInTerminal, ScoKeysAnswerF1AndF9) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    const std::string sco = fixture_terminal("scoansi");
    ASSERT_NE(sco, "");
    test::TmuxSession pane({.command = clean_env(sco) + "./ABC"});
    ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
    pane.keys("-H 1b 5b 4d");  // F1 of the SCO console
    EXPECT_TRUE(pane.shows("THE MAIN MENU")) << pane.screen();
    pane.type("x");
    EXPECT_TRUE(pane.gone("THE MAIN MENU")) << pane.screen();
    pane.keys("-H 1b 5b 55");  // F9
    EXPECT_TRUE(pane.shows("Record      1")) << pane.screen();
}

TEST_F(ProgramInTerminal, DirectColourShowsThePcColours) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    ASSERT_NE(fixture_terminal("xterm-direct"), "");
    test::Pty pty(80, 25);
    test::PtyProgram p(pty, fs::current_path().string(), {"./ABC"},
                       {{"TERM", "xterm-direct"}, {"TERMINFO", (fs::current_path() / "terminfo").string()}});
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> g(pty.lock);
        return pty.out.find("EDIT RECORD") != std::string::npos;
    }));
    const std::vector<int> colours = rgb_foregrounds(pty.take());
    // The bright colours the screen uses, as the PC shows them: white and
    // yellow; no colour of the palette's numbers taken as RGB.
    EXPECT_NE(std::find(colours.begin(), colours.end(), 0xFFFFFF), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), 0xFFFF55), colours.end());
    for (int c : colours) {
        const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
        EXPECT_TRUE((r == 0x55 || r == 0xFF) && (g == 0x55 || g == 0xFF) && (b == 0x55 || b == 0xFF)) << std::hex << c;
    }
}

TEST_F(ProgramInTerminal, BottomRightCellWhereTheLastCellWouldScroll) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    const std::string cygwin = fixture_terminal("cygwin");  // wraps at the margin, no glitch
    ASSERT_NE(cygwin, "");
    // The bottom row as cygwin shows it, and as a terminal that does not
    // scroll there (one run at a time: the data file is held).
    std::string bottom[2];
    for (int i = 0; i < 2; ++i) {
        test::TmuxSession pane({.command = clean_env(i == 0 ? cygwin : "LANG=C.UTF-8") + "./ABC"});
        ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
        const std::string screen = pane.screen();
        std::size_t at = 0;
        for (int row = 0; row < 24 && at != std::string::npos; ++row) at = screen.find('\n', at + 1);
        if (at != std::string::npos) bottom[i] = screen.substr(at + 1);
    }
    EXPECT_TRUE(bottom[0].starts_with("\u2558")) << bottom[0];  // the frame's bottom-left corner
    EXPECT_TRUE(bottom[0].ends_with("\u255b\n")) << bottom[0];
    EXPECT_EQ(bottom[0], bottom[1]);
}

TEST_F(ProgramInTerminal, TerminalThatGoesAwayEndsTheProgram) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    // As under nohup: the hang-up is ignored, so the end of input tells.
    write_text("run.sh", "trap '' HUP; echo $$ > pid.txt; exec ./ABC\n");
    fs::permissions("run.sh", fs::perms::owner_all, fs::perm_options::add);
    pid_t pid = 0;
    {
        test::TmuxSession pane({.command = clean_env() + "./run.sh"});
        ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
        pid = std::stoi(slurp("pid.txt"));
    }
    EXPECT_TRUE(eventually([&] { return kill(pid, 0) != 0; })) << "still running";
    if (kill(pid, 0) == 0) kill(pid, SIGKILL);
}

TEST_F(ProgramInTerminal, WaitingForAKeyInALoopIsIdle) {
    write_typical_programs();
    ASSERT_EQ(compile("ABC"), 0) << slurp("compile.log");
    write_text("run.sh", "echo $$ > pid.txt; exec ./ABC\n");
    fs::permissions("run.sh", fs::perms::owner_all, fs::perm_options::add);
    test::TmuxSession pane({.command = clean_env() + "./run.sh"});
    ASSERT_TRUE(pane.shows("EDIT RECORD")) << pane.screen();
    pane.keys("F9");
    ASSERT_TRUE(pane.shows("Record      1")) << pane.screen();
    pane.type("Smith");
    pane.keys("Enter");
    pane.type("42");
    pane.keys("Enter");
    ASSERT_TRUE(pane.shows("Add another record? (Y/N)")) << pane.screen();
    pane.type("n");
    pane.keys("F8");
    ASSERT_TRUE(pane.shows("<B>egin")) << pane.screen();
    pane.type("D");  // the question waits in a loop of KeyPressed
    ASSERT_TRUE(pane.shows("Are you sure you want to delete this record? (Y/N)")) << pane.screen();
    const pid_t pid = std::stoi(slurp("pid.txt"));
    const long long before = test::cpu_ns_of(pid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // A loose bound: a busy loop would take the whole 2 s.
    EXPECT_LT(test::cpu_ns_of(pid) - before, 400'000'000LL);
    pane.type("n");
    EXPECT_TRUE(pane.shows("Name: Smith")) << pane.screen();
}

// A loop that reads a record between two questions of KeyPressed works,
// however quickly it comes back (a report, a search): it never waits the
// idle loop's wait for a key (a select with 30 ms).
TEST_F(ProgramInTerminal, ALoopThatReadsBetweenItsQuestionsDoesNotWait) {
    write_text("scan.pas", R"(program scan;
uses Crt;
type Rec = record N : LongInt; end;
var F : file of Rec; R : Rec; I, Seen : LongInt;
begin
  Assign(F, 'SCAN.DAT');
  Rewrite(F);
  for I := 1 to 20000 do begin R.N := I; Write(F, R); end;
  Close(F);
  Reset(F);
  Seen := 0;
  while not Eof(F) do
  begin
    Read(F, R);
    if KeyPressed then ReadKey;
    Inc(Seen);
  end;
  Close(F);
  if Seen <> 20000 then Halt(3);
end.
)");
    ASSERT_EQ(compile("scan"), 0) << slurp("compile.log") << slurp("scan.log");
    test::Pty pty(80, 25);
    test::PtyProgram p(pty, fs::current_path().string(),
                       {"strace", "-qq", "-e", "trace=select,pselect6", "-o", "calls.txt", "./scan"}, {{"TERM", "xterm"}});
    ASSERT_GT(p.pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(p.pid, &status, 0), p.pid);
    p.pid = -1;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string calls = slurp("calls.txt");
    EXPECT_FALSE(calls.empty());
    EXPECT_EQ(calls.find("tv_usec=30000"), std::string::npos) << calls.substr(0, 2000);
}

}  // namespace
}  // namespace t6

