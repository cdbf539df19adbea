// Every call under the generated programs' file layer made to fail for
// real, one at a time: the programs compiled against the library with its
// test seam (support/filelayer_faults.inc), the calls of each operation
// counted in a whole run, then each call of each kind failed in turn. The
// data file stays whole (as it was, or the complete new one where only the
// folder's sync failed), the failure is said, and nothing else is left.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "companions/companions.h"
#include "tests/support_fixtures.h"
#include "tests/support_session.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;

const char* const calls[] = {"open", "write", "fsync", "link", "rename", "close"};

int error_of(const std::string& call) {
    if (call == "open") return EACCES;
    if (call == "write") return ENOSPC;
    return EIO;
}

struct Ran {
    int code = -1;
    std::string said;  // its standard error and output
};

// The program as the command runs it, failing the n-th call of `call`
// (none when n is 0); its calls counted in calls.txt.
Ran run(const std::string& command, const std::string& call, int n) {
    fs::remove("calls.txt");
    fs::remove("ABC.LAY");  // the data file's layout record, which the programs write: each run as the first
    std::string env = "T6_FILE_CALLS=calls.txt ";
    if (n > 0) env += "T6_FILE_FAULTS=" + call + ":" + std::to_string(n) + ":" + std::to_string(error_of(call)) + " ";
    const int status = std::system(("env " + env + command + " < /dev/null > ran.out 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp("ran.out")};
}

std::map<std::string, int> counted() {
    std::map<std::string, int> made;
    std::istringstream in(slurp("calls.txt"));
    std::string call;
    while (in >> call) ++made[call];
    return made;
}

struct Operation {
    const char* what;
    const char* command;
    const char* keeps_its_file;  // a file of its own that a failure may leave, or nullptr
    // Its last write, once the data file is in place, may fail unsaid:
    // the conversion's layout record, whose form until then still tells
    // the layout.
    bool last_write_may_fail;
};

const Operation operations[] = {
    {"the sort program", "./ABCs", nullptr, false},
    {"the conversion program", "./conv", "ABC.TMP", true},
};

struct ProgramFaults : ::testing::Test {
    test::ScratchDir dir;
    std::string old_data;

    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        Design d = test::typical_design();
        test::write_design_programs(d);
        // the conversion of these records to a design with a field more
        d.name = "ABC";
        d.new_design = false;
        for (int i = 1; i <= d.field_count(); ++i) d.fields[i].old_declaration = d.fields[i].declaration;
        test::add_field_at(d, "town : String10;", "Town:", 5, 10, 11, 10).changed = 1;
        write_conversion_program(d);
        const std::string build = "T6_FILE_FAULTS_BUILD=1 " + std::string(T6_SOURCE_DIR) + "/scripts/compile ABC > compile.log 2>&1";
        ASSERT_EQ(std::system(build.c_str()), 0) << slurp("compile.log");
        old_data = test::typical_record("Jones", 40) + test::typical_record("Adams", 30) + test::typical_record("Smith", 20);
    }
};

TEST_F(ProgramFaults, EachFailedCallIsSaidAndLosesAndLeavesNothing) {
    int failures = 0, quiet = 0;
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.what);
        test::write_text("ABC.DAT", old_data);
        for (const char* own : {"calls.txt", "ran.out", "ABC.LAY"}) fs::remove(own);
        const std::vector<std::string> before = test::dir_entries();
        Ran whole = run(op.command, "", 0);
        ASSERT_EQ(whole.code, 0) << whole.said;
        const std::string new_data = slurp("ABC.DAT");
        const std::map<std::string, int> made = counted();
        for (const char* c : {"open", "write", "fsync", "rename", "close"})
            EXPECT_GT(made.count(c) ? made.at(c) : 0, 0) << c << " is never called";
        for (const char* call : calls) {
            const int count = made.count(call) ? made.at(call) : 0;
            for (int n = 1; n <= count; ++n) {
                SCOPED_TRACE(std::string(call) + " call " + std::to_string(n) + " of " + std::to_string(count));
                test::write_text("ABC.DAT", old_data);
                const Ran r = run(op.command, call, n);
                ++failures;
                const std::string now = slurp("ABC.DAT");
                EXPECT_TRUE(now == old_data || now == new_data) << "the data file is lost";
                if (r.code == 0 && op.last_write_may_fail && now == new_data && now != old_data) {
                    ++quiet;
                } else {
                    EXPECT_NE(r.code, 0) << "the failure is not said: " << r.said;
                    if (now != old_data) EXPECT_EQ(r.said.find("not changed"), std::string::npos) << r.said;
                    EXPECT_TRUE(r.said.find("Runtime error") != std::string::npos ||
                                r.said.find("ABC") != std::string::npos)
                        << r.said;
                }
                std::vector<std::string> after = test::dir_entries();
                for (const char* own : {"calls.txt", "ran.out", "ABC.LAY"}) std::erase(after, own);
                // the conversion's own new file, complete, where its rename
                // over the data file failed
                if (op.keeps_its_file && fs::exists(op.keeps_its_file)) {
                    EXPECT_EQ(slurp(op.keeps_its_file), new_data);
                    std::erase(after, op.keeps_its_file);
                }
                EXPECT_EQ(after, before) << "something is left behind";
            }
        }
    }
    EXPECT_GT(failures, 10);
    EXPECT_LT(quiet, failures / 3);
}

// The rewrites of the data program's menu keys, in a terminal: F6 (the
// data file without its blank records), F7 (the backup) and F3 (the
// settings). The calls from the key to the answer on the screen are
// counted, then each failed in turn.
struct MenuRewrite {
    const char* key;
    const char* file;      // the file it writes
    const char* done;      // what the screen says when it is done
    const char* failed;    // ... when it failed
    const char* in_place;  // ... when only the folder's sync failed, after the name was taken
};

const MenuRewrite menu_rewrites[] = {
    {"F6", "ABC.DAT", "blank records removed", "Could not rewrite ABC.DAT; it is unchanged.",
     "Blank records removed; folder of ABC.DAT not synced."},
    {"F7", "ABC.BAK", "Backup written to ABC.BAK.", "Backup failed: ABC.BAK unchanged.",
     "Backup written to ABC.BAK; its folder was not synced."},
    {"F3", "ABC.CNF", "", "The settings file could not be written.", "The settings file could not be written."},
};

TEST_F(ProgramFaults, EachFailedCallOfTheMenusRewritesIsSaid) {
    if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const std::string data = test::typical_record("Jones", 40) + test::typical_record("", 0) +
                             test::typical_record("Adams", 30);
    // One run of the program: the key pressed with the n-th call of `call`
    // failing (none when n is 0); the screen's answer.
    auto press = [&](const MenuRewrite& m, const std::string& call, int n, std::map<std::string, int>* before) {
        test::write_text("ABC.DAT", data);
        test::write_text("ABC.BAK", "old backup");
        test::write_text("ABC.CNF", "HB=3\n");
        for (const char* own : {"calls.txt", "ABC.LAY", "rc.txt"}) fs::remove(own);
        std::string env = "T6_FILE_CALLS=calls.txt ";
        if (n > 0) env += "T6_FILE_FAULTS=" + call + ":" + std::to_string(n) + ":" + std::to_string(error_of(call)) + " ";
        test::TmuxSession s({.command = "env LANG=C.UTF-8 " + env + "./ABC", .exit_file = "rc.txt"});
        EXPECT_TRUE(s.shows("Records: 3")) << s.screen();
        if (before) *before = counted();
        s.keys(m.key);
        if (std::string(m.key) == "F3") {
            EXPECT_TRUE(s.shows("Up/Down picks a colour")) << s.screen();
            s.keys("Enter");
        }
        std::string answer;
        test::eventually([&] {
            const std::string screen = s.screen();
            for (const char* said : {m.failed, m.done, m.in_place})
                if (*said && screen.find(said) != std::string::npos) answer = said;
            return !answer.empty() || (std::string(m.key) == "F3" && screen.find("Up/Down") == std::string::npos);
        });
        return answer;
    };
    int failures = 0;
    for (const MenuRewrite& m : menu_rewrites) {
        SCOPED_TRACE(m.key);
        std::map<std::string, int> at_key;
        ASSERT_EQ(press(m, "", 0, &at_key), m.done);
        const std::string new_bytes = slurp(m.file);
        const std::map<std::string, int> at_answer = counted();
        for (const char* call : calls) {
            const int first = at_key.count(call) ? at_key.at(call) : 0;
            const int last = at_answer.count(call) ? at_answer.at(call) : 0;
            for (int n = first + 1; n <= last; ++n) {
                SCOPED_TRACE(std::string(call) + " call " + std::to_string(n - first) + " of " +
                             std::to_string(last - first));
                const std::string old_bytes = std::string(m.file) == "ABC.DAT" ? data
                                              : std::string(m.file) == "ABC.BAK" ? "old backup" : "HB=3\n";
                const std::string answer = press(m, call, n, nullptr);
                ++failures;
                const std::string now = slurp(m.file);
                EXPECT_TRUE(now == old_bytes || now == new_bytes) << "the file is lost";
                EXPECT_EQ(answer, now == old_bytes ? m.failed : m.in_place) << "the failure is not said as it is";
                for (const std::string& e : test::dir_entries()) EXPECT_EQ(e.find('~'), std::string::npos) << e;
            }
        }
    }
    EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace t6
