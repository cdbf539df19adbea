// A team folder in daily use, as two users (root and nobody): each prints
// into a print file of their own and is told where the print went; the
// sort started from the menu while others are in says how many and that
// it did not start; whoever compiles next replaces the log, or where only
// its owner may, gets one of their own. The typical design's compiled
// programs in tmux.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "tests/command_output.h"
#include "tests/support_fixtures.h"
#include "tests/support_session.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::TmuxSession;

struct TeamTest : ::testing::Test {
    test::ScratchDir dir;

    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
        if (!test::can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
        fs::permissions(dir.dir, fs::perms(0777));
        Design d = test::typical_design();
        test::write_design_programs(d);
        test::write_text("abc.var", design_file_text(d));
        ASSERT_EQ(test::compile("ABC"), 0) << slurp("compile.log");
    }
    static void data_file(fs::perms mode) {
        test::write_text("ABC.DAT", test::typical_record("Smith", 42) + test::typical_record("Adams", 7));
        fs::permissions("ABC.DAT", mode);
    }
    static void as_nobody(const std::string& command) {
        ASSERT_EQ(std::system((std::string(test::as_nobody) + " sh -c " + test::shell_quoted(command)).c_str()), 0)
            << command;
    }
};

// ABC in a terminal, of nobody or root, under umask 022.
test::TmuxRun program(bool nobody, const std::string& name) {
    return {.command = std::string("umask 022; ") + (nobody ? std::string(test::as_nobody) + " " : "") +
                       "env LANG=C.UTF-8 ./ABC",
            .exit_file = name + ".rc"};
}

mode_t mode_of(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) == 0 ? st.st_mode & 07777 : 0;
}
uid_t owner_of(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) == 0 ? st.st_uid : 0;
}

// P in the browser; what the first print says, "" for nothing, then back
// to the menu.
void print_record(const TmuxSession& s, const std::string& said) {
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    s.type("P");
    if (!said.empty()) {
        ASSERT_TRUE(s.says(said)) << s.screen();
        s.type("x");
        ASSERT_TRUE(s.gone("Press any key.")) << s.screen();
    }
    ASSERT_TRUE(test::quit_browser(s)) << s.screen();
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
}

void leave(const TmuxSession& s) {
    test::exit_program(s);
    EXPECT_EQ(s.exit_code(), 1) << s.screen();
}

// Another user's regular ABC.PRN that anyone may write is not appended
// to: the print goes to the user's own file beside it, and the first
// print says so. The one who made ABC.PRN goes on printing into it.
TEST_F(TeamTest, AnotherUsersPrintFileIsNotAppendedTo) {
    data_file(fs::perms(0666));
    ASSERT_NO_FATAL_FAILURE(as_nobody("echo nobody\\'s print > ABC.PRN && chmod 666 ABC.PRN"));
    {
        TmuxSession root(program(false, "root"));
        ASSERT_TRUE(root.shows("Records: 2")) << root.screen();
        ASSERT_NO_FATAL_FAILURE(print_record(
            root, " Not printed to ABC.PRN: another user owns it; printed to ABC-root.PRN instead. Press any key."));
        ASSERT_NO_FATAL_FAILURE(print_record(root, ""));  // said once
        leave(root);
    }
    EXPECT_EQ(slurp("ABC.PRN"), "nobody's print\n");
    EXPECT_EQ(test::count_of(slurp("ABC-root.PRN"), "Smith"), 2u) << slurp("ABC-root.PRN");
    EXPECT_EQ(owner_of("ABC-root.PRN"), 0u);
    {
        TmuxSession other(program(true, "nobody"));
        ASSERT_TRUE(other.shows("Records: 2")) << other.screen();
        ASSERT_NO_FATAL_FAILURE(print_record(other, ""));
        leave(other);
    }
    EXPECT_NE(slurp("ABC.PRN").find("Smith"), std::string::npos) << slurp("ABC.PRN");
    EXPECT_EQ(test::count_of(slurp("ABC-root.PRN"), "Smith"), 2u);
}

// Who prints first makes ABC.PRN; it has no more access than the data
// file, whatever the umask would allow.
TEST_F(TeamTest, APrintFileMadeHasNoMoreAccessThanTheDataFile) {
    struct Case {
        fs::perms data;
        mode_t print;
    };
    for (const Case& c : {Case{fs::perms(0600), 0600}, Case{fs::perms(0640), 0640}, Case{fs::perms(0666), 0644}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.data)));
        fs::remove("ABC.PRN");
        data_file(c.data);
        TmuxSession root(program(false, "root"));
        ASSERT_TRUE(root.shows("Records: 2")) << root.screen();
        ASSERT_NO_FATAL_FAILURE(print_record(root, ""));
        leave(root);
        EXPECT_NE(slurp("ABC.PRN").find("Smith"), std::string::npos);
        EXPECT_EQ(mode_of("ABC.PRN"), c.print) << std::oct << mode_of("ABC.PRN");
    }
}

// A file the user chose through F2 is printed to, whoever made it: a
// team's own print file, say.
TEST_F(TeamTest, AFileChosenThroughF2IsPrintedToWhoeverMadeIt) {
    data_file(fs::perms(0666));
    ASSERT_NO_FATAL_FAILURE(as_nobody(": > team.prn && chmod 666 team.prn"));
    TmuxSession root(program(false, "root"));
    ASSERT_TRUE(root.shows("Records: 2")) << root.screen();
    root.keys("F2");
    ASSERT_TRUE(root.shows("Printer output:")) << root.screen();
    root.keys("C-y");
    root.type("team.prn");
    root.keys("Enter Enter Enter");
    ASSERT_TRUE(root.gone("Printer output:")) << root.screen();
    ASSERT_NO_FATAL_FAILURE(print_record(root, ""));
    leave(root);
    EXPECT_NE(slurp("team.prn").find("Smith"), std::string::npos);
    EXPECT_EQ(owner_of("team.prn"), 65534u);
    EXPECT_FALSE(fs::exists("ABC.PRN"));
}

// F5 and F6 while two other programs (of both users) are in: each says
// how many, and the file is as it was.
TEST_F(TeamTest, RewritesRefusedWhileOthersAreInSayHowMany) {
    data_file(fs::perms(0666));
    const std::string before = slurp("ABC.DAT");
    TmuxSession a(program(false, "a")), b(program(true, "b")), c(program(false, "c"));
    for (TmuxSession* s : {&a, &b, &c}) ASSERT_TRUE(s->shows("Records: 2")) << s->screen();
    a.keys("F5");
    ASSERT_TRUE(a.shows("Sort? (Y/N)")) << a.screen();
    a.type("y");
    EXPECT_TRUE(a.says(" ABC.DAT is in use by 2 other programs; the sort was not started. Press any key."))
        << a.screen();
    a.keys("Enter");
    ASSERT_TRUE(a.gone("Press any key.")) << a.screen();
    a.keys("F6");
    EXPECT_TRUE(a.says(" ABC.DAT is in use by 2 other programs. Nothing was removed.")) << a.screen();
    ASSERT_TRUE(a.gone("Nothing was removed.")) << a.screen();
    EXPECT_EQ(slurp("ABC.DAT"), before);
    for (TmuxSession* s : {&c, &b, &a}) leave(*s);
}

// compile NAME as nobody (a home of their own for the units), its
// messages in OUT and its exit code returned.
// compile and the library as a member has them: copied where nobody can
// reach them, since the source tree may lie in a folder only root can enter.
int compile_as_nobody(const std::string& out) {
    const fs::path kit = fs::current_path() / "home" / "kit";
    if (!fs::exists(kit)) {
        fs::create_directories(kit / "scripts");
        fs::copy_file(fs::path(T6_SOURCE_DIR) / "scripts" / "compile", kit / "scripts" / "compile");
        fs::copy(fs::path(T6_SOURCE_DIR) / "support", kit / "support", fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(kit))
            fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
        fs::permissions(kit / "scripts" / "compile", fs::perms(0755));
        fs::permissions(kit, fs::perms(0755));
    }
    const std::string command = std::string(test::as_nobody) + " env HOME=" + (fs::current_path() / "home").string() +
                                " " + (kit / "scripts" / "compile").string() + " abc > " + out + " 2>&1";
    return WEXITSTATUS(std::system(("sh -c " + test::shell_quoted(command)).c_str()));
}

gid_t group_of(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) == 0 ? st.st_gid : 0;
}

// The next member's compile: in a group folder (2775, the team's group) or
// one of mode 777 it replaces the log, which takes the folder's group and
// the data file's mode; in a folder with the sticky bit the log stays its
// owner's and the next member gets one of their own, and a program there
// that only its owner may replace is said in words. Never a shell's raw
// "Permission denied".
TEST_F(TeamTest, TheNextMembersCompileReplacesTheLogOrKeepsOneOfTheirOwn) {
    const struct group* team = ::getgrnam("nogroup");
    ASSERT_NE(team, nullptr);
    fs::create_directory("home");
    fs::permissions("home", fs::perms(0777));
    struct Case {
        const char* what;
        mode_t folder;
        bool sticky_programs_left;  // the sticky folder with root's programs in it
        const char* log;            // nobody's log
        mode_t log_mode;
    };
    for (const Case& c : std::vector<Case>{{"group folder", 02775, false, "ABC.log", 0664},
                                          {"folder of mode 777", 0777, false, "ABC.log", 0664},
                                          {"sticky folder", 01777, false, "ABC-nobody.log", 0664},
                                          {"sticky folder, root's programs there", 01777, true, "", 0}}) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"ABC.log", "ABC-nobody.log", "ABC", "ABCs"}) fs::remove(name);
        ASSERT_EQ(::chown(".", 0, team->gr_gid), 0);
        ASSERT_EQ(::chmod(".", c.folder), 0);
        data_file(fs::perms(0664));
        ASSERT_EQ(::chown("ABC.DAT", 0, team->gr_gid), 0);
        ASSERT_EQ(test::compile("ABC"), 0) << slurp("compile.log");
        EXPECT_EQ(group_of("ABC.log"), team->gr_gid);
        EXPECT_EQ(mode_of("ABC.log"), 0664u) << std::oct << mode_of("ABC.log");
        const std::string roots_log = slurp("ABC.log");
        if ((c.folder & 01000) && !c.sticky_programs_left)
            for (const char* name : {"ABC", "ABCs"}) fs::remove(name);
        const int code = compile_as_nobody("home/out.txt");
        const std::string said = slurp("home/out.txt");
        EXPECT_EQ(said.find("Permission denied"), std::string::npos) << said;
        if (!*c.log) {
            EXPECT_EQ(code, 2) << said;
            EXPECT_NE(said.find("compile: ./ABC belongs to root, and in this folder only its owner may replace it; "
                                "see man tolvan6, SHARING A DATA FILE"),
                      std::string::npos)
                << said;
            continue;
        }
        EXPECT_EQ(code, 0) << said;
        EXPECT_NE(said.find("Built ./ABC from ABC.pas"), std::string::npos) << said;
        EXPECT_EQ(owner_of(c.log), 65534u);
        EXPECT_EQ(group_of(c.log), team->gr_gid);
        EXPECT_EQ(mode_of(c.log), c.log_mode) << std::oct << mode_of(c.log);
        EXPECT_NE(slurp(c.log).find("== fpc ABC.pas"), std::string::npos) << slurp(c.log);
        if (std::string(c.log) != "ABC.log") {
            EXPECT_EQ(slurp("ABC.log"), roots_log);
            EXPECT_EQ(owner_of("ABC.log"), 0u);
        }
        // and the member who compiled first (root, the folder's owner) compiles again
        ASSERT_EQ(test::compile("ABC"), 0) << slurp("compile.log");
    }
}

// The manual's recipe: a folder of the team's group, mode 2775, and umask
// 002: the first program to start makes ABC.DAT 664 of the group, and
// another member adds to it beside the first. A member's data file that
// the group may not write is refused with a pointer to the manual, which
// holds the recipe as the README does.
TEST_F(TeamTest, TheManualsRecipeMakesAFolderTheTeamShares) {
    const struct group* team = ::getgrnam("nogroup");
    ASSERT_NE(team, nullptr);
    ASSERT_EQ(::chown(".", 0, team->gr_gid), 0);
    ASSERT_EQ(::chmod(".", 02775), 0);
    fs::remove("ABC.DAT");
    const auto member = [](bool nobody, const std::string& name) {
        test::TmuxRun run = program(nobody, name);
        run.command.replace(0, std::string("umask 022").size(), "umask 002");
        return run;
    };
    {
        TmuxSession root(member(false, "root"));
        ASSERT_TRUE(root.shows("Records: 0")) << root.screen();
        EXPECT_EQ(mode_of("ABC.DAT"), 0664u) << std::oct << mode_of("ABC.DAT");
        EXPECT_EQ(group_of("ABC.DAT"), team->gr_gid);
        TmuxSession other(member(true, "nobody"));
        ASSERT_TRUE(other.shows("Records: 0")) << other.screen();
        other.keys("F9");
        ASSERT_TRUE(other.shows("Name:")) << other.screen();
        other.type("Jones");
        other.keys("Enter");
        other.type("30");
        other.keys("Enter");
        ASSERT_TRUE(other.shows("Add another record? (Y/N)")) << other.screen();
        other.type("n");
        EXPECT_TRUE(other.shows("Records: 1")) << other.screen();
        EXPECT_TRUE(root.shows("Records: 1")) << root.screen();
        leave(other);
        leave(root);
    }
    ASSERT_EQ(::chmod("ABC.DAT", 0644), 0);
    TmuxSession other(member(true, "refused"));
    EXPECT_TRUE(other.says("see man tolvan6, SHARING A DATA FILE); it was not used.")) << other.screen();

    // the manual's source, its escaped minus signs as they are shown
    std::string manual = slurp(std::string(T6_SOURCE_DIR) + "/man/tolvan6.1");
    for (auto p = manual.find("\\-"); p != std::string::npos; p = manual.find("\\-", p)) manual.erase(p, 1);
    const std::string readme = slurp(std::string(T6_SOURCE_DIR) + "/README.md");
    ASSERT_NE(manual.find(".SH SHARING A DATA FILE"), std::string::npos);
    for (const char* step : {"groupadd stock", "usermod -aG stock ann", "chgrp stock /srv/stock",
                             "chmod 2775 /srv/stock", "umask 002", "chmod 664"}) {
        EXPECT_NE(manual.find(step), std::string::npos) << step;
        EXPECT_NE(readme.find(step), std::string::npos) << step;
    }
}

// A link that another member placed at the log is replaced, not written
// through: the file it leads to stays as it was.
TEST_F(TeamTest, ALinkAtTheLogIsNotWrittenThrough) {
    test::ScratchDir private_dir(test::ScratchDir::stay);
    const std::string secret = (private_dir.dir / "secret").string();
    test::write_text(secret, "root's own\n");
    fs::permissions(secret, fs::perms(0600));
    fs::permissions(private_dir.dir, fs::perms(0755));
    fs::remove("ABC.log");
    ASSERT_NO_FATAL_FAILURE(as_nobody("ln -s " + secret + " ABC.log"));
    ASSERT_EQ(test::compile("ABC"), 0) << slurp("compile.log");
    EXPECT_EQ(slurp(secret), "root's own\n");
    EXPECT_FALSE(fs::is_symlink("ABC.log"));
    EXPECT_EQ(owner_of("ABC.log"), 0u);
    EXPECT_NE(slurp("ABC.log").find("== fpc ABC.pas"), std::string::npos);
}

}  // namespace
}  // namespace t6
