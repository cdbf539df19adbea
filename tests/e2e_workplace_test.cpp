// The built generator in real terminals (tmux): two runs on one design, a
// folder the user cannot write, a program file the user cannot replace, and
// a paste that the tones must not hold up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::write_bytes;
using test::TmuxSession;

using test::have_tmux;

using test::as_nobody;
using test::can_run_as_nobody;


// Every entry with its size, change time and inode: what "touched" means.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> s;
    for (const auto& e : fs::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        s[e.path().filename().string()] = std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
                                         std::to_string(st.st_mtim.tv_sec) + "." +
                                         std::to_string(st.st_mtim.tv_nsec);
    }
    return s;
}

ino_t inode_of(const char* name) {
    struct stat st {};
    return ::stat(name, &st) == 0 ? st.st_ino : 0;
}

// The generator's process id in a session: the child of the pane's shell.
int generator_pid(const TmuxSession& t) {
    const std::string shell = test::command_output(t.tmux("list-panes -t main -F '#{pane_pid}'"));
    const std::string child = test::command_output("pgrep -P " + std::to_string(std::stoi(shell)) + " tolvan6");
    return child.empty() ? -1 : std::stoi(child);
}

// From the name to the sort program's question, on the design that
// ABC.var holds: not new, nothing changed, the title kept.
void rewrite_loaded_design(const TmuxSession& t, const std::string& name) {
    ASSERT_TRUE(t.shows("PROGRAM NAME:")) << t.screen();
    t.line(name);
    ASSERT_TRUE(t.shows("be a new program?")) << t.screen();
    t.type("n");
    ASSERT_TRUE(t.shows("<Q>uit")) << t.screen();
    t.type("Q");
    ASSERT_TRUE(t.shows("Write program? (Y/N)")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.shows("Title for program:")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.shows("rewrite the sort program?")) << t.screen();
}

const std::string one_field =
    "2\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n6\r\n4\r\n0\r\n0\r\n7\r\n4\r\n20\r\nName:\r\nNAME : String20;\r\n";

TEST(E2eWorkplace, SecondRunOnADesignEndsAndTouchesNothing) {
    if (!have_tmux()) GTEST_SKIP() << "no tmux";
    test::ScratchDir dir;
    write_bytes("ABC.var", one_field);
    write_bytes("ABCs.pas", "old sort program");
    const ino_t first_inode = inode_of("ABC.var");

    // The first run has written its ABC.var (which takes its name last, with
    // the programs) and waits at the sort program's question.
    TmuxSession first(dir.dir, {"", true});
    ASSERT_NO_FATAL_FAILURE(rewrite_loaded_design(first, "ABC"));
    ASSERT_EQ(inode_of("ABC.var"), first_inode);

    const auto before = snapshot(dir.dir);
    {
        TmuxSession second(dir.dir, {"", true});
        ASSERT_TRUE(second.shows("PROGRAM NAME:")) << second.screen();
        second.line("abc");
        EXPECT_EQ(second.exit_code(), 2) << second.screen();
        EXPECT_TRUE(second.shows("The design abc is in use by another tolvan6 run in this folder."))
            << second.screen();
    }
    EXPECT_EQ(snapshot(dir.dir), before);

    first.type("y");
    ASSERT_TRUE(first.shows("convert your old data?")) << first.screen();
    first.type("n");
    EXPECT_EQ(first.exit_code(), 0) << first.screen();
    EXPECT_FALSE(fs::exists(".ABC.var.lock"));

    // A run killed outright lets go of the design as well.
    TmuxSession third(dir.dir, {"", true});
    ASSERT_TRUE(third.shows("PROGRAM NAME:")) << third.screen();
    third.line("ABC");
    ASSERT_TRUE(third.shows("be a new program?")) << third.screen();
    const int pid = generator_pid(third);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    EXPECT_EQ(third.exit_code(), 128 + SIGKILL);
    TmuxSession fourth(dir.dir, {"", true});
    ASSERT_TRUE(fourth.shows("PROGRAM NAME:")) << fourth.screen();
    fourth.line("ABC");
    EXPECT_TRUE(fourth.shows("be a new program?")) << fourth.screen();
}

TEST(E2eWorkplace, FolderThatCannotTakeTheDesignIsSaidRightAfterTheName) {
    if (!have_tmux()) GTEST_SKIP() << "no tmux";
    if (!can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    struct Case {
        fs::perms folder;
        bool roots_design;  // an ABC.var of root's
        const char* message;  // after the folder's path for the first
    };
    const Case cases[] = {
        // nobody may enter and read, not write
        {fs::perms(0755), false, "No files can be written in "},
        // anybody may add files, only owners replace them, as in /tmp
        {fs::perms(01777), true, "ABC.var cannot be replaced: Operation not permitted."},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        if (c.roots_design) write_bytes("ABC.var", one_field);
        fs::permissions(dir.dir, c.folder);
        const auto before = test::dir_entries();
        TmuxSession t(dir.dir, {as_nobody, true});
        ASSERT_TRUE(t.shows("PROGRAM NAME:")) << t.screen();
        t.line("abc");
        EXPECT_EQ(t.exit_code(), 2) << t.screen();
        const std::string message = c.roots_design ? std::string(c.message)
                                                   : c.message + dir.dir.string() + ": Permission denied.";
        EXPECT_TRUE(t.shows(message)) << t.screen();
        EXPECT_EQ(test::dir_entries(), before) << message;
    }
}

// A folder name reaches the terminal cut, its control characters as
// escapes: a title sequence in it is shown, not obeyed.
TEST(E2eWorkplace, FolderNameInTheMessageIsCutAndEscaped) {
    if (!have_tmux()) GTEST_SKIP() << "no tmux";
    if (!can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    test::ScratchDir dir;
    fs::permissions(dir.dir, fs::perms(0755));
    const std::string name = "esc\x1b]0;owned\x07" + std::string(80, 'x');
    const fs::path folder = dir.dir / name;
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0755));  // nobody may enter and read, not write
    TmuxSession t(folder, {as_nobody, true});
    ASSERT_TRUE(t.shows("PROGRAM NAME:")) << t.screen();
    t.line("abc");
    EXPECT_EQ(t.exit_code(), 2) << t.screen();
    // 60 characters of the path, the escapes counting one each
    const std::size_t xs = 60 - (dir.dir.string().size() + 1 + 3 + 1 + 8 + 1);
    const std::string message = "No files can be written in " + dir.dir.string() + "/esc\\x1b]0;owned\\x07" +
                                std::string(xs, 'x') + "...: Permission denied.";
    std::string joined = t.screen();
    std::erase(joined, '\n');
    EXPECT_NE(joined.find(message), std::string::npos) << t.screen();
}

TEST(E2eWorkplace, UnwritableProgramFileKeepsTheDesignForTheNextRun) {
    if (!have_tmux()) GTEST_SKIP() << "no tmux";
    if (!can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    test::ScratchDir dir;
    // Anybody may add files, as in /tmp; root's ABC.pas is not nobody's to replace.
    fs::permissions(dir.dir, fs::perms(01777));
    write_bytes("ABC.pas", "root's own");
    fs::permissions("ABC.pas", fs::perms(0444));
    {
        TmuxSession t(dir.dir, {as_nobody, true});
        ASSERT_TRUE(t.shows("PROGRAM NAME:")) << t.screen();
        t.line("abc");
        ASSERT_TRUE(t.shows("Variable name")) << t.screen();
        t.line("NAME");
        ASSERT_TRUE(t.shows("Which type")) << t.screen();
        t.line("10");
        ASSERT_TRUE(t.shows("Another variable")) << t.screen();
        t.type("n");
        ASSERT_TRUE(t.shows("Write program? (Y/N)")) << t.screen();
        t.type("y");
        ASSERT_TRUE(t.shows("Title for program:")) << t.screen();
        t.line("T");
        ASSERT_TRUE(t.shows("Move cursor to location for NAME prompt")) << t.screen();
        t.keys("Enter");
        ASSERT_TRUE(t.shows("Type in the prompt:")) << t.screen();
        t.line("Name:");
        ASSERT_TRUE(t.shows("Now move cursor to location for NAME input")) << t.screen();
        t.keys("Enter");
        EXPECT_EQ(t.exit_code(), 5) << t.screen();
        EXPECT_TRUE(t.shows("Runtime error 5 at ")) << t.screen();
        EXPECT_NE(t.screen().find("ABC.pas."), std::string::npos) << t.screen();
    }
    EXPECT_EQ(slurp("ABC.pas"), "root's own");
    EXPECT_EQ(slurp("ABC.var"),
              "2\r\n0\r\n1\r\n10\r\n0\r\n0\r\nT\r\n45\r\n11\r\n0\r\n0\r\n45\r\n11\r\n20\r\nName:\r\nNAME : String20;\r\n");
    EXPECT_EQ(slurp("abc.rcd"), "recs = record\r\n   NAME : String20;\r\nend;\r\n");
    EXPECT_FALSE(fs::exists("rcd.inc"));

    // Once the way is clear, a rerun on the kept design writes the programs.
    fs::remove("ABC.pas");
    TmuxSession again(dir.dir, {as_nobody, true});
    ASSERT_NO_FATAL_FAILURE(rewrite_loaded_design(again, "abc"));
    again.type("y");
    ASSERT_TRUE(again.shows("convert your old data?")) << again.screen();
    again.type("n");
    EXPECT_EQ(again.exit_code(), 0) << again.screen();
    EXPECT_NE(slurp("ABC.pas").find("Program ABC;"), std::string::npos);
}

TEST(E2eWorkplace, HandEditedDesignIsRefusedOnTheNormalScreen) {
    if (!have_tmux()) GTEST_SKIP() << "no tmux";
    test::ScratchDir dir;
    std::string edited = one_field;
    edited.replace(edited.find("String20;"), 9, "Foo99;");
    write_bytes("ABC.var", edited);
    TmuxSession t(dir.dir, {"", true});
    ASSERT_TRUE(t.shows("PROGRAM NAME:")) << t.screen();
    t.line("abc");
    ASSERT_TRUE(t.shows("be a new program?")) << t.screen();
    t.type("n");
    EXPECT_EQ(t.exit_code(), 2) << t.screen();
    EXPECT_TRUE(t.shows("ABC.var line 16: type Foo99 is not in the type table")) << t.screen();
    EXPECT_EQ(test::dir_entries(), std::vector<std::string>{"ABC.var"});
    EXPECT_EQ(slurp("ABC.var"), edited);
}

TEST(E2eWorkplace, PasteIntoTheNameFieldIsAnsweredAtOnce) {
    if (!have_tmux()) GTEST_SKIP() << "no tmux";
    test::ScratchDir dir;
    TmuxSession t(dir.dir);
    ASSERT_TRUE(t.shows("PROGRAM NAME:")) << t.screen();
    // Seven characters fit; each of the other 193 is refused with the tone.
    const auto start = std::chrono::steady_clock::now();
    t.type(std::string(200, 'q'));
    t.keys("Enter");
    ASSERT_TRUE(t.shows("Variable name")) << t.screen();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(1));  // a pause per tone would take 40 s
    EXPECT_NE(t.screen().find("Used =   1"), std::string::npos) << t.screen();
}

}  // namespace
}  // namespace t6
