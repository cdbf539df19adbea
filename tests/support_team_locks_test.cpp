// What a member of a team folder can do to the others' programs on one data
// file, and how the programs hold: a lock left standing on the adds' byte or
// on a record (a read lock needs only read access) is waited for aloud, Esc
// stops the wait and nothing is changed, and the data commands give up; a
// link another user put at the data file is not followed; a data file
// renamed over or removed is noticed at the next add or change; a change
// begun in one program is refused at once in another, and only the entry of
// a record in the browser claims it. The other user is
// nobody (setpriv); root runs the programs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support_team.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using namespace team;
using test::slurp;
using test::TmuxSession;

constexpr std::int64_t adds_byte = (std::int64_t{1} << 62) + 1;  // as the programs lock it for an add

struct TeamLocks : TeamFolder {
    void SetUp() override {
        if (!test::can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
        TeamFolder::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // A lock that stays: taken by another user's program that then does nothing.
        test::write_text("stray.pas",
                         "program stray;\nuses BaseUnix;\nvar fd: cint; l: FLock; at, len: Int64; code: Word; s: string;\n"
                         "begin\n  if ParamStr(1) = 'w' then fd := fpOpen('ABC.DAT', O_RDWR) else "
                         "fd := fpOpen('ABC.DAT', O_RDONLY);\n  Val(ParamStr(2), at, code);\n  Val(ParamStr(3), len, code);\n"
                         "  FillChar(l, SizeOf(l), 0);\n  if ParamStr(1) = 'w' then l.l_type := 1 else l.l_type := 0;  { F_WRLCK, F_RDLCK }\n"
                         "  l.l_whence := 0;\n  l.l_start := at;\n  l.l_len := len;\n"
                         "  if (fd < 0) or (fpFcntl(fd, 37, l) <> 0) then begin Writeln('refused'); Halt(1) end;\n"
                         "  Writeln('locked');\n  Flush(Output);\n  Readln(s);\nend.\n");
        ASSERT_EQ(test::compile("stray"), 0) << slurp("compile.log");
    }
};

// nobody's program holding a lock of ABC.DAT (kind 'r' or 'w', opened for
// reading only or for writing) until let_go().
struct StrayLock {
    std::FILE* pipe = nullptr;
    StrayLock(char kind, std::int64_t at, std::int64_t len) {
        std::remove("stray.txt");
        pipe = popen((as(nobody022) + "./stray " + kind + " " + std::to_string(at) + " " + std::to_string(len) +
                      " > stray.txt")
                         .c_str(),
                     "w");
        test::eventually([] { return fs::exists("stray.txt") && fs::file_size("stray.txt") > 0; });
    }
    bool holds() const { return slurp("stray.txt") == "locked\n"; }
    void let_go() {
        if (!pipe) return;
        std::fputs("\n", pipe);
        pclose(pipe);
        pipe = nullptr;
    }
    ~StrayLock() { let_go(); }
};

const std::string waiting = "Waiting for another program that holds ABC.DAT... Esc stops waiting.";

// A lock that stays, where each thing a program does meets it: the wait is
// said, Esc ends it and nothing of the file changes; keys typed meanwhile
// are kept; once the lock goes the program goes on by itself.
TEST_F(TeamLocks, AStrayLockIsWaitedForAloudAndEscStopsTheWait) {
    enum class Act { add, change, browse, start };
    struct Case {
        const char* what;
        char kind;
        bool record;  // the first record's bytes, else the adds' byte
        fs::perms mode;
        Act act;
    };
    const fs::perms r644 = fs::perms(0644), rw666 = fs::perms(0666);
    for (const Case& c : std::vector<Case>{
             {"add, under a read lock of the adds' byte (read access only)", 'r', false, r644, Act::add},
             {"change, under a read lock of the record", 'r', true, r644, Act::change},
             {"browse, under a write lock of the record", 'w', true, rw666, Act::browse},
             {"start, under a write lock of the adds' byte", 'w', false, rw666, Act::start},
         }) {
        SCOPED_TRACE(c.what);
        data_file({"Jones"});
        fs::permissions("ABC.DAT", c.mode);
        fs::remove("a.rc");
        const std::string before = slurp("ABC.DAT");
        StrayLock stray(c.kind, c.record ? 0 : adds_byte, c.record ? record_size : 1);
        ASSERT_TRUE(stray.holds()) << slurp("stray.txt");
        TmuxSession a(program(root022, "a"));
        if (c.act == Act::start) {
            ASSERT_TRUE(a.says(waiting)) << a.screen();
            a.keys("Escape");
            ASSERT_TRUE(ended(a)) << a.screen();
            EXPECT_EQ(slurp("a.rc"), "2\n");
            EXPECT_TRUE(a.says("ABC: ABC.DAT is locked by another program that does not let go; it was not used."))
                << a.screen();
            EXPECT_EQ(slurp("ABC.DAT"), before);
            continue;
        }
        ASSERT_TRUE(a.shows("Records: 1")) << a.screen();
        if (c.act == Act::browse) {
            a.keys("F8");
            ASSERT_TRUE(a.says(waiting)) << a.screen();
            a.keys("Escape");
            // read as it stands
            EXPECT_TRUE(a.shows("Jones")) << a.screen();
            EXPECT_TRUE(a.gone("Esc stops waiting")) << a.screen();
        } else if (c.act == Act::change) {
            a.keys("F8");
            ASSERT_TRUE(a.shows("Jones")) << a.screen();
            a.type("C");
            ASSERT_TRUE(a.shows("Change? (Y/N)")) << a.screen();
            a.type("y");
            ASSERT_TRUE(a.gone("Change? (Y/N)")) << a.screen();
            a.keys("C-y");
            a.type("Kim");
            a.keys("Enter Enter");
            ASSERT_TRUE(a.says(waiting)) << a.screen();
            a.keys("Escape");
            EXPECT_TRUE(a.says("Record 1 was not changed: the wait for another program that holds ABC.DAT was "
                               "stopped. The record is shown as it now stands."))
                << a.screen();
            EXPECT_TRUE(a.shows("Jones")) << a.screen();
            EXPECT_EQ(a.screen().find("Kim"), std::string::npos) << a.screen();
        } else {
            start_adding(a);
            a.type("Zed");
            a.keys("Enter");
            a.type("30");
            a.keys("Enter");
            ASSERT_TRUE(a.says(waiting)) << a.screen();
            a.keys("Escape");
            EXPECT_TRUE(a.says("The record was not added: the wait for another program that holds ABC.DAT was "
                               "stopped."))
                << a.screen();
            EXPECT_EQ(slurp("ABC.DAT"), before);
            a.type("x");
            ASSERT_TRUE(a.shows("Add another record? (Y/N)")) << a.screen();
            a.type("y");
            ASSERT_TRUE(a.gone("Add another record? (Y/N)")) << a.screen();
            // a record typed while the wait is said, and the answer after it,
            // are kept for when the lock goes
            a.type("Amy");
            a.keys("Enter");
            a.type("31");
            a.keys("Enter");
            ASSERT_TRUE(a.says(waiting)) << a.screen();
            a.type("y");
            a.type("Bob");
            a.keys("Enter");
            a.type("32");
            a.keys("Enter");
            a.type("n");
            stray.let_go();
            EXPECT_TRUE(a.shows("Records: 3")) << a.screen();
            EXPECT_EQ(names(), (std::vector<std::string>{"Jones", "Amy", "Bob"}));
            test::exit_program(a);
            ASSERT_TRUE(ended(a)) << a.screen();
            continue;
        }
        EXPECT_EQ(slurp("ABC.DAT"), before);
        stray.let_go();
        a.keys("Enter");
        a.keys("Escape");
        if (a.shows("Quit? (Y/N)")) a.type("y");
        test::exit_program(a);
        ASSERT_TRUE(ended(a)) << a.screen();
    }
}

// export and check do not wait for ever either: they give up with a message
// and write nothing.
TEST_F(TeamLocks, DataCommandsGiveUpOnAStrayLock) {
    data_file({"Jones"});
    const std::string before = slurp("ABC.DAT");
    StrayLock stray('w', adds_byte, 1);
    ASSERT_TRUE(stray.holds()) << slurp("stray.txt");
    // (import holds the file alone: no add of a program can be under way then)
    const std::vector<std::string> names = {"export", "check"};
    std::vector<std::future<int>> commands;
    for (const std::string& c : names)
        commands.push_back(std::async(std::launch::async, [c] {
            return run(std::string(T6_BINARY) + " " + c + " abc >" + c + ".out 2>" + c + ".err");
        }));
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(commands[i].get(), 1);
        EXPECT_NE(slurp(names[i] + ".err")
                      .find("ABC.DAT is locked by another program that did not let go within 5 seconds; gave up"),
                  std::string::npos)
            << slurp(names[i] + ".err");
    }
    EXPECT_EQ(slurp("ABC.DAT"), before);
    EXPECT_EQ(slurp("export.out").find("Jones"), std::string::npos);
}

// nobody puts a link to root's private file at ABC.DAT: none of root's
// programs or commands reads or writes through it; root's own link is
// followed.
TEST_F(TeamLocks, AnotherUsersLinkAtTheDataFileIsNotFollowed) {
    fs::create_directory("private");
    fs::permissions("private", fs::perms(0700));
    const std::string secret = test::typical_record("Secret", 7);
    test::write_text("private/secret", secret);
    fs::permissions("private/secret", fs::perms(0600));
    ASSERT_EQ(run(std::string(test::as_nobody) + " ln -s private/secret ABC.DAT"), 0);
    const std::string said = "ABC.DAT is a link that is not yours (it belongs to nobody); it was not followed";
    {
        TmuxSession a(program(root022, "a"));
        ASSERT_TRUE(ended(a)) << a.screen();
        EXPECT_EQ(slurp("a.rc"), "2\n");
        EXPECT_TRUE(a.shows("ABC: ABC.DAT is a link that is not yours (it belongs to nobody)")) << a.screen();
    }
    struct Command {
        const char* line;
        int code;
    };
    for (const Command& c : {Command{"./ABCs </dev/null", 2}, Command{T6_BINARY " export abc", 1},
                             Command{T6_BINARY " check abc", 1}, Command{T6_BINARY " import abc in.csv --append", 1}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(std::string(c.line) + " >out.txt 2>err.txt"), c.code) << slurp("err.txt");
        EXPECT_NE(slurp("err.txt").find(said), std::string::npos) << slurp("err.txt");
        EXPECT_EQ(slurp("out.txt").find("Secret"), std::string::npos) << slurp("out.txt");
    }
    EXPECT_EQ(slurp("private/secret"), secret);
    EXPECT_TRUE(fs::is_symlink("ABC.DAT"));
    // root's own link
    fs::remove("ABC.DAT");
    fs::create_symlink("private/secret", "ABC.DAT");
    TmuxSession a(program(root022, "own"));
    EXPECT_TRUE(a.shows("Records: 1")) << a.screen();
    test::exit_program(a);
    ASSERT_TRUE(ended(a)) << a.screen();
}

// C in the browser, answered with y: the record's fields are typed next.
void begin_change(const TmuxSession& s) {
    s.type("C");
    ASSERT_TRUE(s.shows("Change? (Y/N)")) << s.screen();
    s.type("y");
    ASSERT_TRUE(s.gone("Change? (Y/N)")) << s.screen();
}

// A backup restored over ABC.DAT (mv) while two users' programs are in: the
// next add of each goes into the file the name now leads to, and so does a
// change; a change of a record the file there does not hold is refused.
// After an rm, a program with nothing at the name ends, saying its record
// was not added; a new ABC.DAT that another program made is followed.
TEST_F(TeamLocks, ProgramsFollowTheNameOfTheDataFile) {
    data_file({"Jones", "Older"});
    ASSERT_EQ(run("cp -p ABC.DAT ABC.BAK"), 0);
    data_file({"Jones"});
    TmuxSession a(program(root022, "a")), b(program(nobody022, "b"));
    for (TmuxSession* s : {&a, &b}) ASSERT_TRUE(s->shows("Records: 1")) << s->screen();
    ASSERT_EQ(run("mv ABC.BAK ABC.DAT"), 0);
    start_adding(a);
    add_one(a, "Adams", true);
    start_adding(b);
    add_one(b, "Baker", true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Jones", "Older", "Adams", "Baker"}));
    ASSERT_EQ(run("cp -p ABC.DAT ABC.NEW && mv ABC.NEW ABC.DAT"), 0);
    add_one(a, "Clark", false);
    EXPECT_TRUE(a.shows("Records: 5")) << a.screen();
    EXPECT_EQ(names(), (std::vector<std::string>{"Jones", "Older", "Adams", "Baker", "Clark"}));
    // a change, the file replaced by a copy while it is typed
    a.keys("F8");
    ASSERT_TRUE(a.shows("Jones")) << a.screen();
    begin_change(a);
    ASSERT_EQ(run("cp -p ABC.DAT ABC.NEW && mv ABC.NEW ABC.DAT"), 0);
    a.keys("C-y");
    a.type("Jonas");
    a.keys("Enter Enter");
    EXPECT_TRUE(test::eventually([&] { return names().front() == "Jonas"; })) << a.screen();
    // ...and by a file without the record
    a.keys("E");
    ASSERT_TRUE(a.shows("Clark")) << a.screen();
    begin_change(a);
    test::write_text("ABC.NEW", test::file_bytes("ABC.DAT").substr(0, 2 * record_size));
    ASSERT_EQ(run("chmod 666 ABC.NEW && mv ABC.NEW ABC.DAT"), 0);
    a.keys("C-y");
    a.type("Lewis");
    a.keys("Enter Enter");
    EXPECT_TRUE(a.says("Record 5 is not in ABC.DAT any more (the file was replaced), so this change was not saved."))
        << a.screen();
    EXPECT_EQ(names(), (std::vector<std::string>{"Jonas", "Older"}));
    a.type("x");
    EXPECT_TRUE(a.shows("Older")) << a.screen();
    a.keys("Escape");
    ASSERT_TRUE(a.shows("Quit? (Y/N)")) << a.screen();
    a.type("y");
    ASSERT_TRUE(a.shows("Records: 2")) << a.screen();

    fs::remove("ABC.DAT");
    b.type("Lost");
    b.keys("Enter");
    b.type("30");
    b.keys("Enter");
    ASSERT_TRUE(ended(b)) << b.screen();
    EXPECT_EQ(slurp("b.rc"), "2\n");
    EXPECT_TRUE(b.shows("ABC: ABC.DAT was removed or renamed while this program was at work on it")) << b.screen();
    EXPECT_TRUE(b.shows("cord was not added.")) << b.screen();
    EXPECT_FALSE(fs::exists("ABC.DAT"));
    {
        TmuxSession c(program(root077, "c"));
        ASSERT_TRUE(c.shows("Records: 0")) << c.screen();
        start_adding(c);
        add_one(c, "Carter", false);
        test::exit_program(c);
        ASSERT_TRUE(ended(c)) << c.screen();
    }
    start_adding(a);
    add_one(a, "Dunn", false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Carter", "Dunn"}));
    EXPECT_TRUE(a.shows("Records: 2")) << a.screen();
}

// C in one program claims the record: in another, C on that record is
// refused at once, before any typing, and a delete of it is not written;
// browsing and export go on meanwhile. Once saved, the record is free, and
// the check at saving still refuses a change over the other's.
TEST_F(TeamLocks, AChangeBegunInOneProgramIsRefusedAtOnceInAnother) {
    data_file({"Jones", "Adams"});
    TmuxSession a(program(root022, "a")), b(program(nobody022, "b"));
    for (TmuxSession* s : {&a, &b}) {
        ASSERT_TRUE(s->shows("Records: 2")) << s->screen();
        s->keys("F8");
        s->keys("+");
        ASSERT_TRUE(s->shows("Adams")) << s->screen();
    }
    begin_change(a);
    begin_change(b);
    EXPECT_TRUE(b.says("Record 2 is being changed in another program. Press any key.")) << b.screen();
    b.type("x");
    ASSERT_TRUE(b.gone("being changed")) << b.screen();
    // nothing was typed into the record: the browser's keys work
    b.keys("-");
    EXPECT_TRUE(b.shows("Jones")) << b.screen();
    EXPECT_EQ(run(std::string(T6_BINARY) + " export abc >out.txt 2>err.txt"), 0) << slurp("err.txt");
    EXPECT_NE(slurp("out.txt").find("Adams"), std::string::npos) << slurp("out.txt");
    b.keys("+");
    ASSERT_TRUE(b.shows("Adams")) << b.screen();
    b.type("D");
    b.type("y");
    EXPECT_TRUE(b.says("Record 2 is being changed in another program, so this change was not saved.")) << b.screen();
    b.type("x");
    EXPECT_EQ(names(), (std::vector<std::string>{"Jones", "Adams"}));
    // a saves
    a.keys("C-y");
    a.type("Baker");
    a.keys("Enter Enter");
    ASSERT_TRUE(test::eventually([&] { return names() == std::vector<std::string>{"Jones", "Baker"}; }))
        << a.screen();
    // b may begin now; what it shows is older than a's change
    ASSERT_TRUE(b.gone("being changed")) << b.screen();
    begin_change(b);
    EXPECT_EQ(b.screen().find("being changed"), std::string::npos) << b.screen();
    b.keys("C-y");
    b.type("Clark");
    b.keys("Enter Enter");
    EXPECT_TRUE(b.says("Record 2 of ABC.DAT was changed by another program")) << b.screen();
    EXPECT_EQ(names(), (std::vector<std::string>{"Jones", "Baker"}));
}

// Only the entry of a record in the browser claims it. An add's entry (at
// the end, just past the record it wrote), a report's criteria and the
// browser's find (each just after a record was read or written) leave
// every record free for another program to change meanwhile.
TEST_F(TeamLocks, AddsReportsAndFindsNeverClaimARecord) {
    data_file({"Jones", "Adams", "Cole"});
    TmuxSession a(program(root022, "a")), b(program(nobody022, "b"));
    for (TmuxSession* s : {&a, &b}) ASSERT_TRUE(s->shows("Records: 3")) << s->screen();
    // b changes record `at` (from 0) from `from` to `to`, unhindered
    const auto change_in_b = [&](std::size_t at, const std::string& from, const std::string& to) {
        b.keys("F8");
        for (std::size_t i = 0; i < at; ++i) b.keys("+");
        ASSERT_TRUE(b.shows(from)) << b.screen();
        begin_change(b);
        b.keys("C-y");
        b.type(to);
        b.keys("Enter Enter");
        ASSERT_TRUE(test::eventually([&] { return names().size() > at && names()[at] == to; })) << b.screen();
        EXPECT_EQ(b.screen().find("being changed"), std::string::npos) << b.screen();
        b.keys("Escape");
        ASSERT_TRUE(b.shows("Quit? (Y/N)")) << b.screen();
        b.type("y");
        ASSERT_TRUE(b.gone("Quit? (Y/N)")) << b.screen();
    };

    // a's find, typed while just past the record it shows
    a.keys("F8");
    a.keys("+");
    ASSERT_TRUE(a.shows("Adams")) << a.screen();
    a.type("F");
    ASSERT_TRUE(a.shows("\u2502Name: ")) << a.screen();
    a.type("Jones");
    change_in_b(1, "Adams", "Adams2");
    a.keys("Enter");
    ASSERT_TRUE(a.shows("Jones")) << a.screen();
    a.keys("Escape");
    ASSERT_TRUE(a.shows("Quit? (Y/N)")) << a.screen();
    a.type("y");
    ASSERT_TRUE(a.gone("Quit? (Y/N)")) << a.screen();

    // a's report criterion, typed after the browser read record 1
    a.keys("Down Down Enter");
    ASSERT_TRUE(a.shows("Key in search info")) << a.screen();
    a.type("J");
    change_in_b(0, "Jones", "Jones2");
    a.keys("Enter Enter");
    ASSERT_TRUE(a.shows("Output to printer? (Y/N)")) << a.screen();
    a.type("n");
    ASSERT_TRUE(a.gone("Output to printer? (Y/N)")) << a.screen();
    a.type("x");
    ASSERT_TRUE(a.shows("Records: 3")) << a.screen();

    // a's add, the entry of the next record just past the one it wrote
    start_adding(a);
    add_one(a, "Dunn", true);
    ASSERT_TRUE(test::eventually([&] { return names().size() == 4; })) << a.screen();
    change_in_b(3, "Dunn", "Dunn2");
    change_in_b(2, "Cole", "Cole2");
    add_one(a, "Evans", false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Jones2", "Adams2", "Cole2", "Dunn2", "Evans"}));
}

// A refused entry reads no key whatever its first field: with a char
// there (read by a bare key, no line to leave), the keys typed after the
// message go to the browser, nothing is written, and the record is shown
// as it stands.
TEST_F(TeamLocks, ARefusedEntryWithACharFirstReadsNoKey) {
    Design d = test::new_design("tick", "Ticks");
    test::add_field_at(d, "mark : Char;", "Mark:", 5, 6, 11, 1);
    test::add_field_at(d, "note : String20;", "Note:", 5, 8, 11, 20);
    d.key_field = 2;
    test::write_design_programs(d);
    ASSERT_EQ(test::compile("TICK"), 0) << slurp("compile.log");
    const auto tick = [](const Who& w, const std::string& name) {
        return test::TmuxRun{.command = as(w) + "env LANG=C.UTF-8 ./TICK", .exit_file = name + ".rc"};
    };
    TmuxSession a(tick(root022, "a"));
    ASSERT_TRUE(a.shows("Records: 0")) << a.screen();
    a.keys("F9");
    ASSERT_TRUE(a.shows("Note:")) << a.screen();
    a.type("k");
    a.type("Jones");
    a.keys("Enter");
    ASSERT_TRUE(a.shows("Add another record? (Y/N)")) << a.screen();
    a.type("n");
    ASSERT_TRUE(a.shows("Records: 1")) << a.screen();
    fs::permissions("TICK.DAT", fs::perms(0666));
    const std::string before = slurp("TICK.DAT");

    TmuxSession b(tick(nobody022, "b"));
    for (TmuxSession* s : {&a, &b}) {
        ASSERT_TRUE(s->shows("Records: 1")) << s->screen();
        s->keys("F8");
        ASSERT_TRUE(s->shows("Jones")) << s->screen();
    }
    begin_change(a);
    begin_change(b);
    ASSERT_TRUE(b.says("Record 1 is being changed in another program. Press any key.")) << b.screen();
    b.type("x");
    ASSERT_TRUE(b.gone("being changed")) << b.screen();
    // the browser's keys: P prints the record as it stands
    b.type("P");
    ASSERT_TRUE(test::eventually([] { return slurp("TICK.PRN").find("Jones") != std::string::npos; }))
        << b.screen();
    EXPECT_NE(slurp("TICK.PRN").find("k"), std::string::npos) << slurp("TICK.PRN");
    EXPECT_EQ(slurp("TICK.PRN").find('\x1b'), std::string::npos) << slurp("TICK.PRN");
    EXPECT_EQ(slurp("TICK.DAT"), before);
    // a's entry goes on and is saved; then b may change it
    a.type("m");
    a.keys("C-y");
    a.type("Smith");
    a.keys("Enter");
    ASSERT_TRUE(test::eventually([] { return slurp("TICK.DAT").find("Smith") != std::string::npos; }))
        << a.screen();
    // (what was read ahead is trusted for 20 ms: '-' again until b reads a's)
    ASSERT_TRUE(test::eventually([&] {
        b.keys("-");
        return b.screen().find("Smith") != std::string::npos;
    })) << b.screen();
    begin_change(b);
    // (the entry may end after the char, as the last one ended: with Esc)
    b.type("n");
    b.keys("Enter");
    ASSERT_TRUE(test::eventually([] { return slurp("TICK.DAT").substr(0, 7) == "n\x05Smith"; })) << b.screen();
    EXPECT_EQ(b.screen().find("being changed"), std::string::npos) << b.screen();
}

}  // namespace
}  // namespace t6
