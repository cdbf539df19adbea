// The built generator in a real pseudo-terminal (tmux), driven by keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;

std::string shell(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// One tmux server of our own, 80x25, running the generator in `dir`.
struct Session {
    std::string server;
    fs::path exit_file;

    explicit Session(const fs::path& dir) {
        std::random_device rd;
        server = "t6e2e" + std::to_string(rd()) + std::to_string(rd());
        exit_file = fs::temp_directory_path() / (server + ".rc");
        const std::string run = "cd " + quoted(dir.string()) + " && " + quoted(T6_BINARY) +
                                "; echo $? > " + quoted(exit_file.string()) + "; sleep 600";
        shell(tmux() + " new-session -d -x 80 -y 25 -s main " + quoted(run));
    }
    ~Session() {
        shell(tmux() + " kill-server 2>/dev/null");
        std::error_code ec;
        fs::remove(exit_file, ec);
    }

    std::string tmux() const { return "tmux -L " + server + " -f /dev/null"; }
    std::string screen() const { return shell(tmux() + " capture-pane -p -t main 2>/dev/null"); }
    void type(const std::string& text) const { shell(tmux() + " send-keys -t main -l " + quoted(text)); }
    void key(const std::string& name) const { shell(tmux() + " send-keys -t main " + name); }

    // Waits (without a limit that matters to the result) until the screen shows `part` `times` times.
    bool shows(const std::string& part, std::size_t times = 1) const {
        return wait_until([&] { return count_of(screen(), part) >= times; });
    }
    // The exit code once the run has ended, or -1.
    int exit_code() const {
        if (!wait_until([&] { return fs::exists(exit_file) && fs::file_size(exit_file) > 0; })) return -1;
        return std::stoi(slurp(exit_file));
    }
    static bool wait_until(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

std::vector<std::string> dir_entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(EndToEnd, NewDesignOfTwoFieldsNotWritten) {
    test::ScratchDir dir;
    Session s(dir.dir);
    ASSERT_TRUE(s.shows("PROGRAM NAME:")) << s.screen();
    s.type("abc");
    s.key("Enter");
    ASSERT_TRUE(s.shows("Variable name")) << s.screen();
    s.type("NAME");
    s.key("Enter");
    ASSERT_TRUE(s.shows("Which type")) << s.screen();
    s.type("10");
    s.key("Enter");
    ASSERT_TRUE(s.shows("Another variable")) << s.screen();
    s.type("y");
    ASSERT_TRUE(s.shows("Variable name", 2)) << s.screen();
    s.type("AGE");
    s.key("Enter");
    ASSERT_TRUE(s.shows("Which type")) << s.screen();
    s.type("19");
    s.key("Enter");
    ASSERT_TRUE(s.shows("Another variable", 2)) << s.screen();
    s.type("n");
    ASSERT_TRUE(s.shows("places before decimal")) << s.screen();
    s.key("Enter");
    ASSERT_TRUE(s.shows("places after decimal")) << s.screen();
    s.key("Enter");
    ASSERT_TRUE(s.shows("Sort key #")) << s.screen();
    s.type("2");
    s.key("Enter");
    ASSERT_TRUE(s.shows("Write program? (Y/N)")) << s.screen();
    s.type("n");
    EXPECT_EQ(s.exit_code(), 0) << s.screen();

    EXPECT_EQ(slurp("abc.var"),
              "3\r\n0\r\n2\r\n19\r\n5\r\n1\r\n\r\n"
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n20\r\n\r\nNAME : String20;\r\n"
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n150\r\n\r\nAGE : Integer;\r\n");
    EXPECT_EQ(slurp("rcd.inc"), "recs = record\r\n   NAME : String20;\r\n   AGE : Integer;\r\nend;\r\n");
    EXPECT_EQ(dir_entries(), (std::vector<std::string>{"abc.var", "rcd.inc"}));
    EXPECT_EQ(count_of(s.screen(), "COMPILE"), 0u);
}

TEST(EndToEnd, CtrlCLeavesTheMessageAndNoFiles) {
    test::ScratchDir dir;
    Session s(dir.dir);
    ASSERT_TRUE(s.shows("PROGRAM NAME:")) << s.screen();
    s.type("ab");
    s.key("C-c");
    EXPECT_EQ(s.exit_code(), 0) << s.screen();
    EXPECT_TRUE(s.shows("Program terminated by user")) << s.screen();
    EXPECT_TRUE(dir_entries().empty());
}

TEST(EndToEnd, EmptyNameEndsAtOnce) {
    test::ScratchDir dir;
    Session s(dir.dir);
    ASSERT_TRUE(s.shows("TOLVAN6.EXE")) << s.screen();
    s.key("Enter");
    EXPECT_EQ(s.exit_code(), 0) << s.screen();
    EXPECT_TRUE(dir_entries().empty());
}

}  // namespace
}  // namespace t6
