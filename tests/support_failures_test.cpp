// What stops a generated program at its data file is said in one line:
// what failed, with which file, and why; never the runtime's report with
// its code addresses. The data file stays as it was. The sort program
// (also started from the menu) and the conversion program on a full disk
// (a file size limit), another user's sort and F6 in a folder of mode 1777
// and in one they cannot write, a folder at the data file's name, and a
// file cut short under a reader.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "companions/companions.h"
#include "design/model.h"
#include "tests/support_fixtures.h"
#include "tests/program_steps.h"
#include "tests/support_session.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;

int run(const std::string& command) {
    const int status = std::system(("bash -c " + test::shell_quoted(command)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr fs::perms readable_by_all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms written_by_all = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;

struct ProgramFailures : ::testing::Test {
    test::ScratchDir dir;
    std::string before;  // ABC.DAT as written

    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        fs::permissions(dir.dir, readable_by_all);
    }
    // The typical design's programs, and conv.pas for it with a field
    // added, compiled; ABC.DAT of 900 records in the typical layout.
    void build() {
        Design d = test::typical_design();
        test::write_design_programs(d);
        Design changed = d;
        for (int i = 1; i < changed.next_field; ++i)
            changed.fields[i].old_declaration = changed.fields[i].declaration.text();
        test::add_field_at(changed, "city : String20;", "City:", 5, 10, 11, 20).changed = 1;
        write_conversion_program(changed);
        ASSERT_EQ(test::compile("ABC"), 0) << slurp("compile.log");
        std::string data;
        for (int i = 0; i < 900; ++i) data += test::typical_record("N" + std::to_string(1000 - i), i);
        test::write_text("ABC.DAT", data);
        fs::permissions("ABC.DAT", written_by_all);
        before = data;
    }
    bool data_unchanged() const { return slurp("ABC.DAT") == before; }
};

TEST_F(ProgramFailures, SortFailuresAreSaidInOneLine) {
    ASSERT_NO_FATAL_FAILURE(build());
    const std::string nobody = std::string(test::as_nobody) + " ";
    struct Case {
        const char* what;
        std::string command;
        bool as_nobody;
        fs::perms folder;
        int code;
        std::string said;
    };
    const Case cases[] = {
        {"a full disk (a file size limit) while sorted in memory", "ulimit -f 8; ./ABCs", false, readable_by_all,
         101,
         "ABCs: Runtime error 101 (disk write error) at writing ABC.DAT: the file is too large; the data file was "
         "not changed."},
        {"another user's file in a folder of mode 1777", nobody + "./ABCs", true,
         fs::perms::all | fs::perms::sticky_bit, 101,
         "ABCs: Runtime error 101 (disk write error) at writing ABC.DAT: only its owner may replace it in this "
         "folder (mode 1777); the data file was not changed."},
        {"a folder the user cannot write", nobody + "./ABCs", true, readable_by_all, 5,
         "ABCs: Runtime error 5 (access denied) at creating ABC.DAT: its folder cannot be written by you; the "
         "data file was not changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.as_nobody && !test::can_run_as_nobody()) continue;
        fs::permissions(".", c.folder);
        EXPECT_EQ(run(c.command + " </dev/null >sort.log 2>err.log"), c.code) << slurp("sort.log");
        EXPECT_EQ(slurp("err.log"), c.said + "\n");
        EXPECT_EQ(slurp("sort.log").find("$0"), std::string::npos) << slurp("sort.log");
        EXPECT_TRUE(data_unchanged());
        for (const auto& e : fs::directory_iterator("."))
            EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << "left behind: " << e.path();
    }
    fs::permissions(".", readable_by_all);
    // A folder at the data file's name is said as one, as the data
    // commands say it.
    fs::rename("ABC.DAT", "kept");
    fs::create_directory("ABC.DAT");
    EXPECT_EQ(run("./ABCs </dev/null >sort.log 2>err.log"), 2);
    EXPECT_EQ(slurp("err.log"), "ABCs: ABC.DAT is a folder, not a file of records; it was not used.\n");
}

// The conversion program on a full disk: one line, what failed and why.
TEST_F(ProgramFailures, ConversionOnAFullDiskSaysWhyInOneLine) {
    ASSERT_NO_FATAL_FAILURE(build());
    EXPECT_EQ(run("ulimit -f 8; ./conv </dev/null >conv.log 2>err.log"), 101);
    const std::string err = slurp("err.log");
    EXPECT_EQ(err.rfind("conv: Runtime error 101 (disk write error) at writing ", 0), 0u) << err;
    EXPECT_NE(err.find(": the file is too large\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(slurp("conv.log").find("$0"), std::string::npos) << slurp("conv.log");
    EXPECT_TRUE(data_unchanged());
}

// A file another program cut short under a reader (the sort program's
// input, say): the read past its new end is said in one line, with why.
TEST_F(ProgramFailures, FileCutShortUnderAReaderIsSaidInOneLine) {
    ASSERT_NO_FATAL_FAILURE(build());
    test::write_text("cut.pas", R"(program cut;
uses Crt, BaseUnix;
{$I TYPES.INC}
{$I abc.rcd}
var f: file of recs; r: recs;
begin
  assign(f, 'ABC.DAT');
  reset(f);
  FpFtruncate(FpOpen('ABC.DAT', O_WRONLY), 3 * SizeOf(recs));
  while not eof(f) do read(f, r);
end.
)");
    ASSERT_EQ(test::compile("cut"), 0) << slurp("compile.log");
    EXPECT_EQ(run("./cut </dev/null >cut.log 2>err.log"), 100);
    EXPECT_EQ(slurp("err.log"),
              "cut: Runtime error 100 (disk read error) at reading ABC.DAT: the file ended before the record (another "
              "program cut it short)\n");
    EXPECT_EQ(slurp("cut.log").find("$0"), std::string::npos) << slurp("cut.log");
}

// The sort started from the menu (F5) on a full disk: the window says its
// line, not a code address.
TEST_F(ProgramFailures, SortFromTheMenuOnAFullDiskSaysWhy) {
    if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(build());
    test::TmuxSession s({.command = "ulimit -f 8; env LANG=C.UTF-8 ./ABC", .exit_file = "rc.txt"});
    ASSERT_TRUE(s.shows("Records: 900")) << s.screen();
    s.keys("F5");
    ASSERT_TRUE(s.shows("Sort? (Y/N)")) << s.screen();
    s.type("y");
    EXPECT_TRUE(s.says("ABCs failed (exit code 101): Runtime error 101 (disk write error) at writing ABC.DAT: the "
                       "file is too large; the data file was not changed."))
        << s.screen();
    EXPECT_EQ(s.screen().find("$0"), std::string::npos) << s.screen();
    EXPECT_TRUE(data_unchanged());
}

// F6 of another user in a folder of mode 1777 and in one they cannot
// write: the window says that the file could not be rewritten and why.
TEST_F(ProgramFailures, RemovingBlanksSaysWhyItCouldNotRewrite) {
    if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    if (!test::can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    ASSERT_NO_FATAL_FAILURE(build());
    before = test::typical_record("Adams", 1) + test::typical_record(" ", 0) + test::typical_record("Baker", 2);
    test::write_text("ABC.DAT", before);
    fs::permissions("ABC.DAT", written_by_all);
    struct Case {
        const char* what;
        fs::perms folder;
        const char* why;
    } cases[] = {
        {"a folder of mode 1777", fs::perms::all | fs::perms::sticky_bit,
         " only its owner may replace it in this folder (mode 1777)."},
        {"a folder the user cannot write", readable_by_all, " its folder cannot be written by you."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(".", c.folder);
        fs::remove("n.rc");
        test::TmuxSession s({.command = std::string(test::as_nobody) + " env LANG=C.UTF-8 ./ABC", .exit_file = "n.rc"});
        ASSERT_TRUE(s.shows("Records: 3")) << s.screen();
        s.keys("F6");
        EXPECT_TRUE(s.shows("Could not rewrite ABC.DAT; it is unchanged.")) << s.screen();
        EXPECT_TRUE(s.shows(c.why)) << s.screen();
        EXPECT_TRUE(data_unchanged());
        ASSERT_TRUE(s.gone("Could not rewrite")) << s.screen();
        test::exit_program(s);
        EXPECT_TRUE(test::eventually([] { return fs::exists("n.rc") && fs::file_size("n.rc") > 0; }));
    }
}

}  // namespace
}  // namespace t6
