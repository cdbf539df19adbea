// The one way files are replaced, through both its callers (the generator's
// text files and the data commands' files): the old file's mode is kept,
// a dead run's temporary files go at the next write of the same file, and
// writers killed at any moment leave nothing once the next run is done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "design/design_file.h"
#include "design/files.h"
#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::dir_entries;
using test::run_data;
using test::write_text;

Design small_design() { return test::design_of("abc", {"name : String20;", "age : Integer;"}); }

mode_t mode_of(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct Writer {
    const char* what;
    const char* file;  // the file it replaces
    std::function<void()> write;
};

// Each writes its file once; the design (abc.var) and a CSV are there.
const Writer writers[] = {
    {"the design file", "abc.var", [] { save_design_file(small_design(), "abc"); }},
    {"import", "ABC.DAT", [] { EXPECT_EQ(run_data({"import", "abc", "in.csv", "--replace"}).code, 0); }},
    {"export", "out.csv", [] { EXPECT_EQ(run_data({"export", "abc", "--csv", "out.csv"}).code, 0); }},
};

struct FileReplace : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        test::write_design(small_design());
        std::string csv = "name,age\n";
        for (int i = 0; i < 3000; ++i) csv += "someone " + std::to_string(i) + "," + std::to_string(i) + "\n";
        write_text("in.csv", csv);
    }
};

TEST_F(FileReplace, TheOldFilesModeIsKept) {
    const mode_t mask = umask(022);
    for (const Writer& w : writers) {
        for (mode_t mode : {0600, 0640, 0755}) {
            SCOPED_TRACE(std::string(w.what) + " over mode " + std::to_string(mode));
            if (!fs::exists(w.file)) write_text(w.file, "");
            ASSERT_EQ(chmod(w.file, mode), 0);
            w.write();
            EXPECT_EQ(mode_of(w.file), mode);
        }
        // A new file gets what the umask leaves.
        for (mode_t new_mask : {022, 077}) {
            SCOPED_TRACE(std::string(w.what) + ", new, umask " + std::to_string(new_mask));
            fs::remove(w.file);
            umask(new_mask);
            w.write();
            umask(022);
            EXPECT_EQ(mode_of(w.file), 0666 & ~new_mask);
        }
    }
    umask(mask);
}

// A design saved under another letter case of its file's name replaces
// that file and keeps its mode (and nothing of the old spelling stays).
TEST_F(FileReplace, AnotherLetterCaseOfTheNameKeepsTheFilesMode) {
    const mode_t mask = umask(022);
    for (mode_t mode : {0600, 0640, 0660}) {
        SCOPED_TRACE("ABC.var of mode " + std::to_string(mode));
        for (const std::string& e : dir_entries())
            if (e.size() > 4 && e.substr(e.size() - 4) == ".var") fs::remove(e);
        write_text("ABC.var", design_file_text(small_design()));
        ASSERT_EQ(chmod("ABC.var", mode), 0);
        save_design_file(small_design(), "abc");
        EXPECT_EQ(mode_of("abc.var"), mode);
        EXPECT_FALSE(fs::exists("ABC.var"));
    }
    umask(mask);
}

// The number of a process that has ended.
pid_t dead_pid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(FileReplace, ADeadRunsTemporaryFilesGoAtTheNextWrite) {
    const std::string dead = std::to_string(dead_pid());
    const std::string alive = std::to_string(getppid());
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        const std::string base = std::string(".") + w.file + ".";
        const std::vector<std::string> kept = {base + alive + "-1~", base + "x-1~", base + dead + "-1"};
        for (const std::string& name : kept) write_text(name, "kept");
        write_text(base + dead + "-1~", "left by a killed run");
        write_text(base + dead + "-7~", "left by a killed run");
        w.write();
        for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
        EXPECT_FALSE(fs::exists(base + dead + "-1~"));
        EXPECT_FALSE(fs::exists(base + dead + "-7~"));
        for (const std::string& name : kept) fs::remove(name);
    }
}

// The writer in a child process, over and over, killed after a few
// milliseconds (mostly while it syncs); then one whole run. Only the file
// itself is left.
TEST_F(FileReplace, KilledWritersLeaveNothingAfterTheNextRun) {
    for (const Writer& w : {writers[0], writers[1]}) {
        SCOPED_TRACE(w.what);
        w.write();
        const std::vector<std::string> before = dir_entries();
        for (int delay_ms : {1, 2, 3, 5, 8, 13}) {
            const pid_t child = fork();
            if (child == 0) {
                for (;;) w.write();
            }
            ASSERT_GT(child, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        w.write();
        EXPECT_EQ(dir_entries(), before);
    }
}

}  // namespace
}  // namespace t6
