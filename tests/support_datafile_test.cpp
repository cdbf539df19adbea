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
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "companions/companions.h"
#include "console/terminal.h"
#include "tests/command_output.h"
#include "tests/console_pty.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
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
        write_program_files(d, d.key_field);
        write_sort_program(d);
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
    ScriptedTerminal term;
    attach_terminal(term);
    term.type("YY");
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

TEST_F(DataFileTest, EmptyMissingAndMisfitDataFiles) {
    write_text("ABC.DAT", "");
    EXPECT_EQ(run("./ABCs </dev/null >sort.log 2>&1"), 0) << slurp("sort.log");
    EXPECT_NE(slurp("sort.log").find("ABC.DAT holds no records: nothing to sort."), std::string::npos)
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
