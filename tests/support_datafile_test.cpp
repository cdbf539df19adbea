// The typed-file layer of the support library in the compiled generated
// programs of the typical design (built with the compile command): the sort
// program's order and stability, its rewrite killed at any moment or failing
// on a full disk, the empty, missing, misfit and linked data file. (Programs
// side by side on one data file: support_sharing_test.cpp.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/terminal.h"
#include "tests/command_output.h"
#include "tests/console_pty.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::command_output;
using test::slurp;
using test::write_text;

struct Record {
    std::string name;
    int32_t age = 0;
};


int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
int run(const std::string& command) { return exit_code_of(std::system(command.c_str())); }

struct DataFileTest : ::testing::Test {
    test::ScratchDir dir;
    test::TypicalLayout layout;

    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        ScriptedTerminal term;
        attach_terminal(term);
        Design d = test::typical_design();
        write_program_files(d);
        ASSERT_EQ(test::compile("ABC"), 0) << slurp("compile.log");
        layout = test::typical_layout();
        ASSERT_GT(layout.size, 21u);
    }

    std::string encode(const std::vector<Record>& records) const {
        std::string out(records.size() * layout.size, '\0');
        for (std::size_t i = 0; i < records.size(); ++i) {
            char* r = &out[i * layout.size];
            r[0] = static_cast<char>(records[i].name.size());
            std::memcpy(r + 1, records[i].name.data(), records[i].name.size());
            std::memcpy(r + layout.age_at, &records[i].age, 4);
        }
        return out;
    }
    // Stable by name, as Pascal compares short strings: the bytes, then the length.
    std::string sorted(std::string data) const {
        std::vector<std::string> recs;
        for (std::size_t at = 0; at < data.size(); at += layout.size) recs.push_back(data.substr(at, layout.size));
        std::stable_sort(recs.begin(), recs.end(), [](const std::string& a, const std::string& b) {
            return a.substr(1, static_cast<unsigned char>(a[0])) < b.substr(1, static_cast<unsigned char>(b[0]));
        });
        std::string out;
        for (const std::string& r : recs) out += r;
        return out;
    }
    std::vector<std::string> other_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string().find('~') != std::string::npos ||
                e.path().filename().string().rfind("dsort", 0) == 0)
                names.push_back(e.path().filename().string());
        return names;
    }
};

// The data-entry program in a pseudo-terminal until it ends (it starts
// only on a terminal): its exit code and what it showed.
struct Ended {
    int code = -1;
    std::string shown;
};
Ended run_entry_program() {
    test::Pty pty(80, 25);
    test::PtyProgram entry(pty, fs::current_path().string(), {"./ABC"});
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) {
        ended = waitpid(entry.pid, &status, WNOHANG) == entry.pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (ended) entry.pid = -1;
    return {ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, pty.take()};
}

// A conversion program (conv) of the typical design onto itself.
void write_conversion_of_the_same_layout() {
    Design d = test::typical_design();
    d.new_design = false;
    d.fields[1].old_declaration = "name : String20;";
    d.fields[2].old_declaration = "age : Integer;";
    write_sort_program(d);
    write_conversion_program(d);
    ASSERT_TRUE(fs::exists("conv.pas"));
    ASSERT_EQ(test::compile("abc"), 0) << slurp("compile.log");
}

std::vector<Record> random_records(int n, int names, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<Record> out;
    for (int i = 0; i < n; ++i) out.push_back({"n" + std::to_string(gen() % static_cast<unsigned>(names)), i});
    return out;
}

struct OrderCase {
    const char* what;
    std::vector<Record> records;
};

TEST_F(DataFileTest, SortIsStableAndByteIdentical) {
    std::vector<Record> ascending, descending, equal;
    for (int i = 0; i < 50; ++i) {
        ascending.push_back({"k" + std::to_string(100 + i), i});
        descending.push_back({"k" + std::to_string(200 - i), i});
        equal.push_back({"same", i});
    }
    const OrderCase cases[] = {
        {"one record", {{"only", 1}}},
        {"two equal keys keep their order", {{"b", 1}, {"a", 2}, {"b", 3}}},
        {"all equal", equal},
        {"already sorted", ascending},
        {"reverse", descending},
        {"a prefix sorts first", {{"abc", 1}, {"ab", 2}, {"", 3}, {"abd", 4}}},
        {"many equal keys", random_records(3000, 7, 1)},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = encode(c.records);
        // padding bytes are kept as they are
        for (std::size_t at = 0; at < data.size(); at += layout.size) data[at + layout.size - 5] = '\x7f';
        write_text("ABC.DAT", data);
        EXPECT_EQ(run("./ABCs </dev/null >sort.log 2>&1"), 0) << slurp("sort.log");
        EXPECT_EQ(slurp("ABC.DAT"), sorted(data));
    }
    // Beyond the memory limit the runs on disk give the same.
    const std::string data = encode(random_records(20000, 50, 2));
    write_text("ABC.DAT", data);
    EXPECT_EQ(run("DSORT_MEMORY=64K ./ABCs </dev/null >sort.log 2>&1"), 0) << slurp("sort.log");
    EXPECT_EQ(slurp("ABC.DAT"), sorted(data));
    EXPECT_EQ(other_files(), std::vector<std::string>{});
}

// A kill -9 at any moment leaves the old file or the sorted one, never a part.
TEST_F(DataFileTest, KilledSortLeavesTheOldOrTheSortedFile) {
    const std::string data = encode(random_records(300000, 100000, 3));
    const std::string done = sorted(data);
    int old_kept = 0, sorted_kept = 0;
    // Kills at 40 ms steps over the whole run; on a loaded machine the run
    // takes longer, and the steps go on until one has let it finish.
    for (int delay_ms = 0; delay_ms <= 600 || (sorted_kept == 0 && delay_ms <= 8000);
         delay_ms += delay_ms < 600 ? 40 : 400) {
        SCOPED_TRACE(delay_ms);
        write_text("ABC.DAT", data);
        pid_t pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "r", stdin);
            freopen("sort.log", "w", stdout);
            execl("./ABCs", "./ABCs", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string now = slurp("ABC.DAT");
        ASSERT_TRUE(now == data || now == done) << "size " << now.size() << " of " << data.size();
        (now == data ? old_kept : sorted_kept)++;
    }
    EXPECT_GT(old_kept, 0);
    EXPECT_GT(sorted_kept, 0);
}

// The rewrite cannot be completed: the old file stays byte for byte, no
// temporary file is left, and the run ends with run-time error 101.
TEST_F(DataFileTest, FullDiskDuringTheRewriteKeepsTheOldFile) {
    const std::string data = encode(random_records(4000, 1000, 4));
    write_text("ABC.DAT", data);
    // Files may grow to 16 KiB only, less than the data file; what the
    // program says goes through a pipe, which has no such limit.
    EXPECT_EQ(run("bash -c \"set -o pipefail; (trap '' XFSZ; ulimit -f 16; exec ./ABCs </dev/null 2>&1) | "
                  "cat >sort.log\""),
              101)
        << slurp("sort.log");
    EXPECT_NE(slurp("sort.log").find("Runtime error 101"), std::string::npos) << slurp("sort.log");
    EXPECT_EQ(slurp("ABC.DAT"), data);
    EXPECT_EQ(other_files(), std::vector<std::string>{});

    // A small tmpfs, where one can be mounted (root only).
    fs::create_directories("small");
    // Room for the data file, not for a second copy.
    if (mount("tmpfs", "small", "tmpfs", 0, "size=160k") != 0) GTEST_SKIP() << "no tmpfs: " << std::strerror(errno);
    fs::copy_file("ABC.DAT", "small/ABC.DAT");
    const std::string small = slurp("small/ABC.DAT");
    const int rc = run("cd small && ../ABCs </dev/null >../small.log 2>&1");
    const std::string after = slurp("small/ABC.DAT");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator("small")) left.push_back(e.path().filename().string());
    umount("small");
    EXPECT_EQ(rc, 101) << slurp("small.log");
    EXPECT_EQ(after, small);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ABC.DAT"}));
}

// An added record that does not fit: what was written of it is cut off, so
// the file opens again; the run ends with the usual report, also at the
// file-size limit (no death by SIGXFSZ).
TEST_F(DataFileTest, AnAddThatDoesNotFitLeavesWholeRecords) {
    struct Case {
        const char* what;
        std::string limit;  // ulimit -f, in 512-byte blocks; "" none
        long room;          // bytes the data file can take
        bool tmpfs;
    };
    // Blocks in which a whole number of records fits exactly.
    const long whole = static_cast<long>(layout.size / std::gcd(layout.size, std::size_t{512}));
    const Case cases[] = {
        {"file-size limit inside the next record", "8", 8 * 512, false},
        {"file-size limit at a record's end", std::to_string(whole), whole * 512, false},
        {"full disk inside the next record", "", 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = fs::current_path();
        if (c.tmpfs) {
            fs::create_directories("small");
            // Two pages: the data file's first and a filler's.
            if (mount("tmpfs", "small", "tmpfs", 0, "size=8k") != 0) {
                std::cout << "[  SKIPPED ] " << c.what << ": no tmpfs\n";
                continue;
            }
            folder /= "small";
            write_text(folder / "filler", std::string(4096, 'f'));
        }
        const long records = c.room / static_cast<long>(layout.size);
        write_text(folder / "ABC.DAT", encode(random_records(static_cast<int>(records), 50, 7)));
        const std::string limit = c.limit.empty() ? "" : "ulimit -f " + c.limit + "; ";
        std::string shown;
        int code = 0;
        {
            test::TmuxSession s({.command = "sh -c '" + limit + "LANG=C.UTF-8 exec " + (dir.dir / "ABC").string() + "'",
                                 .dir = folder,
                                 .exit_file = (dir.dir / "rc.txt").string()});
            EXPECT_TRUE(s.shows("Records: " + std::to_string(records))) << s.screen();
            s.keys("F9");
            EXPECT_TRUE(s.shows("Record  ")) << s.screen();
            s.line("Late");
            s.line("40");
            code = s.exit_code();
            shown = s.screen();
        }
        const auto size = fs::file_size(folder / "ABC.DAT");
        if (c.tmpfs) umount("small");
        EXPECT_EQ(code, 101) << shown;
        EXPECT_NE(shown.find("Runtime error 101 (disk write error) at writing ABC.DAT"), std::string::npos) << shown;
        EXPECT_EQ(size, static_cast<std::uintmax_t>(records) * layout.size);
        fs::remove("rc.txt");
    }
}

TEST_F(DataFileTest, EmptyMissingAndMisfitDataFiles) {
    write_text("ABC.DAT", "");
    EXPECT_EQ(run("./ABCs </dev/null >sort.log 2>&1"), 0) << slurp("sort.log");
    EXPECT_NE(slurp("sort.log").find("ABCs: ABC.DAT holds no records: nothing to sort."), std::string::npos)
        << slurp("sort.log");
    EXPECT_EQ(fs::file_size("ABC.DAT"), 0u);

    fs::remove("ABC.DAT");
    EXPECT_NE(run("./ABCs </dev/null >sort.log 2>&1"), 0) << slurp("sort.log");
    EXPECT_NE(slurp("sort.log").find("Cannot find ABC.DAT"), std::string::npos) << slurp("sort.log");
    EXPECT_FALSE(fs::exists("ABC.DAT"));

    // Not a whole number of records: refused by each program, untouched.
    const std::string misfit = encode(random_records(3, 3, 5)) + "xy";
    write_text("ABC.DAT", misfit);
    const std::string message = "ABC.DAT is " + std::to_string(misfit.size()) +
                                " bytes long, not a whole number of " + std::to_string(layout.size) +
                                "-byte records; it was not changed.";
    EXPECT_EQ(run("./ABCs </dev/null >run.log 2>&1"), 2) << slurp("run.log");
    EXPECT_NE(slurp("run.log").find(message), std::string::npos) << slurp("run.log");
    EXPECT_EQ(slurp("ABC.DAT"), misfit);
    const Ended entry = run_entry_program();
    EXPECT_EQ(entry.code, 2);
    EXPECT_NE(entry.shown.find(message), std::string::npos) << entry.shown;
    EXPECT_EQ(slurp("ABC.DAT"), misfit);
}

// Something other than a regular file at ABC.DAT is refused at once by each
// program, and left as it is.
TEST_F(DataFileTest, OddFilesAtTheDataFileAreRefused) {
    write_conversion_of_the_same_layout();
    struct OddCase {
        const char* kind;
        std::function<void(const char*)> make;
    };
    // (The conversion program of this design has the name in lower case.)
    for (const OddCase& c : std::vector<OddCase>{
             {"a FIFO", [](const char* name) { ASSERT_EQ(mkfifo(name, 0666), 0); }},
             {"a character device", [](const char* name) { fs::create_symlink("/dev/null", name); }},
         }) {
        SCOPED_TRACE(c.kind);
        for (const char* name : {"ABC.DAT", "abc.DAT"}) {
            fs::remove(name);
            c.make(name);
        }
        const std::string what = std::string(" is ") + c.kind + ", not a file of records; it was not used.";
        for (const char* program : {"./ABCs", "./conv"}) {
            EXPECT_EQ(run(std::string(program) + " </dev/null >run.log 2>&1"), 2) << program << slurp("run.log");
            EXPECT_NE(slurp("run.log").find(".DAT" + what), std::string::npos) << program << slurp("run.log");
        }
        const Ended entry = run_entry_program();
        EXPECT_EQ(entry.code, 2);
        EXPECT_NE(entry.shown.find("ABC.DAT" + what), std::string::npos) << entry.shown;
        for (const char* name : {"ABC.DAT", "abc.DAT"})
            EXPECT_TRUE(fs::is_fifo(name) || fs::is_symlink(name)) << name;
        EXPECT_FALSE(fs::exists("abc.TMP"));
    }
}

// The conversion program without its data file is no success either.
TEST_F(DataFileTest, ConversionWithoutDataFileFails) {
    write_conversion_of_the_same_layout();
    EXPECT_NE(run("./conv </dev/null >conv.log 2>&1"), 0) << slurp("conv.log");
    EXPECT_FALSE(fs::exists("ABC.TMP"));
}

// The conversion program killed at moments over its run: its new file
// ABC.TMP is unnamed until it is whole, so none is ever left in part; a
// temporary name a killed run left goes with the next run, after which
// only the data file is there.
TEST_F(DataFileTest, KilledConversionLeavesNoPartOfItsNewFile) {
    Design d = test::typical_design();
    d.name = "ABC";  // as the writer has it by then
    d.new_design = false;
    for (int i = 1; i <= 2; ++i) d.fields[i].old_declaration = d.fields[i].declaration;
    ScriptedTerminal term;
    attach_terminal(term);
    term.type("y");
    write_conversion_program(d);
    ASSERT_EQ(test::compile("abc"), 0) << slurp("compile.log");
    write_text("ABC.DAT", encode(random_records(400000, 1000, 8)));
    // Converted once, the file stays as it is: the layout is the same. Each
    // run goes without the layout record, which would say that it is
    // converted already.
    ASSERT_EQ(run("./conv </dev/null >conv.log 2>&1"), 0) << slurp("conv.log");
    const std::string data = slurp("ABC.DAT");
    const std::vector<std::string> files = test::dir_entries();
    int in_part = 0;
    for (int delay_ms : {3, 8, 15, 25, 40, 60}) {
        fs::remove("ABC.LAY");
        const pid_t pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "r", stdin);
            freopen("conv.log", "w", stdout);
            execl("./conv", "./conv", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (fs::exists("ABC.TMP") && fs::file_size("ABC.TMP") != data.size()) ++in_part;
        EXPECT_TRUE(slurp("ABC.DAT") == data) << delay_ms << ": " << fs::file_size("ABC.DAT");
    }
    EXPECT_EQ(in_part, 0);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    write_text("ABC.TMP." + std::to_string(gone) + "-1~", "left by a killed run");
    fs::remove("ABC.LAY");
    ASSERT_EQ(run("./conv </dev/null >conv.log 2>&1"), 0) << slurp("conv.log");
    EXPECT_EQ(test::dir_entries(), files);
    EXPECT_TRUE(slurp("ABC.DAT") == data);
}

// The sorted file replaces the link; what it pointed to is left alone.
TEST_F(DataFileTest, LinkedDataFileIsReplacedNotWrittenThrough) {
    const std::string data = encode(random_records(500, 100, 6));
    fs::create_directories("elsewhere");
    write_text("elsewhere/target.dat", data);
    fs::create_symlink("elsewhere/target.dat", "ABC.DAT");
    EXPECT_EQ(run("./ABCs </dev/null >sort.log 2>&1"), 0) << slurp("sort.log");
    EXPECT_FALSE(fs::is_symlink("ABC.DAT"));
    EXPECT_EQ(slurp("ABC.DAT"), sorted(data));
    EXPECT_EQ(slurp("elsewhere/target.dat"), data);
}

}  // namespace
}  // namespace t6
