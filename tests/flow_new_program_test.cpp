// tolvan6 new in the process: refusals that come from the folder (another
// run on the design, a program file that cannot be replaced) and a write
// that fails part way, which leaves no design and no data file behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/new_program.h"
#include "design/files.h"
#include "design/workplace.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

std::string read_back(std::FILE* f) {
    std::rewind(f);
    std::string s;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) s.append(buf, n);
    std::fclose(f);
    return s;
}

Outcome run_new(const std::vector<std::string>& operands) {
    std::vector<std::string> args{"tolvan6", "new"};
    args.insert(args.end(), operands.begin(), operands.end());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = run_new_command(args, out, err);
    return {code, read_back(out), read_back(err)};
}

const char* const table = "Name,Qty\nnut,3\nbolt,12\n";

TEST(NewProgramFolder, AnotherRunOnTheDesignOrAFileThatCannotBeReplacedWritesNothing) {
    test::ScratchDir dir;
    test::write_bytes("t.csv", table);
    {
        DesignLock held;
        int error = 0;
        ASSERT_EQ(lock_design(held, "inv", error), LockState::taken);
        const Outcome o = run_new({"INV", "--from", "t.csv"});
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.err, "tolvan6 new: the design INV is in use by another tolvan6 run in this folder\nNothing was written.\n");
    }
    fs::create_directory("INV.pas");
    const Outcome o = run_new({"inv", "--from", "t.csv"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "tolvan6 new: INV.pas cannot be replaced: Is a directory\nNothing was written.\n");
    EXPECT_EQ(test::dir_entries(), (std::vector<std::string>{"INV.pas", "t.csv"}));
}

TEST(NewProgramFolder, ADesignThatCannotBeWrittenTakesItsDataFileAlong) {
    test::ScratchDir dir;
    test::write_bytes("t.csv", table);
    // inv.rcd, rcd.inc, INV.pas and INVs.pas are made; INV.var is not.
    inject_file_fault(FileOp::create, ENOSPC, 4);
    const Outcome o = run_new({"inv", "--from", "t.csv"});
    clear_file_faults();
    EXPECT_EQ(o.code, 101);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "tolvan6 new: Runtime error 101 at creating INV.var.\nINV.var and INV.DAT were not made.\n");
    EXPECT_FALSE(fs::exists("INV.DAT"));
    EXPECT_FALSE(fs::exists("INV.var"));
    // Tried again once the disk has room, it is made.
    const Outcome again = run_new({"inv", "--from", "t.csv"});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(fs::exists("INV.var"));
    EXPECT_TRUE(fs::exists("INV.DAT"));
}

}  // namespace
}  // namespace t6
