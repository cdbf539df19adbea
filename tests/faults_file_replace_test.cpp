// Every call under the generator's file layer made to fail for real, one
// at a time (design/file_faults.h): each operation that writes a file,
// the calls it makes counted first, then each call of each kind failed in
// turn. Whatever fails, the file is whole (as it was, or, where only the
// folder's sync failed, the new one), the failure is said, and nothing
// else is left in the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/file_faults.h"
#include "design/run_end.h"
#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

Design small_design() { return test::design_of("abc", {"name : String20;", "age : Integer;"}); }

// What an operation said: "" when it worked.
using Said = std::string;

struct Operation {
    const char* what;
    const char* file;  // the file it writes
    bool fresh;        // the file is not there before
    std::function<Said()> run;
};

Said data_command(std::vector<std::string> args) {
    const test::Ran r = test::run_data(std::move(args));
    return r.code == 0 ? Said() : "exit " + std::to_string(r.code) + ": " + r.err;
}

Said save_design(const char* name) {
    try {
        Design d = small_design();
        save_design_file(d, name);
    } catch (const RunEnd& end) {
        return "exit " + std::to_string(end.exit_code) + ": " + end.message;
    }
    return "";
}

const Operation operations[] = {
    {"the design file over the old one", "xyz.var", false, [] { return save_design("xyz"); }},
    {"a new design file", "new.var", true, [] { return save_design("new"); }},
    {"import over the data file", "ABC.DAT", false,
     [] { return data_command({"import", "abc", "in.csv", "--replace"}); }},
    {"import where there is no data file", "ABC.DAT", true, [] { return data_command({"import", "abc", "in.csv"}); }},
    {"export over an old CSV file", "out.csv", false,
     [] { return data_command({"export", "abc", "--csv", "out.csv"}); }},
};

// The error each kind of call fails with.
int error_of(FileCall call) {
    switch (call) {
        case FileCall::open: return EACCES;
        case FileCall::write: return ENOSPC;
        default: return EIO;
    }
}

struct FileFaults : ::testing::Test {
    test::ScratchDir dir;
    const std::string old_text = "the old file, kept as it was\n";

    void SetUp() override {
        test::write_design(small_design());
        std::string csv = "name,age\n";
        for (int i = 0; i < 4000; ++i) csv += "someone " + std::to_string(i) + "," + std::to_string(i) + "\n";
        test::write_text("in.csv", csv);
    }
    void TearDown() override { clear_file_call_faults(); }

    // The folder as each run of `op` starts.
    void prepare(const Operation& op) const {
        fs::remove(op.file);
        if (op.fresh) return;
        // the data file of old records of the design, else any old text
        test::write_text(op.file, std::string(op.file) == "ABC.DAT" ? test::slurp("old.dat") : old_text);
    }
};

TEST_F(FileFaults, EachFailedCallIsSaidAndLosesAndLeavesNothing) {
    // old records for the data file: an import of a smaller CSV
    test::write_text("small.csv", "name,age\nOld,1\nOlder,2\n");
    ASSERT_EQ(test::run_data({"import", "abc", "small.csv"}).code, 0);
    fs::rename("ABC.DAT", "old.dat");

    int failures = 0;
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.what);
        // A whole run: what it writes and the calls it makes.
        prepare(op);
        const std::vector<std::string> before = test::dir_entries();
        const std::string old_bytes = op.fresh ? "" : test::slurp(op.file);
        clear_file_call_faults();
        ASSERT_EQ(op.run(), "");
        std::map<FileCall, int> calls;
        for (FileCall c : file_calls) calls[c] = file_calls_made(c);
        const std::string new_bytes = test::slurp(op.file);
        ASSERT_NE(new_bytes, old_bytes);
        for (FileCall c : {FileCall::open, FileCall::write, FileCall::fsync, FileCall::link})
            EXPECT_GT(calls[c], 0) << file_call_name(c) << " is never called";

        for (FileCall c : file_calls)
            for (int n = 1; n <= calls[c]; ++n) {
                SCOPED_TRACE(std::string(file_call_name(c)) + " call " + std::to_string(n) + " of " +
                             std::to_string(calls[c]) + " fails with " + std::strerror(error_of(c)));
                prepare(op);
                clear_file_call_faults();
                fail_file_call(c, n, error_of(c));
                const Said said = op.run();
                clear_file_call_faults();
                ++failures;
                EXPECT_NE(said, "") << "the failure is not said";
                const bool there = fs::exists(op.file);
                const std::string now = there ? test::slurp(op.file) : "";
                if (op.fresh)
                    EXPECT_TRUE(!there || now == new_bytes) << "a part of the new file is left";
                else
                    EXPECT_TRUE(there && (now == old_bytes || now == new_bytes)) << "the old file is lost";
                std::vector<std::string> expected = before;
                if (there && op.fresh) {
                    expected.push_back(op.file);
                    std::sort(expected.begin(), expected.end());
                }
                EXPECT_EQ(test::dir_entries(), expected) << "something is left behind";
            }
    }
    EXPECT_GT(failures, 30);
}

}  // namespace
}  // namespace t6
