// What tolvan6 and compile say outside the full screen: their arguments with
// no terminal at hand, terminals the generator cannot drive, the version in
// every place that shows it, and the manual pages.
#include <gtest/gtest.h>

#include <regex>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "tests/command_output.h"
#include "tests/console_pty.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

// The script is run straight from the source tree, and that path may hold spaces, so it goes
// through shell_quoted before it enters a command.
const std::string compile_script = std::string(T6_SOURCE_DIR) + "/scripts/compile";

// A code of -1 means that no exit code was obtained, for example because a signal ended the
// program.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs `command` in the current directory with no terminal on any stream.
Outcome run(const std::string& command) {
    // Both files land in the current directory and are overwritten by the next call, so a caller
    // needs a ScratchDir in place first.
    const int status = std::system((command + " </dev/null >out.txt 2>err.txt").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::slurp("out.txt"), test::slurp("err.txt")};
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

struct ArgumentCase {
    bool generator;  // tolvan6, else compile
    const char* arguments;
    int code;
    bool on_stdout;  // else on stderr, with the other stream empty
    std::string first;
};

TEST(CommandLine, ArgumentsAreAnsweredWithoutATerminal) {
    const std::string version = tolvan6_version;
    const ArgumentCase cases[] = {
        {true, "", 2, false, "tolvan6: standard input is not a terminal (tolvan6 --help tells more)"},
        {true, "--help", 0, true, "Usage: tolvan6"},
        {true, "--version", 0, true, "tolvan6 " + version},
        {true, "-h", 0, true, "Usage: tolvan6"},
        {true, "-V", 0, true, "tolvan6 " + version},
        {true, "-x", 2, false, "tolvan6: unknown argument: -x"},
        {true, "-V abc", 2, false, "tolvan6: -V takes nothing after it"},
        {true, "abc", 2, false, "tolvan6: unknown argument: abc"},
        {true, "--help abc", 2, false, "tolvan6: --help takes nothing after it"},
        {false, "", 2, false, "compile: which program? Give its NAME"},
        {false, "--help", 0, true, "Usage: compile NAME"},
        {false, "--version", 0, true, "compile (tolvan6) " + version},
        {false, "-h", 0, true, "Usage: compile NAME"},
        {false, "-V", 0, true, "compile (tolvan6) " + version},
        {false, "-x", 2, false, "compile: unknown option: -x"},
        {false, "-h ABC", 2, false, "compile: -h takes nothing after it"},
        {false, "--frobnicate", 2, false, "compile: unknown option: --frobnicate"},
        {false, "ABC DEF", 2, false, "compile: one NAME at a time"},
    };
    test::ScratchDir dir;
    for (const ArgumentCase& c : cases) {
        const std::string command =
            test::shell_quoted(c.generator ? T6_BINARY : compile_script) + " " + c.arguments;
        SCOPED_TRACE(command);
        const Outcome o = run(command);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(first_line(c.on_stdout ? o.out : o.err), c.first);
        EXPECT_EQ(c.on_stdout ? o.err : o.out, "");
        // A usage error shows the usage too; a refused terminal one line only.
        if (c.code == 2 && std::string(c.arguments) != "") {
            EXPECT_NE(o.err.find("\nUsage: "), std::string::npos) << o.err;
        }
    }
}

// The generator's usage shows each data subcommand as its own --help does.
TEST(CommandLine, TheUsageHasEachSubcommandsOwnUsageLine) {
    test::ScratchDir dir;
    const std::string usage = run(test::shell_quoted(T6_BINARY) + " --help").out;
    for (const char* command : {"new", "export", "import", "check"}) {
        SCOPED_TRACE(command);
        std::string own = first_line(run(test::shell_quoted(T6_BINARY) + " " + command + " --help").out);
        ASSERT_EQ(own.find("Usage: tolvan6 "), 0u) << own;
        own = own.substr(std::string("Usage: ").size());
        EXPECT_NE(usage.find("\n       " + own + "\n"), std::string::npos) << usage;
    }
}

TEST(CommandLine, CompileWithoutTheProgramSaysWhatToRunFirst) {
    test::ScratchDir dir;
    const Outcome o = run(test::shell_quoted(compile_script) + " abc");
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "");
    // The whole text is compared, so nothing may be printed besides this line. The folder named in
    // it is the scratch folder the command ran in.
    EXPECT_EQ(o.err, "compile: no abc.pas here (" + fs::current_path().string() +
                         "): run tolvan6 first to write it\n");
}

// The constant compiled into the tests is the reference. The script and the manual pages carry
// their own copy as text, so a version change must reach each of them.
TEST(CommandLine, TheVersionIsTheSameEverywhere) {
    test::ScratchDir dir;
    const std::string version = tolvan6_version;
    EXPECT_EQ(run(test::shell_quoted(T6_BINARY) + " --version").out, "tolvan6 " + version + "\n");
    EXPECT_EQ(run(test::shell_quoted(compile_script) + " --version").out, "compile (tolvan6) " + version + "\n");
    for (const char* page : {"tolvan6.1", "compile.1"}) {
        SCOPED_TRACE(page);
        const std::string text = test::slurp(fs::path(T6_SOURCE_DIR) / "man" / page);
        // The title line must open the page, and the version is expected inside its quoted
        // argument.
        EXPECT_EQ(first_line(text).find(".TH "), 0u);
        EXPECT_NE(first_line(text).find("\"tolvan6 " + version + "\""), std::string::npos) << first_line(text);
    }
}

TEST(CommandLine, ManualPagesHaveNoWarnings) {
    if (std::system("groff -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is not installed";
    test::ScratchDir dir;
    for (const char* page : {"tolvan6.1", "compile.1"}) {
        SCOPED_TRACE(page);
        const std::string path = (fs::path(T6_SOURCE_DIR) / "man" / page).string();
        // -ww turns on all groff warnings and -z drops the formatted page. Warnings alone need not
        // change the exit code, so stderr has to be empty as well.
        const Outcome o = run("groff -ww -z -man " + test::shell_quoted(path));
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.err, "");
    }
}

// The generator on a pseudo-terminal with TERM as given (nullptr: unset);
// once the banner shows, Enter on the empty name ends the run. All it wrote
// is in `err`.
Outcome generator_on(const char* term) {
    test::Pty pty(80, 25);
    const pid_t child = fork();
    if (child == 0) {
        // A session of its own cuts the child off from the terminal the tests were started on, so
        // the pseudo-terminal on its three streams is all it has.
        setsid();
        dup2(pty.slave, 0);
        dup2(pty.slave, 1);
        dup2(pty.slave, 2);
        ::close(pty.master);
        if (term) setenv("TERM", term, 1);
        else unsetenv("TERM");
        execl(T6_BINARY, T6_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    Outcome o;
    bool sent = false;
    for (int i = 0; i < 400; ++i) {
        int status = 0;
        // The exit is checked first in each round: a refused terminal ends the run without a
        // banner, and then no Enter is needed. The loop gives up after 400 * 25 ms = 10 s.
        if (waitpid(child, &status, WNOHANG) == child) {
            o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        bool banner = false;
        {
            std::lock_guard<std::mutex> g(pty.lock);
            banner = pty.out.find("TOLVAN6.EXE") != std::string::npos;
        }
        // The banner text stays in pty.out once it has come, so without `sent` every later round
        // would type another Enter.
        if (banner && !sent) {
            pty.send("\r");
            sent = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (o.code == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    // Both output streams of the child are the same terminal, so messages and drawing arrive mixed
    // in one text and `out` stays empty.
    o.err = pty.take();
    return o;
}

struct TerminalCase {
    const char* term;
    int code;
    std::string note;
    // Refused: the note alone, before anything is drawn. Otherwise the run
    // goes on: with an alternate screen the note comes first (the normal
    // screen keeps it); without one the last screen stays and would cover
    // it, so it comes after the end, on a line of its own below.
    enum When { refused, first, last } when;
};

TEST(CommandLine, TerminalNotesAreSeenAfterTheEnd) {
    const TerminalCase cases[] = {
        {"dumb", 2, "tolvan6: TERM=dumb cannot place the cursor; try TERM=xterm-256color", TerminalCase::refused},
        {"no-such-terminal", 2, "tolvan6: TERM=no-such-terminal is unknown to terminfo; try TERM=xterm-256color",
         TerminalCase::refused},
        {nullptr, 2, "tolvan6: TERM is not set; set it to your terminal's type, e.g. xterm-256color",
         TerminalCase::refused},
        // Fewer than 16 colours: the note says what stands in.
        {"xterm", 0, "tolvan6: TERM=xterm has 8 colours: bright colours are shown in bold", TerminalCase::first},
        {"linux", 0, "tolvan6: TERM=linux has 8 colours: bright colours are shown in bold", TerminalCase::last},
        {"vt100", 0, "tolvan6: TERM=vt100 has no colours: shown in black and white, with bold and reverse video",
         TerminalCase::last},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.term ? c.term : "(unset)");
        const Outcome o = generator_on(c.term);
        EXPECT_EQ(o.code, c.code) << o.err;
        switch (c.when) {
        case TerminalCase::refused: EXPECT_EQ(o.err, c.note + "\r\n"); break;
        case TerminalCase::first: EXPECT_EQ(o.err.substr(0, o.err.find("\r\n")), c.note); break;
        case TerminalCase::last:
        {
            // On the bottom row, cleared first: a carriage return and the
            // terminal's clear-to-end-of-line stand right before it.
            EXPECT_TRUE(o.err.ends_with(c.note + "\r\n")) << o.err;
            const std::string before = o.err.substr(0, o.err.rfind(c.note));
            const std::string row_start = before.substr(before.rfind('\r') + 1);
            EXPECT_TRUE(std::regex_match(row_start, std::regex("\x1b\\[K(\\$<[0-9]+>)?"))) << row_start;
        }
            EXPECT_EQ(o.err.find(c.note), o.err.rfind(c.note)) << "said once";
            EXPECT_LT(o.err.find("TOLVAN6.EXE"), o.err.find(c.note));
            break;
        }
    }
}

TEST(CommandLine, SixteenColoursNeedNoNote) {
    const Outcome o = generator_on("xterm-256color");
    EXPECT_EQ(o.code, 0);
    // The search is for the lower-case prefix of the program's own messages; the banner's
    // TOLVAN6.EXE does not match it.
    EXPECT_EQ(o.err.find("tolvan6:"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace t6
