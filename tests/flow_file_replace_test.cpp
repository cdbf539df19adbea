// The generator's programs NAME.pas, NAMEs.pas and conv.pas replace the old
// files only once they are written whole: a failure at any step leaves the
// old file byte for byte and no temporary file, and ends the run with the
// runtime error report.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "companions/companions.h"
#include "design/record_include.h"
#include "design/run_end.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

std::set<std::string> entries() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

struct ProgramFile {
    const char* file;
    // How many calls of each step the files written before it take, and a
    // write call well inside the file itself.
    int steps_before, writes_before;
    std::function<void(ScriptedTerminal&)> write;
};

Design loaded_typical() {
    Design d = test::typical_design();
    d.name = "ABC";
    d.new_design = false;
    for (int i = 1; i <= d.field_count(); ++i) d.fields[i].old_declaration = d.fields[i].declaration;
    return d;
}

const ProgramFile program_files[] = {
    // The record include file is written first.
    {"ABC.pas", 1, 400,
     [](ScriptedTerminal&) {
         Design d = test::typical_design();
         test::write_program(d);
     }},
    {"ABCs.pas", 0, 100,
     [](ScriptedTerminal&) {
         Design d = loaded_typical();
         write_sort_program(d);
     }},
    {"conv.pas", 0, 20,
     [](ScriptedTerminal&) {
         Design d = loaded_typical();
         write_conversion_program(d);
     }},
};

struct Fault {
    FileOp op;
    int error;
    int exit_code;
    const char* verb;
};

const Fault faults[] = {
    {FileOp::create, EACCES, err::access_denied, "creating"},
    {FileOp::write, ENOSPC, err::disk_write, "writing"},
    {FileOp::flush, EIO, err::disk_write, "writing"},
    {FileOp::close, EIO, err::disk_write, "closing"},
    {FileOp::rename, EACCES, err::access_denied, "replacing"},
};

struct ReplaceTest : ::testing::Test {
    test::ScratchDir dir;
    ScriptedTerminal term;
    void SetUp() override {
        attach_terminal(term);
        write_program_record_include(test::typical_design());  // abc.rcd, read by the sort writer
    }
    void TearDown() override { clear_file_faults(); }
};

TEST_F(ReplaceTest, AFailedWriteLeavesTheOldFile) {
    const std::string old_text = "old program\r\nkept as it was\r\n";
    for (const ProgramFile& p : program_files) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(p.file) + ", " + f.verb + " fails");
            test::write_text(p.file, old_text);
            const std::set<std::string> before = entries();
            inject_file_fault(f.op, f.error, f.op == FileOp::write ? p.writes_before : p.steps_before);
            std::string report;
            try {
                p.write(term);
                ADD_FAILURE() << "no error";
            } catch (const RunEnd& end) {
                EXPECT_EQ(end.exit_code, f.exit_code);
                report = end.message;
            }
            clear_file_faults();
            EXPECT_EQ(report, "Runtime error " + std::to_string(f.exit_code) + " at " + f.verb + " " + p.file + ".");
            EXPECT_EQ(test::slurp(p.file), old_text);
            EXPECT_EQ(entries(), before) << "a temporary file is left";
            term.keys.clear();
        }
    }
}

TEST_F(ReplaceTest, AWholeWriteReplacesTheOldFileAndLeavesNoOther) {
    for (const ProgramFile& p : program_files) {
        SCOPED_TRACE(p.file);
        test::write_text(p.file, "old program\r\n");
        std::set<std::string> before = entries();
        p.write(term);
        const std::string text = test::slurp(p.file);
        EXPECT_GT(text.size(), 500u);
        EXPECT_EQ(text.substr(text.size() - 5), "nd.\r\n");  // the last line, End. or end.
        EXPECT_EQ(entries(), before);
    }
}

// A program that is a link to a file elsewhere: the link is replaced by the
// new program, and the file it pointed at is left alone.
TEST_F(ReplaceTest, ALinkIsReplacedAndItsTargetLeftAlone) {
    for (const ProgramFile& p : program_files) {
        SCOPED_TRACE(p.file);
        fs::create_directories("elsewhere");
        const fs::path target = fs::path("elsewhere") / p.file;
        test::write_text(target, "the file the link points at\r\n");
        fs::create_symlink(target, p.file);
        p.write(term);
        EXPECT_FALSE(fs::is_symlink(p.file));
        EXPECT_TRUE(fs::is_regular_file(p.file));
        EXPECT_GT(fs::file_size(p.file), 500u);
        EXPECT_EQ(test::slurp(target), "the file the link points at\r\n");
    }
}

// A file of the same name in another letter case gives way to the new one.
TEST_F(ReplaceTest, AnOldSpellingGivesWay) {
    test::write_text("abc.PAS", "old program\r\n");
    Design d = test::typical_design();
    test::write_program(d);
    std::set<std::string> names = entries();
    EXPECT_EQ(names.count("ABC.pas"), 1u);
    EXPECT_EQ(names.count("abc.PAS"), 0u);
}

}  // namespace
}  // namespace t6
