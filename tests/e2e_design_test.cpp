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
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;

using test::count_of;
using Session = test::TmuxSession;

// Plays keys into the generator inside a tmux session and then judges the run by its exit code,
// its last screen and the files it left. A ScratchDir comes first in each test and its path goes
// to the session, so relative names such as abc.var, and the listing of ".", mean that test's own
// folder. Keys are sent after a wait for the prompt they answer. The folder listing is sorted
// because directory_iterator gives no fixed order.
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
    s.line("abc");
    ASSERT_TRUE(s.shows("Variable name")) << s.screen();
    s.line("NAME");
    ASSERT_TRUE(s.shows("Which type")) << s.screen();
    s.line("10");
    ASSERT_TRUE(s.shows("Another variable")) << s.screen();
    s.type("y");
    // The count of 2 asks for a second such prompt; the one already answered would otherwise
    // satisfy the wait at once.
    ASSERT_TRUE(s.shows("Variable name", 2)) << s.screen();
    s.line("AGE");
    ASSERT_TRUE(s.shows("Which type")) << s.screen();
    s.line("19");
    ASSERT_TRUE(s.shows("Another variable", 2)) << s.screen();
    s.type("n");
    ASSERT_TRUE(s.shows("places before decimal")) << s.screen();
    s.keys("Enter");
    ASSERT_TRUE(s.shows("places after decimal")) << s.screen();
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Sort key #")) << s.screen();
    s.line("2");
    ASSERT_TRUE(s.shows("Write program? (Y/N)")) << s.screen();
    s.type("n");
    EXPECT_EQ(s.exit_code(), 0) << s.screen();

    // Two fields make the first number 3, one past the last field. The 2 is the sort key typed
    // above, 19 the last type chosen, and the title is blank. No prompt was placed, so the six
    // numbers before each size are zero.
    EXPECT_EQ(slurp("abc.var"),
              "3\r\n0\r\n2\r\n19\r\n5\r\n1\r\n\r\n"
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n20\r\n\r\nNAME : String20;\r\n"
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n150\r\n\r\nAGE : Integer;\r\n");
    EXPECT_EQ(slurp("rcd.inc"), "recs = record\r\n   NAME : String20;\r\n   AGE : Integer;\r\nend;\r\n");
    // Answering N still saves the design and the record text, but no .pas file may appear.
    EXPECT_EQ(dir_entries(), (std::vector<std::string>{"abc.var", "rcd.inc"}));
    EXPECT_EQ(count_of(s.screen(), "COMPILE"), 0u);
}

TEST(EndToEnd, CtrlCLeavesTheMessageAndNoFiles) {
    test::ScratchDir dir;
    Session s(dir.dir);
    ASSERT_TRUE(s.shows("PROGRAM NAME:")) << s.screen();
    s.type("ab");
    s.keys("C-c");
    // An interrupt counts as a normal end, code 0, and the message must still be readable on the
    // screen afterwards.
    EXPECT_EQ(s.exit_code(), 0) << s.screen();
    EXPECT_TRUE(s.shows("Program terminated by user")) << s.screen();
    EXPECT_TRUE(dir_entries().empty());
}

TEST(EndToEnd, EmptyNameEndsAtOnce) {
    test::ScratchDir dir;
    Session s(dir.dir);
    ASSERT_TRUE(s.shows("TOLVAN6.EXE")) << s.screen();
    s.keys("Enter");
    EXPECT_EQ(s.exit_code(), 0) << s.screen();
    EXPECT_TRUE(dir_entries().empty());
}

}  // namespace
}  // namespace t6
