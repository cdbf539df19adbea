// A compiled generated program in a folder that another user can write
// (mode 777, as a team folder may be): what that user placed there
// beforehand (a settings file, files and links at the names the program
// writes through) makes it run no command and changes nothing of the
// user's. The other user is nobody (setpriv); root runs the program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support_fixtures.h"
#include "tests/support_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::TmuxSession;
using test::write_text;

struct SharedFolder : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        if (!test::have_tmux()) GTEST_SKIP() << "no tmux";
        if (!test::can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
        Design d = test::typical_design();
        test::write_design_programs(d);
        ASSERT_EQ(test::compile("ABC"), 0) << test::slurp("compile.log");
        fs::permissions(dir.dir, fs::perms(0777));
    }
    // A shell command run by the other user in the folder.
    static void as_other_user(const std::string& command) {
        ASSERT_EQ(std::system((std::string(test::as_nobody) + " sh -c " + test::shell_quoted(command)).c_str()), 0)
            << command;
    }
};

// ABC.DAT of the typical design: Smith 42 and a blank record, root's, mode 640.
void write_data_file() {
    write_text("ABC.DAT", test::typical_record("Smith", 42) + test::typical_record(" ", 42));
    fs::permissions("ABC.DAT", fs::perms(0640));
}

struct Entry {
    bool there = false;
    mode_t mode = 0;
    uid_t owner = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::string link;  // where a link points
};

Entry entry(const std::string& name) {
    Entry e;
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return e;
    e = {true, st.st_mode, st.st_uid, st.st_ino, st.st_size, ""};
    if (S_ISLNK(st.st_mode)) e.link = fs::read_symlink(name).string();
    return e;
}

bool same(const Entry& a, const Entry& b) {
    return a.there == b.there && a.mode == b.mode && a.owner == b.owner && a.inode == b.inode && a.size == b.size &&
           a.link == b.link;
}

// F2's text.
void type_printer(const TmuxSession& s, const std::string& target) {
    s.keys("F2");
    ASSERT_TRUE(s.shows("Printer output:")) << s.screen();
    s.keys("C-y");
    s.type(target);
    s.keys("Enter Enter Enter");
    ASSERT_TRUE(s.gone("Printer output:")) << s.screen();
}

// The printer of a settings file that another user owns or can write is not
// used: its command does not run and the print goes to ABC.PRN, said once.
// After F2 the settings file is the user's and only the user's to write.
TEST_F(SharedFolder, APrinterSetInAFileOthersCanChangeIsNotUsed) {
    struct Case {
        bool others_file;  // written by the other user, else by root with `mode`
        fs::perms mode;
        std::string why;
    };
    const std::vector<Case> cases = {
        {true, fs::perms(0644), "another user owns it"},
        {false, fs::perms(0666), "other users can write it"},
        {false, fs::perms(0620), "other users can write it"},
    };
    write_data_file();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove("ABC.CNF");
        fs::remove("ABC.PRN");
        const std::string settings = "PRINTER=|touch ran.txt\nB=2\n";
        if (c.others_file) {
            ASSERT_NO_FATAL_FAILURE(as_other_user("printf '" + std::string("PRINTER=|touch ran.txt\\nB=2\\n") +
                                                  "' > ABC.CNF"));
        } else {
            write_text("ABC.CNF", settings);
        }
        fs::permissions("ABC.CNF", c.mode);
        TmuxSession s(test::program_run("ABC"));
        ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
        s.keys("F8");
        ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
        s.type("P");
        ASSERT_TRUE(s.says(" The printer set in ABC.CNF is not used: " + c.why +
                           ". Printed to ABC.PRN instead; F2 sets a printer. Press any key."))
            << s.screen();
        s.type("x");
        ASSERT_TRUE(s.gone("Press any key.")) << s.screen();
        EXPECT_NE(test::slurp("ABC.PRN").find("Smith"), std::string::npos);
        s.type("P");  // said once
        EXPECT_TRUE(test::eventually([] { return test::count_of(test::slurp("ABC.PRN"), "Smith") == 2; }));
        EXPECT_EQ(s.screen().find("not used"), std::string::npos) << s.screen();
        ASSERT_TRUE(test::quit_browser(s)) << s.screen();
        EXPECT_FALSE(fs::exists("ran.txt"));

        // F2 writes a settings file that passes: root's, written by none else.
        ASSERT_NO_FATAL_FAILURE(type_printer(s, "|touch ran.txt"));
        const Entry cnf = entry("ABC.CNF");
        EXPECT_EQ(cnf.owner, 0u);
        EXPECT_EQ(cnf.mode & 022, 0u) << std::oct << cnf.mode;
        EXPECT_NE(test::slurp("ABC.CNF").find("B=2\n"), std::string::npos) << test::slurp("ABC.CNF");
        s.keys("F8");
        ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
        s.type("P");
        EXPECT_TRUE(test::eventually([] { return fs::exists("ran.txt"); }));
        // On a busy machine the command can start late enough for the wait
        // to be shown; the Esc that leaves the browser must not meet it.
        ASSERT_TRUE(s.gone("Waiting for the print command")) << s.screen();
        ASSERT_TRUE(test::quit_browser(s)) << s.screen();
        test::exit_program(s);
        EXPECT_EQ(s.exit_code(), 1);
        fs::remove("ran.txt");
    }
}

// What the other user placed at the names that F6, F7, F3 and the printer
// write through: none of it is followed or written, nothing of root's
// changes, and the files rewritten keep root's modes.
TEST_F(SharedFolder, PlantedNamesAndLinksChangeNothingOfTheUsers) {
    test::ScratchDir secret_dir(test::ScratchDir::stay);
    const std::string secret = (secret_dir.dir / "secret").string();
    struct Case {
        std::string planted;       // the other user's shell command, with SECRET for root's file
        std::vector<std::string> names;  // what it placed
        std::string settings;      // root's ABC.CNF
        std::string said;          // when P prints, "" for nothing
    };
    const std::vector<Case> cases = {
        {"for n in ABC.SH$ ABC.BK$ ABC.CN$; do : > $n; chmod 666 $n; done", {"ABC.SH$", "ABC.BK$", "ABC.CN$"}, "", ""},
        {"for n in ABC.SH$ ABC.BK$ ABC.CN$; do ln -s SECRET $n; done", {"ABC.SH$", "ABC.BK$", "ABC.CN$"}, "", ""},
        {"for n in ABC.BAK ABC.CNF ABC.PRN; do ln -s SECRET $n; done", {"ABC.PRN"}, "",
         " The settings in ABC.CNF are not used: it is a link that is not yours. Not printed to ABC.PRN: it is a "
         "link that is not yours; printed to ABC-root.PRN instead. Press any key."},
        {"ln -s SECRET out.txt", {"out.txt"}, "PRINTER=out.txt\n",
         " Cannot print to out.txt: it is a link that is not yours; printed to ABC.PRN instead. Press any key."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        for (const auto& name : test::dir_entries())
            if ((name.rfind("ABC.", 0) == 0 && name != "ABC.pas" && name != "ABCs.pas") || name == "out.txt")
                fs::remove(name);
        write_data_file();
        write_text(secret, "root's secret\n");
        fs::permissions(secret, fs::perms(0600));
        fs::permissions(secret_dir.dir, fs::perms(0755));
        std::string command = c.planted;
        for (auto p = command.find("SECRET"); p != std::string::npos; p = command.find("SECRET"))
            command.replace(p, 6, secret);
        ASSERT_NO_FATAL_FAILURE(as_other_user(command));
        if (!c.settings.empty()) write_text("ABC.CNF", c.settings);
        std::map<std::string, Entry> before;
        for (const auto& name : c.names) before[name] = entry(name);

        TmuxSession s(test::program_run("ABC"));
        ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
        s.keys("F6");
        ASSERT_TRUE(s.shows("1 blank records removed, 1 kept.")) << s.screen();
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        s.keys("F7");
        ASSERT_TRUE(s.shows("Backup written to ABC.BAK.")) << s.screen();
        ASSERT_TRUE(s.gone("Backup written")) << s.screen();
        s.keys("F3");
        ASSERT_TRUE(s.shows("Up/Down picks a colour")) << s.screen();
        s.keys("Enter");
        ASSERT_TRUE(s.gone("Up/Down picks a colour")) << s.screen();
        s.keys("F8");
        ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
        s.type("P");
        const std::string printed_to = c.said.find("ABC-root.PRN") != std::string::npos ? "ABC-root.PRN" : "ABC.PRN";
        if (!c.said.empty()) {
            EXPECT_TRUE(s.says(c.said)) << s.screen();
            s.type("x");
            ASSERT_TRUE(s.gone("Press any key.")) << s.screen();
        }
        EXPECT_TRUE(test::eventually([&] { return test::slurp(printed_to).find("Smith") != std::string::npos; }));
        ASSERT_TRUE(test::quit_browser(s)) << s.screen();
        test::exit_program(s);
        EXPECT_EQ(s.exit_code(), 1);

        EXPECT_EQ(test::slurp(secret), "root's secret\n");
        for (const auto& name : c.names) EXPECT_TRUE(same(entry(name), before[name])) << name;
        for (const char* name : {"ABC.DAT", "ABC.BAK"}) {
            const Entry e = entry(name);
            EXPECT_TRUE(S_ISREG(e.mode)) << name;
            EXPECT_EQ(e.owner, 0u) << name;
            EXPECT_EQ(e.mode & 07777, 0640u) << name << " " << std::oct << e.mode;
        }
        const Entry cnf = entry("ABC.CNF");
        EXPECT_TRUE(S_ISREG(cnf.mode));
        EXPECT_EQ(cnf.owner, 0u);
        EXPECT_EQ(cnf.mode & 022, 0u) << std::oct << cnf.mode;
        EXPECT_EQ(test::slurp("ABC.BAK"), test::slurp("ABC.DAT"));
        for (const auto& name : test::dir_entries()) EXPECT_EQ(name.find('~'), std::string::npos) << name;
    }
}

// A FIFO at the settings file or a print file holds nothing up: the program
// starts at once, prints where its message says and ends. Another user's
// FIFO is neither read nor printed to, even while a program reads it; the
// user's own FIFO is printed to while something reads it.
TEST_F(SharedFolder, AFifoAtTheSettingsOrPrintFileHoldsNothingUp) {
    struct Case {
        bool others;           // made by the other user, else by root
        std::string fifo;      // made with mkfifo
        std::string settings;  // root's ABC.CNF, "" for none
        bool read;             // the test reads the FIFO while the program prints
        std::string said;      // when P prints, "" for nothing
        bool to_prn;           // the print is in ABC.PRN
        bool to_fifo;          // the print came through the FIFO
    };
    const std::vector<Case> cases = {
        {true, "ABC.CNF", "", false, " The settings in ABC.CNF are not used: it is a FIFO that is not yours. Press",
         true, false},
        {true, "ABC.PRN", "", false,
         " Not printed to ABC.PRN: it is a FIFO that is not yours; printed to ABC-root.PRN instead. Press", true, false},
        {true, "ABC.PRN", "", true,
         " Not printed to ABC.PRN: it is a FIFO that is not yours; printed to ABC-root.PRN instead. Press", true, false},
        {true, "out.fifo", "PRINTER=out.fifo\n", true,
         " Cannot print to out.fifo: it is a FIFO that is not yours; printed to ABC.PRN instead. Press", true, false},
        {false, "out.fifo", "PRINTER=out.fifo\n", true, "", false, true},
        {false, "out.fifo", "PRINTER=out.fifo\n", false, " Cannot print to out.fifo: no device or program takes it. Press",
         false, false},
    };
    write_data_file();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo + (c.others ? " of the other user" : " of root's") + (c.read ? ", read" : ""));
        for (const char* name : {"ABC.CNF", "ABC.PRN", "ABC-root.PRN", "out.fifo"}) fs::remove(name);
        if (c.others) {
            ASSERT_NO_FATAL_FAILURE(as_other_user("mkfifo -m 666 " + c.fifo));
        } else {
            ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
        }
        if (!c.settings.empty()) {
            write_text("ABC.CNF", c.settings);
            fs::permissions("ABC.CNF", fs::perms(0600));
        }
        const int reader = c.read ? ::open(c.fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        if (c.read) {
            ASSERT_GE(reader, 0);
        }
        std::string came;
        const auto take = [&] {
            char buf[4096];
            for (ssize_t n; reader >= 0 && (n = ::read(reader, buf, sizeof buf)) > 0;) came.append(buf, n);
            return came.find("Smith") != std::string::npos;
        };

        TmuxSession s(test::program_run("ABC"));
        ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
        s.keys("F8");
        ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
        s.type("P");
        if (!c.said.empty()) {
            EXPECT_TRUE(s.says(c.said)) << s.screen();
            s.type("x");
            ASSERT_TRUE(s.gone("Press any key.")) << s.screen();
        }
        if (c.to_fifo) {
            EXPECT_TRUE(test::eventually(take)) << came;
        }
        ASSERT_TRUE(test::quit_browser(s)) << s.screen();
        test::exit_program(s);
        EXPECT_EQ(s.exit_code(), 1);
        if (!c.to_fifo) {
            EXPECT_FALSE(take()) << came;
        }
        if (reader >= 0) ::close(reader);
        struct stat st {};
        EXPECT_TRUE(::lstat(c.fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
        // not the FIFO: it would wait; the user's own print file instead
        const std::string prn = test::slurp(c.fifo == "ABC.PRN" ? "ABC-root.PRN" : "ABC.PRN");
        EXPECT_EQ(prn.find("Smith") != std::string::npos, c.to_prn) << prn;
    }
}

// A character device is printed to whoever owns it: only the system makes
// them, so no other user can have placed one (a printer's /dev/lp0 is
// root's; /dev/zero stands in for one).
TEST_F(SharedFolder, TheSystemsCharacterDeviceIsAPrinter) {
    write_data_file();
    fs::permissions("ABC.DAT", fs::perms(0666));
    ASSERT_NO_FATAL_FAILURE(as_other_user("printf 'PRINTER=/dev/zero\\n' > ABC.CNF && chmod 600 ABC.CNF"));
    test::TmuxRun run = test::program_run("ABC");
    run.command = std::string(test::as_nobody) + " env " + run.command;
    TmuxSession s(run);
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
    s.keys("F8");
    ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
    s.type("P");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(s.screen().find("Cannot print"), std::string::npos) << s.screen();
    EXPECT_EQ(s.screen().find("not used"), std::string::npos) << s.screen();
    ASSERT_TRUE(test::quit_browser(s)) << s.screen();
    test::exit_program(s);
    EXPECT_EQ(s.exit_code(), 1);
    EXPECT_FALSE(fs::exists("ABC.PRN"));
}

}  // namespace
}  // namespace t6
