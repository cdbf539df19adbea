// The run's first checks after the name (one run per design, a design file
// that cannot make a program) and what a failed write leaves: the design
// the user typed is kept before any program file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_flow.h"
#include "console/console.h"
#include "design/design_file.h"
#include "design/files.h"
#include "design/workplace.h"
#include "tests/console_keys.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::dir_entries;
using test::slurp;
using test::write_bytes;



struct Workplace : ::testing::Test {
    test::ScratchDir dir;
    ScriptedTerminal term;
    Workplace() { attach_terminal(term); }
    ~Workplace() override { clear_file_faults(); }
};

const std::string one_field =
    "2\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n6\r\n4\r\n0\r\n0\r\n7\r\n4\r\n20\r\nName:\r\nNAME : String20;\r\n";

TEST_F(Workplace, DesignHeldByAnotherRunEndsAtOnce) {
    write_bytes("ABC.var", one_field);
    DesignLock other;  // another run, as far as the lock can tell
    int error = 0;
    ASSERT_EQ(lock_design(other, "abc", error), LockState::taken);
    const auto before = dir_entries();
    test::queue_keys(term, "Abc<Enter>");
    const RunEnd end = run_generator();
    EXPECT_EQ(end.exit_code, 2);
    EXPECT_EQ(end.message, "The design Abc is in use by another tolvan6 run in this folder.");
    EXPECT_EQ(dir_entries(), before);
    EXPECT_EQ(slurp("ABC.var"), one_field);
    EXPECT_TRUE(term.keys.empty());
}

TEST_F(Workplace, LockIsGoneWhenTheRunEnds) {
    test::queue_keys(term, "abc<Enter>");  // waits in the definition when the keys run out
    run_generator();
    EXPECT_TRUE(dir_entries().empty());
    DesignLock next;
    int error = 0;
    EXPECT_EQ(lock_design(next, "ABC", error), LockState::taken);
    EXPECT_EQ(next.path, ".ABC.var.lock");
}

TEST_F(Workplace, HandEditedDesignIsRefusedWritingNothing) {
    struct Case {
        std::string file;
        const char* message;
        int exit_code;
    };
    std::string foo = one_field, row = one_field, bad = one_field;
    foo.replace(foo.find("String20;"), 9, "Foo99;");
    row.replace(row.find("\r\n4\r\n0\r\n"), 5, "\r\n30\r\n");
    bad.replace(bad.find("\r\n20\r\n"), 6, "\r\n2O\r\n");
    const Case cases[] = {
        {foo, "ABC.var line 16: type Foo99 is not in the type table", 2},
        {row, "ABC.var line 9: prompt row 30 is outside the screen (0 to 24)", 2},
        {bad, "Runtime error 106 at reading ABC.var line 14.", 106},
    };
    for (const Case& c : cases) {
        attach_terminal(term);
        write_bytes("ABC.var", c.file);
        test::queue_keys(term, "abc<Enter>n");  // not new: loaded
        const RunEnd end = run_generator();
        EXPECT_EQ(end.exit_code, c.exit_code) << c.message;
        EXPECT_EQ(end.message, c.message);
        EXPECT_EQ(dir_entries(), std::vector<std::string>{"ABC.var"}) << c.message;
        EXPECT_EQ(slurp("ABC.var"), c.file);
    }
}

// A new design of one String field, placed unmoved at column 40, row 12.
void type_one_field_design(ScriptedTerminal& term) {
    test::queue_keys(term, "abc<Enter>");
    test::queue_keys(term, "NAME<Enter>10<Enter>n");       // String20; one field: no key question
    term.type("y");                                        // write program
    test::queue_keys(term, "T<Enter>");                    // title
    test::queue_keys(term, "<Enter>Name:<Enter><Enter>");  // prompt placed, typed, input placed
}

const std::string typed_design =
    "2\r\n0\r\n1\r\n10\r\n0\r\n0\r\nT\r\n45\r\n11\r\n0\r\n0\r\n45\r\n11\r\n20\r\nName:\r\nNAME : String20;\r\n";
const std::string typed_record = "recs = record\r\n   NAME : String20;\r\nend;\r\n";

TEST_F(Workplace, FailedProgramWriteKeepsTheTypedDesign) {
    struct Case {
        int creates_before;  // ABC.var, abc.rcd, ABC.pas, ABCs.pas
        const char* message;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {0, "Runtime error 5 at creating ABC.var.", {}},
        {1, "Runtime error 5 at creating abc.rcd.", {"ABC.var"}},
        {2, "Runtime error 5 at creating ABC.pas.", {"ABC.var", "abc.rcd"}},
        {3, "Runtime error 5 at creating ABCs.pas.", {"ABC.pas", "ABC.var", "abc.rcd"}},
    };
    for (const Case& c : cases) {
        test::ScratchDir own;
        attach_terminal(term);
        type_one_field_design(term);
        inject_file_fault(FileOp::create, EACCES, c.creates_before);
        const RunEnd end = run_generator();
        clear_file_faults();
        EXPECT_EQ(end.exit_code, 5) << c.message;
        EXPECT_EQ(end.message, c.message);
        EXPECT_EQ(dir_entries(), c.left) << c.message;
        // Never a record file newer than the design file.
        if (c.creates_before > 0) {
            EXPECT_EQ(slurp("ABC.var"), typed_design) << c.message;
        }
        if (c.creates_before > 1) {
            EXPECT_EQ(slurp("abc.rcd"), typed_record) << c.message;
        }
    }
}

TEST_F(Workplace, DesignKeptAfterAFailureIsWrittenByTheNextRun) {
    type_one_field_design(term);
    inject_file_fault(FileOp::create, ENOSPC, 2);  // ABC.pas
    EXPECT_EQ(run_generator().exit_code, 101);
    clear_file_faults();
    attach_terminal(term);
    test::queue_keys(term, "abc<Enter>n");  // the design kept: not new
    term.type("Q");                         // field editor: nothing to change
    test::queue_keys(term, "y<Enter>");     // write program, keep the title
    term.type("y");                         // the sort program too
    term.type("n");                         // no conversion program
    const RunEnd end = run_generator();
    EXPECT_EQ(end.exit_code, 0) << end.message;
    EXPECT_EQ(end.message, "\n       Type COMPILE ABC to compile.\n\n");
    EXPECT_EQ(slurp("ABC.var"), typed_design);
    EXPECT_NE(slurp("ABC.pas").find("Program ABC;"), std::string::npos);
    EXPECT_EQ(dir_entries(), (std::vector<std::string>{"ABC.pas", "ABC.var", "ABCs.pas", "abc.rcd", "rcd.inc"}));
}

// What the dialogues write at their edges loads again: a prompt ending at
// the entry screen's last column (one past it refused first), an input
// area ending there after the places past it were refused, the next prompt
// placed unmoved there, an area at the bottom row, a formula placed
// unmoved, and a field inserted after the last one and placed unmoved at
// column 0.
TEST_F(Workplace, DesignsTheDialoguesWriteAtTheirEdgesLoadAgain) {
    auto ext = [&](int scan_code, int times) {
        for (int i = 0; i < times; ++i) term.ext(scan_code);
    };
    auto loads_unchanged = [](const std::string& name) {
        const std::string text = slurp(name);
        Design d = start_design();
        try {
            parse_design(d, text, name);
        } catch (const RunEnd& e) {
            ADD_FAILURE() << e.message;
            return;
        }
        EXPECT_EQ(design_file_text(d), text);
    };
    test::queue_keys(term, "abc<Enter>");
    test::queue_keys(term, "AA<Enter>20<Enter>y");  // real: 7 columns with places 5 and 1
    test::queue_keys(term, "BB<Enter>20<Enter>y");
    test::queue_keys(term, "CC<Enter>20<Enter>n");
    test::queue_keys(term, "<Enter><Enter>");                               // places 5 and 1
    test::queue_keys(term, "1<Enter>");                                     // sort key
    term.type("y");                                                         // write program
    test::queue_keys(term, "T<Enter>");                                     // title
    ext(scan::right, 39);                                                   // column 79, row 12
    test::queue_keys(term, "<Enter>" + std::string(40, 'a') + "<Enter>");  // runs to 118: refused
    ext(scan::left, 41);                                                    // column 38: the prompt ends at 77
    test::queue_keys(term, "<Enter><Enter>");                               // the prompt kept
    test::queue_keys(term, "<Enter>");                                      // input unmoved at 78: refused
    ext(scan::left, 7);                                                     // column 71: ends at 77
    test::queue_keys(term, "<Enter>");
    test::queue_keys(term, "<Enter>B<Enter><Enter>");  // prompt unmoved at 71, input at 72 refused
    ext(scan::left, 1);                                // column 71
    test::queue_keys(term, "<Enter>");
    ext(scan::left, 1);   // column 70
    ext(scan::down, 20);  // row 23
    test::queue_keys(term, "<Enter>C<Enter><Enter>");
    test::queue_keys(term, "y<Enter>CC*2<Enter>n");  // one formula, placed unmoved
    const RunEnd first = run_generator();
    ASSERT_EQ(first.exit_code, 0) << first.message;
    // AA: the prompt ends at 78 on row 11, the formula (kept in field 1's
    // group) at 71 on row 22, AA's input at 71 on row 11.
    EXPECT_NE(slurp("ABC.var").find("\r\n78\r\n11\r\n71\r\n22\r\n71\r\n11\r\n"), std::string::npos)
        << slurp("ABC.var");
    loads_unchanged("ABC.var");

    attach_terminal(term);
    test::queue_keys(term, "abc<Enter>n");                // the design again
    test::queue_keys(term, "I4<Enter>DD<Enter><Enter>");  // insert after the last: String1
    test::queue_keys(term, "<Enter><Enter><Enter>");      // prompt placed unmoved at column 0, row 1, left empty; input unmoved
    term.type("nQ");                                      // no other insert; quit the menu
    term.type("n");                                       // no program
    const RunEnd second = run_generator();
    ASSERT_EQ(second.exit_code, 0) << second.message;
    // Saved under the name as typed this time: no program was written.
    EXPECT_NE(slurp("abc.var").find("\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n\r\nDD : String1;\r\n"), std::string::npos)
        << slurp("abc.var");
    loads_unchanged("abc.var");
}

}  // namespace
}  // namespace t6
