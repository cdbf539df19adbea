// A run of the generator killed while it writes the files of a changed
// design (tests/golden/changed): at each file it creates and at each file
// that takes its name (the design file takes its name last). What is left
// is the old design file, from which the same run again writes every file
// as the golden has it, the conversion program too.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_flow.h"
#include "console/console.h"
#include "design/files.h"
#include "tests/golden_support.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using namespace test;

const fs::path golden = golden_root() / "changed";
const std::vector<std::string> written = {"STOCK.pas", "STOCK.var", "STOCKs.pas", "conv.pas", "rcd.inc", "stock.rcd"};

std::string bytes_of(const fs::path& p) {
    std::string b;
    return read_file(p, b) ? b : std::string("<missing>");
}

// The changed design's run in a child process, killed at the `after`+1th
// `op`, or to its end when `op` is not given; the child's wait status.
int run_changed(const FileOp* op, int after) {
    std::string answers;
    EXPECT_TRUE(read_file(golden / "answers", answers));
    const pid_t pid = fork();
    if (pid == 0) {
        ScriptedTerminal term;
        attach_terminal(term);
        type_script(term, answers);
        if (op) inject_file_fault(*op, kill_run, after);
        const RunEnd end = run_generator();
        if (end.exit_code != 0 || !term.keys.empty()) std::fprintf(stderr, "%s\n%s\n", end.message.c_str(), screen_dump().c_str());
        _exit(end.exit_code == 0 && term.keys.empty() ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void expect_as_golden() {
    for (const std::string& name : written) EXPECT_EQ(bytes_of(name), bytes_of(golden / name)) << name;
}

TEST(GoldenKill, AKilledRunLeavesTheOldDesignOrTheNewFiles) {
    if (updating_goldens()) GTEST_SKIP() << "only writing the goldens";
    const std::string old_design = bytes_of(golden / "before" / "STOCK.var");
    struct Point {
        FileOp op;
        const char* what;
    };
    int killed = 0;
    for (const Point& p : {Point{FileOp::create, "creating"}, Point{FileOp::rename, "naming"}}) {
        for (int after = 0;; ++after) {
            SCOPED_TRACE(std::string(p.what) + " file " + std::to_string(after + 1));
            ScratchDir dir;
            fs::copy_file(golden / "before" / "STOCK.var", "STOCK.var");
            const int status = run_changed(&p.op, after);
            if (!WIFSIGNALED(status)) {
                // Past the last file: the run ended by itself.
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                ASSERT_GE(after, 6);
                expect_as_golden();
                break;
            }
            ASSERT_EQ(WTERMSIG(status), SIGKILL);
            ++killed;
            // The old design is there: the run again writes the conversion
            // and every other file.
            ASSERT_EQ(bytes_of("STOCK.var"), old_design);
            ASSERT_EQ(run_changed(nullptr, 0), 0);
            expect_as_golden();
            std::vector<std::string> entries;
            for (const auto& e : fs::directory_iterator("."))
                if (e.path().filename().string().find(".lock") == std::string::npos)
                    entries.push_back(e.path().filename().string());
            std::sort(entries.begin(), entries.end());
            EXPECT_EQ(entries, written) << "nothing else is left behind";
        }
    }
    EXPECT_GE(killed, 12);
}

}  // namespace
}  // namespace t6
