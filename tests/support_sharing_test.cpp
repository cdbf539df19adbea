// Programs side by side on one data file, as a team in a shared folder works
// (the typical design, its compiled programs in tmux): data-entry programs
// share the file, and every add of each is kept; a change over another
// program's change is refused; what rewrites the file (the sort program, F6,
// import) is refused while another program is in and works once alone; no
// lock is given up for want of a descriptor or followed through a planted
// link; a killed program leaves no hold. As one user and, run as root, as two
// (root and nobody) under the umasks 022 and 077.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/command_output.h"
#include "tests/support_team.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using namespace team;
using test::slurp;
using test::TmuxSession;

const std::string in_use = "ABC.DAT is in use by another program.";

struct SharingTest : TeamFolder {};

// A program that holds ABC.DAT alone (as the sort or conversion program
// does while it works) until a line comes on its input.
struct Holder {
    std::FILE* pipe = nullptr;
    explicit Holder(const Who& w) {
        std::remove("held.txt");  // what an earlier holder said is no sign of this one
        pipe = popen((as(w) + "./hold > held.txt").c_str(), "w");
        test::eventually([] { return slurp("held.txt").find("held") != std::string::npos; });
    }
    bool holds() const { return slurp("held.txt").find("held") != std::string::npos; }
    ~Holder() {
        if (!pipe) return;
        std::fputs("\n", pipe);
        pclose(pipe);
    }
};
void write_holder() {
    test::write_text("hold.pas", "program hold;\nuses Crt;\nvar f: file of Byte;\nbegin\n  Assign(f, 'ABC.DAT');\n"
                                 "  Reset(f);\n  Writeln('held');\n  Flush(Output);\n  Readln;\n  Close(f);\nend.\n");
}

// What refuses to work beside another program, and what it says.
enum class Second { sort, import, entry };
struct Refused {
    int code = 0;
    std::string said;
};
Refused try_second(Second kind, const Who& w) {
    if (kind == Second::entry) {
        TmuxSession s(program(w, "second"));
        if (!ended(s)) return {0, s.screen()};
        return {std::atoi(slurp("second.rc").c_str()), s.screen()};
    }
    const std::string command = kind == Second::sort ? "./ABCs </dev/null" : std::string(T6_BINARY) + " import abc in.csv --append";
    const int code = run(as(w) + command + " >second.out 2>second.err");
    return {code, slurp("second.err")};
}

struct OrderCase {
    const char* what;
    bool entry_first;  // a data-entry program first, else a program that holds the file alone
    Who first;
    Second second;
    Who then;
};

// The second program is refused, whoever runs either and whatever their
// umasks, and the file is as it was; alone it works.
TEST_F(SharingTest, RewriterAndDataEntryProgramNeverWorkAtOnce) {
    write_holder();
    ASSERT_EQ(test::compile("hold"), 0) << slurp("compile.log");
    const std::vector<OrderCase> cases = {
        {"sort under the program", true, root022, Second::sort, root022},
        {"sort of nobody under root's program", true, root022, Second::sort, nobody077},
        {"sort of root under nobody's program", true, nobody077, Second::sort, root022},
        {"import of nobody under root's program", true, root077, Second::import, nobody022},
        {"import of root under nobody's program", true, nobody022, Second::import, root077},
        {"program of root while nobody's rewriter works", false, nobody077, Second::entry, root022},
        {"program of nobody while root's rewriter works", false, root022, Second::entry, nobody077},
        {"import of nobody while root's rewriter works", false, root077, Second::import, nobody022},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.first.nobody || c.then.nobody) && !test::can_run_as_nobody()) continue;
        data_file({"Jones", "Adams"});
        const std::string before = slurp("ABC.DAT");
        for (const char* left : {"held.txt", "first.rc", "second.rc"}) fs::remove(left);
        {
            std::unique_ptr<TmuxSession> entry;
            std::unique_ptr<Holder> holder;
            if (c.entry_first) {
                entry = std::make_unique<TmuxSession>(program(c.first, "first"));
                ASSERT_TRUE(entry->shows("Records: 2")) << entry->screen();
            } else {
                holder = std::make_unique<Holder>(c.first);
                ASSERT_TRUE(holder->holds());
            }
            const Refused r = try_second(c.second, c.then);
            EXPECT_EQ(r.code, c.second == Second::import ? 1 : 2) << r.said;
            EXPECT_NE(r.said.find(c.second == Second::import ? "ABC.DAT is in use by another program: end that program first"
                                                            : in_use),
                      std::string::npos)
                << r.said;
            EXPECT_EQ(slurp("ABC.DAT"), before);
            if (entry) {
                test::exit_program(*entry);
                ASSERT_TRUE(ended(*entry)) << entry->screen();
            }
        }
        // alone, it works
        if (c.second == Second::entry) continue;
        EXPECT_EQ(try_second(c.second, c.then).code, 0) << slurp("second.err");
        EXPECT_NE(slurp("ABC.DAT"), before);
    }
}

// Data-entry programs of several people add at once: every record is kept,
// once, in the order written.
struct AddCase {
    const char* what;
    std::vector<Who> people;
};

TEST_F(SharingTest, AddsOfProgramsSideBySideAreAllKept) {
    const std::vector<AddCase> cases = {
        {"two of one user", {root022, root077}},
        {"three of two users", {root022, nobody077, root022}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool nobody = false;
        for (const Who& w : c.people) nobody = nobody || w.nobody;
        if (nobody && !test::can_run_as_nobody()) continue;
        data_file({"First"});
        std::vector<std::unique_ptr<TmuxSession>> in;
        for (std::size_t p = 0; p < c.people.size(); ++p) {
            in.push_back(std::make_unique<TmuxSession>(program(c.people[p], "p" + std::to_string(p))));
            ASSERT_TRUE(in.back()->shows("Records: 1")) << in.back()->screen();
        }
        for (auto& s : in) start_adding(*s);
        std::vector<std::string> expected = {"First"};
        for (int round = 0; round < 2; ++round)
            for (std::size_t p = 0; p < in.size(); ++p) {
                const std::string name = std::string(1, static_cast<char>('A' + p)) + std::to_string(round);
                add_one(*in[p], name, round == 0);
                expected.push_back(name);
            }
        EXPECT_EQ(names(), expected);
        // each sees the others' records in its count
        const std::string count = "Records: " + std::to_string(expected.size());
        for (auto& s : in) EXPECT_TRUE(s->shows(count)) << s->screen();
        for (auto& s : in) test::exit_program(*s);
    }
}

// The same record changed in two programs: the second change is refused,
// said with the record's number, and the record shown as it now stands;
// a change of another record goes through.
TEST_F(SharingTest, ChangeOverAnotherProgramsChangeIsRefused) {
    const Who other = test::can_run_as_nobody() ? nobody022 : root022;
    data_file({"Jones", "Adams"});
    TmuxSession a(program(root022, "a")), b(program(other, "b"));
    for (TmuxSession* s : {&a, &b}) {
        ASSERT_TRUE(s->shows("Records: 2")) << s->screen();
        s->keys("F8");
        s->keys("+");
        ASSERT_TRUE(s->shows("Adams")) << s->screen();
    }
    auto change = [](const TmuxSession& s, const std::string& name) {
        s.type("C");
        ASSERT_TRUE(s.shows("Change? (Y/N)")) << s.screen();
        s.type("y");
        ASSERT_TRUE(s.gone("Change? (Y/N)")) << s.screen();
        s.keys("C-y");
        s.type(name);
        s.keys("Enter");
        s.keys("Enter");
    };
    change(a, "Baker");
    ASSERT_TRUE(test::eventually([&] { return names() == std::vector<std::string>{"Jones", "Baker"}; }))
        << a.screen();
    change(b, "Clark");
    ASSERT_TRUE(b.shows("Record 2 of ABC.DAT was changed by another program")) << b.screen();
    EXPECT_EQ(names(), (std::vector<std::string>{"Jones", "Baker"}));
    // behind the message: the record's number and its values as they now stand
    {
        std::istringstream screen(b.screen());
        std::string line;
        for (int row = 0; row < 3; ++row) std::getline(screen, line);
        EXPECT_TRUE(std::regex_search(line, std::regex("Record +2\\b"))) << b.screen();
        EXPECT_NE(b.screen().find("Baker"), std::string::npos) << b.screen();
        EXPECT_EQ(b.screen().find("Clark"), std::string::npos) << b.screen();
    }
    b.keys("Enter");
    EXPECT_TRUE(b.shows("Baker")) << b.screen();
    EXPECT_TRUE(b.gone("Clark")) << b.screen();
    // another record: no one changed it since it was read
    b.keys("-");
    ASSERT_TRUE(b.shows("Jones")) << b.screen();
    change(b, "Young");
    EXPECT_TRUE(test::eventually([&] { return names() == std::vector<std::string>{"Young", "Baker"}; }))
        << b.screen();
    // and a change after the other's, once seen, goes through
    b.keys("+");
    ASSERT_TRUE(b.shows("Baker")) << b.screen();
    change(b, "Clark");
    EXPECT_TRUE(test::eventually([&] { return names() == std::vector<std::string>{"Young", "Clark"}; }))
        << b.screen();
}

// F6 and the sort (F5) rewrite the file: refused while another program is
// in, done once alone; an import likewise.
TEST_F(SharingTest, RewritesWaitUntilTheProgramIsAlone) {
    const Who other = test::can_run_as_nobody() ? nobody077 : root022;
    data_file({"Jones", " ", "Adams"});
    const std::string before = slurp("ABC.DAT");
    TmuxSession a(program(root022, "a"));
    ASSERT_TRUE(at_menu(a)) << a.screen();
    {
        TmuxSession b(program(other, "b"));
        ASSERT_TRUE(b.shows("Records: 3")) << b.screen();
        a.keys("F6");
        EXPECT_TRUE(a.shows(in_use)) << a.screen();
        EXPECT_TRUE(a.shows("Nothing was removed.")) << a.screen();
        ASSERT_TRUE(a.gone("Nothing was removed.")) << a.screen();
        a.keys("F5");
        ASSERT_TRUE(a.shows("Sort? (Y/N)")) << a.screen();
        a.type("y");
        EXPECT_TRUE(a.says(" ABC.DAT is in use by another program; the sort was not started.")) << a.screen();
        a.keys("Enter");
        ASSERT_TRUE(a.gone("Press any key.")) << a.screen();
        EXPECT_EQ(try_second(Second::import, root022).code, 1);
        EXPECT_EQ(slurp("ABC.DAT"), before);
        // the one refused still shares the file
        start_adding(b);
        add_one(b, "Zeta", false);
        test::exit_program(b);
        ASSERT_TRUE(ended(b));
    }
    a.keys("F6");
    EXPECT_TRUE(a.shows("1 blank records removed, 3 kept.")) << a.screen();
    EXPECT_EQ(names(), (std::vector<std::string>{"Jones", "Adams", "Zeta"}));
    ASSERT_TRUE(a.gone("blank records removed")) << a.screen();
    // held shared again: another program comes in beside it
    {
        TmuxSession c(program(other, "c"));
        EXPECT_TRUE(c.shows("Records: 3")) << c.screen();
        test::exit_program(c);
    }
    a.keys("F5");
    ASSERT_TRUE(a.shows("Sort? (Y/N)")) << a.screen();
    a.type("y");
    EXPECT_TRUE(test::eventually([&] { return names() == std::vector<std::string>{"Adams", "Jones", "Zeta"}; }));
    ASSERT_TRUE(a.shows("Records: 3")) << a.screen();
    test::exit_program(a);
    ASSERT_TRUE(ended(a));
    EXPECT_EQ(try_second(Second::import, root022).code, 0) << slurp("second.err");
    EXPECT_EQ(names().size(), 4u);
}

// Export and check only read: they run beside a data-entry program, not
// under a program that rewrites the file.
TEST_F(SharingTest, ReadersBesideProgramsNotUnderARewrite) {
    write_holder();
    ASSERT_EQ(test::compile("hold"), 0) << slurp("compile.log");
    data_file({"Jones"});
    struct Reader {
        const char* command;
        const char* shows;
    };
    for (const Reader& r : {Reader{" export abc", "Jones"}, Reader{" check abc", "Records: 1"}}) {
        SCOPED_TRACE(r.command);
        const std::string command = std::string(T6_BINARY) + r.command + " >out.txt 2>err.txt";
        {
            TmuxSession a(program(root022, "a"));
            ASSERT_TRUE(a.shows("Records: 1")) << a.screen();
            EXPECT_EQ(run(command), 0) << slurp("err.txt");
            EXPECT_NE(slurp("out.txt").find(r.shows), std::string::npos) << slurp("out.txt");
            test::exit_program(a);
            ASSERT_TRUE(ended(a));
        }
        Holder rewriter(root022);
        ASSERT_TRUE(rewriter.holds());
        EXPECT_EQ(run(command), 1);
        EXPECT_NE(slurp("err.txt").find("ABC.DAT is in use by another program: end that program first"),
                  std::string::npos)
            << slurp("err.txt");
    }
}

// An add of another program half written: the add's own lock taken (as the
// support library takes it) and the first bytes of a record at the end;
// the rest, and the lock let go, at finish().
struct AddUnderWay {
    int fd = -1;
    std::string rec;
    off_t at = 0;
    AddUnderWay(const std::string& name, std::size_t record_size) : rec(record_size, '\0') {
        rec[0] = static_cast<char>(name.size());
        name.copy(&rec[1], name.size());
        fd = ::open("ABC.DAT", O_RDWR | O_CLOEXEC);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = (off_t{1} << 62) + 1;
        l.l_len = 1;
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &l), 0);
        at = ::lseek(fd, 0, SEEK_END);
        EXPECT_EQ(::pwrite(fd, rec.data(), rec.size() / 2, at), static_cast<ssize_t>(rec.size() / 2));
    }
    void finish() {
        if (fd < 0) return;
        const std::size_t half = rec.size() / 2;
        EXPECT_EQ(::pwrite(fd, rec.data() + half, rec.size() - half, at + static_cast<off_t>(half)),
                  static_cast<ssize_t>(rec.size() - half));
        ::close(fd);
        fd = -1;
    }
    ~AddUnderWay() { finish(); }
};

// Export, check and F7's backup read beside programs that add: an add
// being written is waited for, never read as a part of a record.
TEST_F(SharingTest, ReadersSeeWholeRecordsWhileAnotherAdds) {
    struct ReaderCase {
        const char* what;
        const char* command;  // "" for F7 in a data-entry program
        const char* shows;
    };
    for (const ReaderCase& c : std::vector<ReaderCase>{{"export", " export abc", "Jones,0\r\nHalf,0\r\n"},
                                                       {"check", " check abc", "Records: 2\n"},
                                                       {"backup", "", ""}}) {
        SCOPED_TRACE(c.what);
        data_file({"Jones"});
        fs::remove("ABC.BAK");
        std::unique_ptr<TmuxSession> entry;
        if (!*c.command) {
            entry = std::make_unique<TmuxSession>(program(root022, "a"));
            ASSERT_TRUE(entry->shows("Records: 1")) << entry->screen();
        }
        std::future<int> reader;
        {
            AddUnderWay add("Half", record_size);
            if (entry) entry->keys("F7");
            else
                reader = std::async(std::launch::async, [&] {
                    return run(std::string(T6_BINARY) + c.command + " >out.txt 2>err.txt");
                });
            // waited for, and said where a user waits
            if (entry)
                EXPECT_TRUE(entry->says("Waiting for another program that holds ABC.DAT... Esc stops waiting."))
                    << entry->screen();
            else
                EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
        }
        if (entry) {
            EXPECT_TRUE(entry->shows("Backup written to ABC.BAK.")) << entry->screen();
            EXPECT_EQ(slurp("ABC.BAK"), slurp("ABC.DAT"));
            EXPECT_EQ(fs::file_size("ABC.BAK"), 2 * record_size);
            ASSERT_TRUE(entry->gone("Backup written")) << entry->screen();  // Esc would only close it
            test::exit_program(*entry);
            ASSERT_TRUE(ended(*entry));
        } else {
            EXPECT_EQ(reader.get(), 0) << slurp("err.txt");
            EXPECT_NE(slurp("out.txt").find(c.shows), std::string::npos) << slurp("out.txt");
        }
    }
}

// F6's new file is held, alone, before it takes the data file's name: no
// rewrite of another program comes in between; shared again afterwards.
TEST_F(SharingTest, NewFileOfARewriteIsHeldBeforeItHasTheName) {
    test::write_text("f6.pas",
                     "program f6;\nuses Crt, Windows;\nvar d: file of Byte; t: TTemp; b: Byte;\nbegin\n"
                     "  Assign(d, 'ABC.DAT');\n  Reset(d);\n  if HoldAlone(d) <> '' then Halt(3);\n"
                     "  if not temp_open('ABC.DAT', t) then Halt(4);\n"
                     "  while not Eof(d) do begin Read(d, b); temp_write(t, b, 1) end;\n"
                     "  if not temp_commit(t, 438, 'ABC.DAT') then Halt(5);\n"
                     "  Writeln('renamed'); Flush(Output); Readln;\n"
                     "  Reset(d);\n  ShareHold(d);\n  Writeln('shared'); Flush(Output); Readln;\n  Close(d);\nend.\n");
    ASSERT_EQ(test::compile("f6"), 0) << slurp("compile.log");
    for (const Who& w : {root022, nobody022}) {
        SCOPED_TRACE(w.nobody ? "as nobody" : "as root");
        if (w.nobody && !test::can_run_as_nobody()) continue;
        data_file({"Jones", "Adams"});
        const std::string before = slurp("ABC.DAT");
        fs::remove("f6.txt");
        std::FILE* f6 = popen("./f6 > f6.txt", "w");
        ASSERT_TRUE(test::eventually([] { return slurp("f6.txt").find("renamed") != std::string::npos; }));
        EXPECT_EQ(try_second(Second::sort, w).code, 2) << slurp("second.err");
        EXPECT_EQ(run(as(w) + T6_BINARY + " export abc >out.txt 2>err.txt"), 1) << slurp("err.txt");
        EXPECT_EQ(slurp("ABC.DAT"), before);
        std::fputs("\n", f6);
        std::fflush(f6);
        ASSERT_TRUE(test::eventually([] { return slurp("f6.txt").find("shared") != std::string::npos; }));
        EXPECT_EQ(run(as(w) + T6_BINARY + " export abc >out.txt 2>err.txt"), 0) << slurp("err.txt");
        EXPECT_EQ(try_second(Second::sort, w).code, 2) << slurp("second.err");
        std::fputs("\n", f6);
        EXPECT_EQ(pclose(f6), 0);
        EXPECT_EQ(try_second(Second::sort, w).code, 0) << slurp("second.err");
        EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Jones"}));
    }
}

// Another user's data file that this user may not write: one line says
// whose it is, its mode and what to do, on the terminal of a pane that
// belongs to another user too; so does a runtime error there.
TEST_F(SharingTest, AnotherUsersFileIsSaidInALine) {
    if (!test::can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    struct OwnerCase {
        const char* what;
        fs::perms mode;  // of root's ABC.DAT; none: a folder at its name
        const char* code;
        const char* said;
    };
    const fs::perms r = fs::perms::owner_read, w = fs::perms::owner_write;
    for (const OwnerCase& c : std::vector<OwnerCase>{
             {"mode 644", r | w | fs::perms::group_read | fs::perms::others_read, "2\n",
              "ABC: ABC.DAT cannot be written by you (it belongs to root, mode 644)"},
             {"mode 600", r | w, "2\n", "ABC: ABC.DAT cannot be read or written by you (it belongs to root, mode 600)"},
             {"a folder", fs::perms::none, "2\n", "ABC: ABC.DAT is a folder, not a file of records; it was not used."},
         }) {
        SCOPED_TRACE(c.what);
        fs::remove_all("ABC.DAT");
        fs::remove("n.rc");
        if (c.mode == fs::perms::none) {
            fs::create_directory("ABC.DAT");
        } else {
            data_file({"Jones"});
            fs::permissions("ABC.DAT", c.mode);
        }
        TmuxSession s(program(nobody022, "n"));
        ASSERT_TRUE(ended(s)) << s.screen();
        EXPECT_EQ(slurp("n.rc"), c.code);
        EXPECT_TRUE(s.shows(c.said)) << s.screen();
    }
    fs::remove_all("ABC.DAT");
}

// A program killed while another adds leaves no hold and no part of a
// record; the menu's count follows the other's adds.
TEST_F(SharingTest, KilledProgramLeavesNoHold) {
    const Who other = test::can_run_as_nobody() ? nobody022 : root022;
    data_file({"Jones"});
    TmuxSession a(program(root022, "a")), b(program(other, "b"));
    ASSERT_TRUE(a.shows("Records: 1")) << a.screen();
    ASSERT_TRUE(b.shows("Records: 1")) << b.screen();
    start_adding(a);
    start_adding(b);
    add_one(a, "Adams", true);
    const pid_t pid = program_pid(a);
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    ASSERT_TRUE(ended(a));
    add_one(b, "Baker", false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Jones", "Adams", "Baker"}));
    EXPECT_EQ(fs::file_size("ABC.DAT"), 3 * record_size);
    ASSERT_TRUE(b.shows("Records: 3")) << b.screen();
    // alone now: F6 rewrites
    b.keys("F6");
    EXPECT_TRUE(b.shows("0 blank records removed, 3 kept.")) << b.screen();
    ASSERT_TRUE(b.gone("blank records removed")) << b.screen();
    // the menu's count follows another program's add
    {
        TmuxSession c(program(root077, "c"));
        ASSERT_TRUE(c.shows("Records: 3")) << c.screen();
        start_adding(c);
        add_one(c, "Clark", false);
        test::exit_program(c);
    }
    EXPECT_TRUE(b.shows("Records: 4")) << b.screen();
}

// With too few file descriptors for the lock, a program says so and leaves
// the file alone.
struct FdCase {
    const char* what;
    std::string command;
    int code;
    const char* said;
};

// A command run with n file descriptors at most, none but 0, 1 and 2 open
// at its start.
std::string with_fds(int n, const std::string& command) {
    return "(for fd in $(ls /proc/$BASHPID/fd); do [ $fd -gt 2 ] && eval \"exec $fd>&-\"; done; ulimit -n " +
           std::to_string(n) + "; exec " + command + ")";
}

TEST_F(SharingTest, NoLockNoWork) {
    data_file({"Jones", "Adams"});
    const std::string before = slurp("ABC.DAT");
    const std::string cannot = "ABC.DAT cannot be locked (no file can be opened for its lock); it was not used.";
    for (const FdCase& c : std::vector<FdCase>{
             {"sort program", with_fds(5, "./ABCs </dev/null"), 2, cannot.c_str()},
             {"import", with_fds(5, std::string(T6_BINARY) + " import abc in.csv --append"), 1, "Too many open files"},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.command + " >out.txt 2>err.txt"), c.code);
        EXPECT_NE(slurp("err.txt").find(c.said), std::string::npos) << slurp("err.txt");
        EXPECT_EQ(slurp("ABC.DAT"), before);
    }
    TmuxSession s({.command = with_fds(4, "env LANG=C.UTF-8 ./ABC"), .exit_file = "rc.txt"});
    ASSERT_TRUE(ended(s)) << s.screen();
    EXPECT_EQ(slurp("rc.txt"), "2\n");
    EXPECT_TRUE(s.shows("ABC.DAT cannot be locked (no file can be opened for its lock)")) << s.screen();
    EXPECT_EQ(slurp("ABC.DAT"), before);
}

// A link planted where the lock file of older versions was is neither
// followed nor needed: the programs lock the data file itself.
TEST_F(SharingTest, PlantedLinkAtTheLockFileChangesNothing) {
    fs::create_directories("private");
    test::write_text("private/secret", "root's own\n");
    for (const char* target : {"private/secret", "private/made"}) {
        SCOPED_TRACE(target);
        data_file({"Jones"});
        fs::remove(".tolvan6.lock");
        fs::remove("a.rc");
        fs::create_symlink(target, ".tolvan6.lock");
        {
            TmuxSession a(program(root022, "a"));
            ASSERT_TRUE(a.shows("Records: 1")) << a.screen();
            EXPECT_EQ(try_second(Second::sort, root022).code, 2);
            test::exit_program(a);
            ASSERT_TRUE(ended(a));
        }
        EXPECT_EQ(try_second(Second::sort, root022).code, 0) << slurp("second.err");
        EXPECT_EQ(try_second(Second::import, root022).code, 0) << slurp("second.err");
        EXPECT_EQ(slurp("private/secret"), "root's own\n");
        EXPECT_FALSE(fs::exists("private/made"));
        EXPECT_TRUE(fs::is_symlink(".tolvan6.lock"));
    }
}

// A rewrite keeps the data file's owner (root may give it) and its mode,
// whoever rewrites it and whatever their umask.
TEST_F(SharingTest, RewriteKeepsOwnerAndMode) {
    if (!test::can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    struct stat st {};
    for (const Who& w : {root077, nobody077}) {
        for (const char* command : {"./ABCs </dev/null", T6_BINARY " import abc in.csv --append"}) {
            SCOPED_TRACE(std::string(command) + (w.nobody ? " as nobody" : " as root"));
            data_file({"Jones", "Adams"});
            ASSERT_EQ(::chown("ABC.DAT", w.nobody ? 0 : 65534, w.nobody ? 0 : 65534), 0);
            ASSERT_EQ(::stat("ABC.DAT", &st), 0);
            const uid_t owner = st.st_uid;
            EXPECT_EQ(run(as(w) + command + " >out.txt 2>err.txt"), 0) << slurp("err.txt");
            ASSERT_EQ(::stat("ABC.DAT", &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
            if (!w.nobody) {
                EXPECT_EQ(st.st_uid, owner);
            }
        }
    }
}

}  // namespace
}  // namespace t6
