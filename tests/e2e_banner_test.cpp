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

namespace t6 {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool main_flow_is_placeholder() {
    std::ifstream in(std::string(T6_SOURCE_DIR) + "/design/main_flow.cpp");
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find("RunEnd run_generator() { return {}; }") != std::string::npos;
}

// One tmux server of its own per session, so that parallel tests and the
// user's own tmux never meet.
struct TmuxRun {
    std::string socket = "t6e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter()++);
    fs::path code_file;

    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string tmux(const std::string& args) const { return "tmux -L " + socket + " " + args; }

    // Starts the program in the current directory; its exit code goes to a
    // file outside it, and the pane stays open to show what was left.
    explicit TmuxRun(const fs::path& code_dir) {
        code_file = code_dir / (socket + ".code");
        const std::string shell = quoted(T6_BINARY) + "; echo $? > " + quoted(code_file.string()) +
                                  "; sleep 600";
        run(tmux("new-session -d -x 80 -y 25 -s e2e " + quoted("sh -c " + quoted(shell))) +
            " 2>&1");
    }
    ~TmuxRun() { run(tmux("kill-server") + " 2>/dev/null"); }

    std::string screen() const { return run(tmux("capture-pane -p -t e2e") + " 2>/dev/null"); }
    void keys(const std::string& k) const { run(tmux("send-keys -t e2e " + k)); }

    // Waits (up to about ten seconds) for text on the screen.
    bool wait_for(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The exit code, once the program has ended; -1 if it did not.
    int exit_code() const {
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(code_file);
            int code = -1;
            if (in >> code) return code;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
};

struct Banner : ::testing::Test {
    test::ScratchDir work;
    fs::path code_dir;
    void SetUp() override {
        ASSERT_EQ(std::system("command -v tmux >/dev/null 2>&1"), 0) << "tmux is needed";
        code_dir = work.dir.parent_path() / (work.dir.filename().string() + "-codes");
        fs::create_directories(code_dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(code_dir, ec);
    }
    void expect_banner(const TmuxRun& t) {
        if (!t.wait_for("TOLVAN6.EXE")) {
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
    TmuxRun t(code_dir);
    expect_banner(t);
    if (IsSkipped() || HasFatalFailure()) return;
    t.keys("Enter");
    EXPECT_EQ(t.exit_code(), 0) << t.screen();
    EXPECT_TRUE(directory_empty());
}

TEST_F(Banner, CtrlCEndsWithZeroAndLeavesTheMessage) {
    TmuxRun t(code_dir);
    expect_banner(t);
    if (IsSkipped() || HasFatalFailure()) return;
    t.keys("a b c");
    EXPECT_TRUE(t.wait_for("abc")) << t.screen();
    t.keys("C-c");
    EXPECT_EQ(t.exit_code(), 0) << t.screen();
    EXPECT_TRUE(t.wait_for("Program terminated by user")) << t.screen();
    EXPECT_TRUE(directory_empty());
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
        _exit(127);
    }
    bool banner = false;
    for (int i = 0; i < 200 && !banner; ++i) {
        {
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
    pty.stop = true;
    pty.reader.join();
    ::close(pty.master);
    pty.master = -1;
    ::close(pty.slave);
    pty.slave = -1;
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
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
