/*
 * Checks the text of the record declaration built from a design and the two files that carry it,
 * ABC.rcd and rcd.inc. The expected bytes sit in one constant, so the direct writers and the load
 * are compared with the same text. The tests that touch files work in a ScratchDir, because the
 * file names are relative to the current directory. The last test makes four file operations fail
 * in turn and expects a RunEnd with the old file intact.
 */
#include "design/record_include.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "design/design_file.h"
#include "design/files.h"
#include "design/run_end.h"
#include "tests/test_support.h"

namespace t6 {

namespace {

using test::ScratchDir;
using test::slurp;

Design two_fields(const char* name) {
    Design d = start_design();
    d.name = name;
    // next_field is one past the last field in use, so 3 makes fields 1 and 2 the record.
    d.next_field = 3;
    d.fields[1].declaration = "NAME : String20;";
    d.fields[1].length = 20;
    d.fields[2].declaration = "AGE : Integer;";
    d.fields[2].length = 150;
    d.fields[3].declaration = "STALE : real;";  // beyond N: never written
    return d;
}

const char* const two_field_text = "recs = record\r\n   NAME : String20;\r\n   AGE : Integer;\r\nend;\r\n";

TEST(RecordInclude, LinesOfTheRecordDeclaration) {
    Design empty = start_design();
    EXPECT_EQ(record_include_lines(empty), (std::vector<std::string>{"recs = record", "end;"}));
    EXPECT_EQ(record_include_lines(two_fields("X")),
              (std::vector<std::string>{"recs = record", "   NAME : String20;", "   AGE : Integer;", "end;"}));
}

TEST(RecordInclude, BothFilesHoldTheSameBytes) {
    ScratchDir dir;
    // These names differ from the written ones only in case, so on a case-sensitive file system a
    // writer that merely created its file would leave them beside it.
    std::ofstream("abc.RCD", std::ios::binary) << "old";
    std::ofstream("RCD.INC", std::ios::binary) << "old";
    const Design d = two_fields("ABC");
    write_program_record_include(d);
    write_rcd_inc(d);
    EXPECT_EQ(slurp("ABC.rcd"), two_field_text);
    EXPECT_EQ(slurp("rcd.inc"), two_field_text);
    // Replaced under the spelling asked for, the other spellings gone.
    EXPECT_EQ(slurp("abc.RCD"), "<missing>");
    EXPECT_EQ(slurp("RCD.INC"), "<missing>");
}

TEST(RecordInclude, LoadWritesTheProgramFileFromTheLoadedLayout) {
    ScratchDir dir;
    save_design(two_fields("ABC"));
    EXPECT_EQ(slurp("ABC.rcd"), "<missing>");  // a save writes rcd.inc only

    Design d = start_design();
    d.name = "ABC";
    load_design(d);
    EXPECT_EQ(slurp("ABC.rcd"), two_field_text);

    // Edited and saved without writing: rcd.inc follows the edit, ABC.rcd keeps the loaded layout.
    d.fields[2].declaration = "YEARS : real;";
    save_design(d);
    EXPECT_EQ(slurp("rcd.inc"), "recs = record\r\n   NAME : String20;\r\n   YEARS : real;\r\nend;\r\n");
    EXPECT_EQ(slurp("ABC.rcd"), two_field_text);
}

TEST(RecordInclude, FailedWriteLeavesTheOldFile) {
    for (FileOp op : {FileOp::create, FileOp::write, FileOp::flush, FileOp::rename}) {
        // A new directory for each operation keeps the final entry count at exactly one file.
        ScratchDir dir;
        std::ofstream("rcd.inc", std::ios::binary) << "old";
        inject_file_fault(op, ENOSPC);
        bool ended = false;
        try {
            write_rcd_inc(two_fields("ABC"));
        } catch (const RunEnd& e) {
            ended = true;
            EXPECT_EQ(e.exit_code, 101);
            EXPECT_NE(e.message.find("rcd.inc."), std::string::npos) << e.message;
        }
        // The fault is cleared on either path, before the next pass injects another one.
        clear_file_faults();
        EXPECT_TRUE(ended);
        EXPECT_EQ(slurp("rcd.inc"), "old");
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++entries;
        EXPECT_EQ(entries, 1) << "temporary file left behind";
    }
}

}  // namespace
}  // namespace t6
