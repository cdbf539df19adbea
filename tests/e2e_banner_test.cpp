// The built program in a real terminal (tmux, 80x25): banner, empty name,
// Ctrl-C.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/console_pty.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

// Looks for the stub of the main flow in the source text itself. The match is exact, spacing
// included, so any other body counts as built. A file that cannot be read gives an empty text and
// therefore false.
bool main_flow_is_placeholder() {
    std::ifstream in(std::string(T6_SOURCE_DIR) + "/app/main_flow.cpp");
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find("RunEnd run_generator() { return {}; }") != std::string::npos;
}

using test::TmuxSession;

int truncate_to(const fs::path& p, long long size) {
    std::ofstream(p).close();
    return ::truncate(p.c_str(), size);
}

// Each test gets its own scratch folder, which must still be empty at the end. A missing tmux
// fails the tests instead of skipping them, including the one that uses a bare pseudo-terminal.
struct Banner : ::testing::Test {
    test::ScratchDir work;
    void SetUp() override {
        ASSERT_EQ(std::system("command -v tmux >/dev/null 2>&1"), 0) << "tmux is needed";
    }
    void expect_banner(const TmuxSession& t) {
        if (!t.shows("TOLVAN6.EXE")) {
            if (main_flow_is_placeholder()) GTEST_SKIP() << "the main flow is not built yet";
            FAIL() << "no banner:\n" << t.screen();
        }
        const std::string s = t.screen();
        EXPECT_NE(s.find("┌─────────────────────────────┐"), std::string::npos) << s;
        EXPECT_NE(s.find("■■■■■■■"), std::string::npos) << s;
    }
    bool directory_empty() const { return fs::is_empty(work.dir); }
};

TEST_F(Banner, EmptyNameEndsWithZeroAndWritesNothing) {
    TmuxSession t(work.dir);
    expect_banner(t);
    // A skip or a FAIL inside expect_banner returns from that helper only, so the test has to stop
    // itself before it types into a program that is not there.
    if (IsSkipped() || HasFatalFailure()) return;
    t.keys("Enter");
    EXPECT_EQ(t.exit_code(), 0) << t.screen();
    EXPECT_TRUE(directory_empty());
}

TEST_F(Banner, CtrlCEndsWithZeroAndLeavesTheMessage) {
    TmuxSession t(work.dir);
    expect_banner(t);
    if (IsSkipped() || HasFatalFailure()) return;
    t.keys("a b c");
    EXPECT_TRUE(t.shows("abc")) << t.screen();
    t.keys("C-c");
    EXPECT_EQ(t.exit_code(), 0) << t.screen();
    EXPECT_TRUE(t.shows("Program terminated by user")) << t.screen();
    EXPECT_TRUE(directory_empty());
}

// Memory runs out (a design file far larger than the memory limit): the run
// says so on the terminal given back (its modes as before) and ends with a
// code of its own, as do the data commands.
TEST_F(Banner, MemoryThatRunsOutIsSaidOnTheRestoredTerminal) {
    ASSERT_EQ(truncate_to("abc.var", 400 << 20), 0);  // holes: no disk is taken
    const std::string limited = "(ulimit -v 200000; " + std::string(T6_BINARY);
    TmuxSession t(test::TmuxRun{.command = "stty -a > before.txt; " + limited +
                                           "); r=$?; stty -a > after.txt; (exit $r)",
                                .dir = work.dir,
                                .exit_file = "rc.txt"});
    expect_banner(t);
    if (IsSkipped() || HasFatalFailure()) return;
    t.keys("a b c Enter");
    EXPECT_TRUE(t.shows("Will abc be a new program? (Y/N)")) << t.screen();
    t.keys("n");
    EXPECT_EQ(t.exit_code(), 203) << t.screen();
    EXPECT_TRUE(t.shows("tolvan6: memory ran out")) << t.screen();
    EXPECT_EQ(test::slurp(work.dir / "after.txt"), test::slurp(work.dir / "before.txt"));

    const int code = std::system(("cd " + work.dir.string() + " && " + limited +
                                  " export abc > out.txt 2> err.txt)")
                                     .c_str());
    EXPECT_EQ(WEXITSTATUS(code), 203);
    EXPECT_EQ(test::slurp(work.dir / "err.txt"), "tolvan6: memory ran out\n");
}

// The terminal goes away under a running program that does not have it as
// its controlling terminal (so no hangup signal comes): the run ends at once
// with exit code 1 and writes nothing.
TEST_F(Banner, EndOfInputEndsWithOne) {
    test::Pty pty(80, 25);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pty.slave, 0);
        dup2(pty.slave, 1);
        dup2(pty.slave, 2);
        ::close(pty.master);  // else the terminal never goes away
        setenv("TERM", "xterm-256color", 1);
        execl(T6_BINARY, T6_BINARY, static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers that the
        // child inherited from the test program.
        _exit(127);
    }
    bool banner = false;
    for (int i = 0; i < 200 && !banner; ++i) {
        {
            // The reader thread appends to pty.out, so the search needs the lock. The inner block
            // frees it before the sleep, so the reader can go on. The wait lasts at most 200 * 50
            // ms = 10 s.
            std::lock_guard<std::mutex> g(pty.lock);
            banner = pty.out.find("TOLVAN6.EXE") != std::string::npos;
        }
        if (!banner) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!banner) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (main_flow_is_placeholder()) GTEST_SKIP() << "the main flow is not built yet";
        FAIL() << "no banner";
    }
    // The reader must be stopped and joined before the master is closed, or it would go on using a
    // closed descriptor. The child sees its terminal vanish only once the last copy of the master
    // is gone.
    pty.stop = true;
    pty.reader.join();
    ::close(pty.master);
    pty.master = -1;
    ::close(pty.slave);
    pty.slave = -1;
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
        // WNOHANG returns 0 while the child still runs, which makes a run that ignores the loss a
        // failure after about 10 s and not a hang.
        done = waitpid(child, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "still running after its terminal went away";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(directory_empty());
}

}  // namespace
}  // namespace t6
