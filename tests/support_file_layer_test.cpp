// The one way files are replaced, tried on the real programs: two data
// programs that make NAME.DAT at once both keep their records; without
// /proc the programs and import still work; what killed runs of either
// language left under a file's temporary names goes at its next write;
// names planted where the next runs' temporary files were once named stop
// nothing; a new file has mode 600 until it is complete; an import that
// fails or is killed where there was no NAME.DAT leaves none; a failed
// fstat of the data file is said, never taken for an empty file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "design/design_file.h"
#include "tests/command_output.h"
#include "tests/program_steps.h"
#include "tests/support_fixtures.h"
#include "tests/support_session.h"
#include "tests/support_team.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::TmuxSession;

using team::run;
bool have(const char* tool) { return run(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0; }
// Whether this process may make a mount namespace and mount in it.
bool can_hide_proc() {
    static const bool can = run("unshare -m sh -c 'mount -t tmpfs none /proc' >/dev/null 2>&1") == 0;
    return can;
}
// `command` where /proc is not there (an empty folder in its place).
std::string without_proc(const std::string& command) {
    return "unshare -m bash -c " + test::shell_quoted("mount -t tmpfs none /proc && " + command);
}

// The number of a process that has ended.
pid_t dead_pid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The typical design's programs in a team folder (tests/support_team.h).
struct FileLayer : team::TeamFolder {
    static std::string records(const std::vector<std::string>& names) {
        std::string data;
        for (std::size_t i = 0; i < names.size(); ++i) data += test::typical_record(names[i], static_cast<int>(i));
        return data;
    }
    // The folder without the files the test itself made, and without the
    // data file's layout record, which the programs write beside it.
    static std::vector<std::string> entries() {
        std::vector<std::string> e = test::dir_entries();
        for (const char* mine : {"out.txt", "in.csv", "first.rc", "second.rc", "ABC.LAY"}) std::erase(e, mine);
        return e;
    }
};

using team::ended;

// F9, one record, and back at the menu.
void add_one(const TmuxSession& s, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(team::start_adding(s));
    ASSERT_NO_FATAL_FAILURE(team::add_one(s, name, false));
}

// Two data programs started at once where ABC.DAT is not there yet, the
// first held back just before its new file takes the name (each of its
// links waits 1.5 s), so that the second makes ABC.DAT meanwhile: the
// first uses the file the second made, and the adds of both are kept.
TEST_F(FileLayer, TwoProgramsMakingTheDataFileAtOnceKeepEveryAdd) {
    if (!have("strace")) GTEST_SKIP() << "strace is not installed";
    ASSERT_FALSE(fs::exists("ABC.DAT"));
    std::vector<std::string> expected = entries();
    expected.push_back("ABC.DAT");
    std::sort(expected.begin(), expected.end());
    TmuxSession first({.command = "env LANG=C.UTF-8 strace -f -o /dev/null -e trace=linkat "
                                  "-e inject=linkat:delay_enter=1500000 ./ABC",
                       .exit_file = "first.rc"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TmuxSession second({.command = "env LANG=C.UTF-8 ./ABC", .exit_file = "second.rc"});
    ASSERT_TRUE(second.shows("Records: 0")) << second.screen();
    ASSERT_TRUE(first.shows("Records: 0")) << first.screen();
    add_one(second, "Second");
    add_one(first, "First");
    test::exit_program(first);
    test::exit_program(second);
    ASSERT_TRUE(ended(first)) << first.screen();
    ASSERT_TRUE(ended(second)) << second.screen();
    EXPECT_EQ(slurp("first.rc"), "1\n");   // Esc and y: exit code 1
    EXPECT_EQ(slurp("second.rc"), "1\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"Second", "First"}));
    EXPECT_EQ(entries(), expected);
}

// Where /proc is not there (a container, a chroot): the new files are
// made under temporary names instead, and every writer works, leaving
// nothing else.
TEST_F(FileLayer, WithoutProcEveryWriterWorks) {
    if (!can_hide_proc()) GTEST_SKIP() << "no mount namespace";
    const std::vector<std::string> before = entries();
    // the data program makes ABC.DAT and adds a record
    {
        TmuxSession s({.command = without_proc("env LANG=C.UTF-8 ./ABC"), .exit_file = "first.rc"});
        ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
        add_one(s, "Made");
        test::exit_program(s);
        ASSERT_TRUE(ended(s)) << s.screen();
        EXPECT_EQ(slurp("first.rc"), "1\n") << s.screen();   // Esc and y
    }
    EXPECT_EQ(names(), std::vector<std::string>{"Made"});
    // the sort program rewrites it
    test::write_text("ABC.DAT", records({"Jones", "Adams", "Smith"}));
    EXPECT_EQ(run(without_proc("./ABCs < /dev/null > out.txt 2>&1")), 0) << slurp("out.txt");
    EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Jones", "Smith"}));
    // import, with records and over them
    test::write_text("in.csv", "name,age\nImported,7\n");
    EXPECT_EQ(run(without_proc(std::string(T6_BINARY) + " import abc in.csv --replace > out.txt 2>&1")), 0)
        << slurp("out.txt");
    EXPECT_EQ(names(), std::vector<std::string>{"Imported"});
    fs::remove("ABC.DAT");
    EXPECT_EQ(run(without_proc(std::string(T6_BINARY) + " import abc in.csv > out.txt 2>&1")), 0) << slurp("out.txt");
    EXPECT_EQ(names(), std::vector<std::string>{"Imported"});
    std::vector<std::string> expected = before;
    expected.push_back("ABC.DAT");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
}

// Temporary files that killed runs left beside ABC.DAT, in every form
// either language has used, go at the next write of ABC.DAT by the sort
// program and by import alike; those of a run still alive, of another
// name or of another form stay.
TEST_F(FileLayer, EitherLanguagesLeftoversGoAtTheNextWrite) {
    const std::string dead = std::to_string(dead_pid());
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> left = {
        ".ABC.DAT." + dead + "-0123456789abcdef~",  // the scheme of both now
        "ABC.DAT." + dead + "-0123456789abcdef~",   // the rewrites of F3, F6, F7 before
        "ABC.DAT." + dead + "-3~",                  // the typed files' rewrites before
        ".ABC.DAT." + dead + "-2~",                 // the generator's before
        ".abc.dat." + dead + "-77~",                // in another letter case
    };
    const std::vector<std::string> kept = {
        ".ABC.DAT." + alive + "-0123456789abcdef~", "ABC.DAT.x" + dead + "-1~", ".ABC.BAK." + dead + "-1~",
        "ABC.DAT." + dead + "-1",
    };
    test::write_text("in.csv", "name,age\nImported,7\n");
    for (const char* writer : {"the sort program", "import"}) {
        SCOPED_TRACE(writer);
        test::write_text("ABC.DAT", records({"Jones", "Adams"}));
        for (const std::string& name : left) test::write_text(name, "left by a killed run");
        for (const std::string& name : kept) test::write_text(name, "kept");
        const std::string command = std::string(writer) == "import"
                                        ? std::string(T6_BINARY) + " import abc in.csv --replace"
                                        : std::string("./ABCs < /dev/null");
        ASSERT_EQ(run(command + " > out.txt 2>&1"), 0) << slurp("out.txt");
        for (const std::string& name : left) EXPECT_FALSE(fs::exists(name)) << name;
        for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
    }
}

// F7 writes ABC.BAK: what killed backups left under its temporary names,
// in the old form of F3, F6 and F7 and in the one of now, goes with it.
TEST_F(FileLayer, TheBackupRemovesWhatKilledBackupsLeft) {
    const std::string dead = std::to_string(dead_pid());
    const std::vector<std::string> left = {".ABC.BAK." + dead + "-0123456789abcdef~",
                                           "ABC.BAK." + dead + "-fedcba9876543210~"};
    for (const std::string& name : left) test::write_text(name, "left by a killed backup");
    test::write_text("ABC.DAT", records({"Jones", "Adams"}));
    TmuxSession s(team::program(team::root022, "first"));
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
    s.keys("F7");
    EXPECT_TRUE(s.shows("Backup written to ABC.BAK.")) << s.screen();
    EXPECT_TRUE(s.gone("Backup written")) << s.screen();
    test::exit_program(s);
    ASSERT_TRUE(ended(s)) << s.screen();
    EXPECT_EQ(slurp("ABC.BAK"), records({"Jones", "Adams"}));
    for (const std::string& name : left) EXPECT_FALSE(fs::exists(name)) << name;
}

// Links and files that another user planted at the temporary names the
// next runs would have had in the older schemes (".NAME.<pid>-<n>~",
// "NAME.<pid>-<n>~"): the sort program and import work all the same, and
// what was planted and what it points at stay.
TEST_F(FileLayer, PlantedNamesOfTheNextRunsStopNothing) {
    fs::create_directories("elsewhere");
    test::write_text("elsewhere/target", "not to be written");
    std::vector<std::string> planted;
    for (int next = 1; next <= 64; ++next) {
        const std::string pid = std::to_string(getpid() + next);
        for (const std::string& base : {"ABC.DAT", "ABC.TMP", "ABC.LAY"})
            for (int n = 1; n <= 2; ++n) {
                planted.push_back(base + "." + pid + "-" + std::to_string(n) + "~");
                planted.push_back("." + base + "." + pid + "-" + std::to_string(n) + "~");
            }
    }
    for (std::size_t i = 0; i < planted.size(); ++i) fs::create_symlink("elsewhere/target", planted[i]);
    test::write_text("ABC.DAT", records({"Jones", "Adams", "Smith"}));
    EXPECT_EQ(run("./ABCs < /dev/null > out.txt 2>&1"), 0) << slurp("out.txt");
    EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Jones", "Smith"}));
    test::write_text("in.csv", "name,age\nImported,7\n");
    EXPECT_EQ(run(std::string(T6_BINARY) + " import abc in.csv --append > out.txt 2>&1"), 0) << slurp("out.txt");
    EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Jones", "Smith", "Imported"}));
    for (const std::string& name : planted) EXPECT_TRUE(fs::is_symlink(name)) << name;
    EXPECT_EQ(slurp("elsewhere/target"), "not to be written");
}

// The new file of a rewrite under a temporary name (no /proc) has mode 600
// while it is written (its write held back 1.5 s); complete, it gets the
// data file's mode.
TEST_F(FileLayer, ANewFileHasMode600UntilItIsComplete) {
    if (!can_hide_proc()) GTEST_SKIP() << "no mount namespace";
    if (!have("strace")) GTEST_SKIP() << "strace is not installed";
    test::write_text("ABC.DAT", records({"Jones", "Adams"}));
    fs::permissions("ABC.DAT", fs::perms(0664));
    std::thread sort([] {
        run(without_proc("strace -f -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=1500000 "
                         "./ABCs < /dev/null > out.txt 2>&1"));
    });
    std::string temp;
    test::eventually([&] {
        for (const std::string& e : test::dir_entries())
            if (e.rfind(".ABC.DAT.", 0) == 0 && e.back() == '~') temp = e;
        return !temp.empty();
    });
    std::error_code ec;
    const fs::perms written = fs::status(temp, ec).permissions();
    sort.join();
    ASSERT_FALSE(temp.empty()) << "no temporary file seen";
    EXPECT_EQ(written, fs::perms(0600));
    EXPECT_EQ(fs::status("ABC.DAT").permissions(), fs::perms(0664));
    EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Jones"})) << slurp("out.txt");
    EXPECT_FALSE(fs::exists(temp));
}

// The sort program killed again and again while it writes the new data
// file under a temporary name (no /proc to name an unnamed one): after its
// next whole run nothing of the killed runs is left.
TEST_F(FileLayer, KilledSortsLeaveNothingAfterTheNextRun) {
    if (!can_hide_proc()) GTEST_SKIP() << "no mount namespace";
    std::vector<std::string> many;
    for (int i = 0; i < 200000; ++i) many.push_back("Name " + std::to_string(200000 - i));
    test::write_text("ABC.DAT", records(many));
    const std::vector<std::string> before = entries();
    for (int delay_ms : {20, 40, 60, 90, 130, 200}) {
        const pid_t child = fork();
        if (child == 0) {
            // the sort program itself, in a mount namespace of its own
            // where /proc is an empty folder
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
                _exit(126);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execl("./ABCs", "./ABCs", nullptr);
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    ASSERT_EQ(run(without_proc("./ABCs < /dev/null > out.txt 2>&1")), 0) << slurp("out.txt");
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(fs::file_size("ABC.DAT"), many.size() * record_size);
}

// An import into a folder without ABC.DAT that fails (a bad row, too
// little memory) or is killed at any moment leaves no ABC.DAT: where
// there was nothing, nothing is left (or the whole import, once done).
TEST_F(FileLayer, AnImportWhereThereWasNoDataFileLeavesNothingUnlessDone) {
    std::string csv = "name,age\n";
    for (int i = 0; i < 300000; ++i) csv += "someone " + std::to_string(i) + "," + std::to_string(i % 100) + "\n";
    test::write_text("in.csv", csv + "bad,not a number\n");
    const std::vector<std::string> before = entries();
    const std::string import = std::string(T6_BINARY) + " import abc in.csv";
    EXPECT_EQ(run(import + " > out.txt 2>&1"), 1);
    EXPECT_NE(slurp("out.txt").find("nothing was imported"), std::string::npos) << slurp("out.txt");
    EXPECT_EQ(entries(), before);
    EXPECT_NE(run("ulimit -v 60000; " + import + " > out.txt 2>&1"), 0);
    EXPECT_EQ(entries(), before);
    test::write_text("in.csv", csv);
    for (int delay_ms : {5, 10, 20, 40, 60, 80, 120, 160, 250, 400}) {
        SCOPED_TRACE("killed after " + std::to_string(delay_ms) + " ms");
        fs::remove("ABC.DAT");
        const pid_t child = fork();
        if (child == 0) {
            execl(T6_BINARY, T6_BINARY, "import", "abc", "in.csv", nullptr);
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // killed before the new file had the name: no ABC.DAT; after: all of it
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) EXPECT_TRUE(fs::exists("ABC.DAT"));
        if (fs::exists("ABC.DAT")) EXPECT_EQ(fs::file_size("ABC.DAT"), 300000 * record_size);
    }
    // what the killed runs left under temporary names goes with the next
    ASSERT_EQ(run(import + " --replace > out.txt 2>&1"), 0) << slurp("out.txt");
    std::vector<std::string> expected = before;
    expected.push_back("ABC.DAT");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
}

// Each fstat of the sort program failed in turn (strace injects the
// error): it never takes its data file for an empty one; it fails, says
// so, and ABC.DAT stays as it was, or it is sorted.
TEST_F(FileLayer, AFailedFstatIsSaidNeverTakenForAnEmptyFile) {
    if (!have("strace")) GTEST_SKIP() << "strace is not installed";
    const std::string old_data = records({"Jones", "Adams"});
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("fstat call " + std::to_string(n));
        test::write_text("ABC.DAT", old_data);
        const int code = run("strace -f -o /dev/null -e trace=fstat,newfstatat -e inject=fstat,newfstatat:error=EIO:when=" +
                             std::to_string(n) + " ./ABCs < /dev/null > out.txt 2>&1");
        const std::string said = slurp("out.txt");
        EXPECT_EQ(said.find("holds no records"), std::string::npos) << said;
        if (code == 0)
            EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Jones"})) << said;
        else
            EXPECT_EQ(slurp("ABC.DAT"), old_data) << said;
    }
}

}  // namespace
}  // namespace t6
