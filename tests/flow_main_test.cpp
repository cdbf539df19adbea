/*
 * Runs the generator's whole dialogue, run_generator, on scripted keys and checks what it leaves
 * behind: screen, cursor, tones, files, exit code and closing message. The keys must be queued
 * before the call, which returns when the dialogue ends or the script runs out; running out gives
 * exit code 1, and tests use this to stop at a prompt and look at the screen. Tests that loop
 * share one terminal and scratch directory, so each round attaches the terminal again and resets
 * the tones or files it checks. The tests follow the dialogue from the name box through the field
 * editor to the written programs.
 */
#include "app/main_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/console_keys.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::screen_attr;
using test::screen_row;
using test::screen_text;
using test::dir_entries;
using test::slurp;
using test::write_bytes;

// What the empty name field shows, one byte for each of its seven positions. Screen text is
// compared as code page 437 bytes, which is why frames are written as hex escapes too.
const std::string placeholders(7, '\xFE');



struct MainFlow : ::testing::Test {
    test::ScratchDir dir;
    ScriptedTerminal term;
    MainFlow() { attach_terminal(term); }
    // The scripted keys run out: the run ends as when the terminal goes away.
    static constexpr int out_of_keys = 1;
};

TEST_F(MainFlow, BannerAndNameBox) {
    // With no keys queued the run stops at the name prompt, so the opening screen is still there
    // to read.
    run_generator();
    EXPECT_EQ(screen_text(14, 5, 23), "            TOLVAN6.EXE");
    for (int row = 6; row <= 8; ++row) EXPECT_NE(screen_text(14, row, 10), std::string(10, ' ')) << row;
    // The high hex digit of an attribute is the background and the low one the text: 0F is white
    // on black, 1F white on blue.
    EXPECT_EQ(screen_attr(14, 5), 0x0F);  // white on black
    EXPECT_EQ(screen_text(19, 10, 31), "\xDA" + std::string(29, '\xC4') + "\xBF");
    // The frame and the label take 17 columns from column 19, so the name field starts at column
    // 36, the position the other tests use. The right frame is at 19 + 30 = 49.
    EXPECT_EQ(screen_text(19, 11, 31), "\xB3  PROGRAM NAME: " + placeholders + ".PAS  \xB3");
    EXPECT_EQ(screen_text(19, 12, 31), "\xC0" + std::string(29, '\xC4') + "\xD9");
    EXPECT_EQ(screen_attr(19, 10), 0x1F);  // white on blue
    EXPECT_EQ(screen_attr(36, 11), 0x1F);
    EXPECT_EQ(screen_attr(49, 12), 0x1F);
    // The column just left of the frame must keep the black background, so the blue ends exactly
    // at the box.
    EXPECT_EQ(screen_text(18, 11, 1), " ");
    EXPECT_EQ(screen_attr(18, 11), 0x0F);
    // The notice lines are plain ASCII.
    for (int row = 5; row <= 8; ++row)
        for (char c : screen_row(row)) EXPECT_TRUE(c >= 32 && c < 127) << row;
}

TEST_F(MainFlow, EmptyNameEndsWithEveryTerminatingKey) {
    for (PcKey k : {PcKey{key::enter}, PcKey{key::tab}, PcKey{key::esc}, PcKey{scan::up, true},
                    PcKey{scan::down, true}}) {
        attach_terminal(term);
        // Set back by hand, so that the count belongs to this round alone.
        term.tones = 0;
        term.press(k);
        const RunEnd end = run_generator();
        EXPECT_EQ(end.exit_code, 0) << key_code(k);
        EXPECT_EQ(end.message, "") << key_code(k);
        EXPECT_EQ(term.tones, 0);
        EXPECT_TRUE(dir_entries().empty());
        EXPECT_EQ(screen_row(5), "");  // cleared
        EXPECT_EQ(screen_row(11), "");
        // Clearing must take the blue away as well; blank text alone would not show that.
        EXPECT_EQ(screen_attr(36, 11), 0x0F);
        EXPECT_EQ(console().cursor_shape, 1);
    }
}

TEST_F(MainFlow, RefusedNamesGiveToneAndPlaceholdersAgain) {
    // The names fail for different reasons: reserved words of Pascal, names already taken such as
    // ClrScr of the Crt unit, path characters, a digit in front, a blank inside, or nothing left
    // before the first dot. Three spellings of sort show that case does not matter.
    const char* refused[] = {"sort", "Sort", "SORT", "cr", "string", " ", ":", "a/b", "a\\b", "/", "\\", ".PAS", "..x",
                             "d", "edit", "ClrScr", "Title", "1ab", "a b", "label", "windows"};
    for (const char* name : refused) {
        attach_terminal(term);
        term.tones = 0;
        term.type(name);
        term.key(key::enter);
        // After a refusal the name is asked again, and with no keys left the run ends there with
        // exit code 1, not 0.
        const RunEnd end = run_generator();  // ends waiting for the name again
        EXPECT_EQ(end.exit_code, out_of_keys) << name;
        EXPECT_EQ(term.tones, 1) << name;
        EXPECT_EQ(screen_text(36, 11, 7), placeholders) << name;
        EXPECT_EQ(console().cursor_x, 36) << name;
        EXPECT_EQ(console().cursor_y, 11) << name;
        // Row 15 is where the new program question would appear; it must not be asked for a
        // refused name.
        EXPECT_EQ(screen_row(15), "") << name;
        EXPECT_TRUE(dir_entries().empty()) << name;
    }
}

TEST_F(MainFlow, AcceptedNameIsCutBeforeItsDot) {
    struct Case {
        const char* typed;
        PcKey terminator;
        const char* file;  // the design file already there
        const char* question;
    };
    // The question repeats the name as typed, up to its dot, while the design file is found in any
    // case. SORTED passes although SORT is refused, so the whole name is compared, not its
    // beginning.
    const Case cases[] = {
        {"ABC.PAS", {key::enter}, "ABC.var", "Will ABC be a new program? (Y/N) "},
        {"abc", {key::esc}, "ABC.var", "Will abc be a new program? (Y/N) "},  // Esc accepts; any case meets
        {"Abc.", {key::tab}, "abc.VAR", "Will Abc be a new program? (Y/N) "},
        {"SORTED", {scan::down, true}, "SORTED.var", "Will SORTED be a new program? (Y/N) "},
        {"inv2", {key::enter}, "INV2.var", "Will inv2 be a new program? (Y/N) "},
    };
    for (const Case& c : cases) {
        attach_terminal(term);
        // A design without fields. The first line of a design file is the number of fields plus
        // one, and the third is the key field.
        write_bytes(c.file, "1\r\n0\r\n1\r\n11\r\n0\r\n0\r\n\r\n");
        term.tones = 0;
        term.type(c.typed);
        term.press(c.terminator);
        const RunEnd end = run_generator();  // ends waiting for the answer
        EXPECT_EQ(end.exit_code, out_of_keys) << c.typed;
        EXPECT_EQ(term.tones, 0) << c.typed;
        const std::string question = c.question;
        EXPECT_EQ(screen_text(14, 15, static_cast<int>(question.size())), question) << c.typed;
        // The cursor waits right behind the question: the one for ABC has 33 characters from
        // column 14, so it stands in column 47.
        EXPECT_EQ(console().cursor_x, 14 + static_cast<int>(question.size()));
        EXPECT_EQ(screen_attr(14, 15), 0x0F);
        // The file keeps its own spelling and nothing is added while the question is still open.
        EXPECT_EQ(dir_entries(), std::vector<std::string>{c.file}) << c.typed;
        fs::remove(c.file);
    }
}

TEST_F(MainFlow, CtrlCEndsTheRunWithNothingSaved) {
    // Ctrl-C must work the same in an untouched name field and after some letters.
    for (const char* before : {"", "ab"}) {
        attach_terminal(term);
        term.type(before);
        term.key(key::ctrl_c);
        const RunEnd end = run_generator();
        EXPECT_EQ(end.exit_code, 0);
        EXPECT_EQ(end.message, "Program terminated by user");
        EXPECT_EQ(screen_row(25), "Program terminated by user");
        EXPECT_EQ(screen_attr(1, 25), 0x07);
        EXPECT_TRUE(dir_entries().empty());
    }
    // Later, at the write question's dialogues: the loaded design stays as it was.
    attach_terminal(term);
    const std::string old = "1\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n";
    write_bytes("ABC.var", old);
    test::queue_keys(term, "ABC<Enter>n");  // not new: the field editor loads it
    term.type("A");                         // add a field, then Ctrl-C in its name
    term.key(key::ctrl_c);
    const RunEnd end = run_generator();
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.message, "Program terminated by user");
    EXPECT_EQ(slurp("ABC.var"), old);
    // slurp gives the text "<missing>" for a file that does not exist, so this checks that rcd.inc
    // was not written.
    EXPECT_EQ(slurp("rcd.inc"), "<missing>");
    EXPECT_EQ(slurp("ABC.rcd"), "recs = record\r\nend;\r\n");  // written by the load
}

// A new design of two fields, not written.
TEST_F(MainFlow, NewDesignAnsweredNoIsSavedWithoutProgram) {
    test::queue_keys(term, "abc<Enter>");
    // Each field is entered as a name, a type number and the answer whether another follows; y
    // goes on and n ends the list.
    test::queue_keys(term, "NAME<Enter>10<Enter>y");  // String20
    test::queue_keys(term, "AGE<Enter>19<Enter>n");   // Integer
    test::queue_keys(term, "<Enter><Enter>");         // places 5 and 1
    test::queue_keys(term, "2<Enter>");               // sort key
    term.type("n");                                   // write question
    const RunEnd end = run_generator();
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.message, "");
    // The first line is 3 for two fields, and the third is the chosen key 2. The seventh line of
    // each field holds its length value, 20 for String20 and 150 for Integer.
    EXPECT_EQ(slurp("abc.var"),
              "3\r\n0\r\n2\r\n19\r\n5\r\n1\r\n\r\n"
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n20\r\n\r\nNAME : String20;\r\n"
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n150\r\n\r\nAGE : Integer;\r\n");
    EXPECT_EQ(slurp("rcd.inc"), "recs = record\r\n   NAME : String20;\r\n   AGE : Integer;\r\nend;\r\n");
    // No .pas file, because the write question was answered no, and no .rcd file, because no
    // design was loaded.
    EXPECT_EQ(dir_entries(), (std::vector<std::string>{"abc.var", "rcd.inc"}));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen_row(row), "") << row;
    EXPECT_EQ(console().cursor_shape, 1);
}

TEST_F(MainFlow, ExistingDesignAnsweredNewStartsEmpty) {
    // Title, key and field of this file must all be gone after the answer y, although the file has
    // the same name.
    write_bytes("ABC.var", "2\r\n0\r\n1\r\n11\r\n0\r\n0\r\nOld\r\n1\r\n1\r\n0\r\n0\r\n1\r\n1\r\n5\r\nP\r\nOLD : String5;\r\n");
    test::queue_keys(term, "ABC<Enter>y");                       // a new program after all
    // With a single field no sort key is asked for, so the script goes from the places straight to
    // the write question.
    test::queue_keys(term, "X<Enter>20<Enter>n<Enter><Enter>");  // one real field, places
    term.type("n");
    const RunEnd end = run_generator();
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(slurp("ABC.var"),
              "2\r\n0\r\n1\r\n20\r\n5\r\n1\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n200\r\n\r\nX : real;\r\n");
    // The .rcd file comes from loading a design, and here the old one was not loaded.
    EXPECT_EQ(slurp("ABC.rcd"), "<missing>");
}

TEST_F(MainFlow, DesignThatCannotBeWrittenIsSavedWithTheReason) {
    struct Case {
        const char* file;
        const char* reason;
    };
    // These designs load and can be edited, but a check before writing refuses them. They are
    // given as files because that brings in keys and names without going through the name and key
    // dialogues.
    const Case cases[] = {
        {"1\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n", "No program written: the design has no fields."},
        {"2\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n1\r\n1\r\n0\r\n0\r\n5\r\n1\r\n1\r\nC\r\nC : char;\r\n",
         "No program written: the key field cannot be of type char."},
        // The key names no field: with one field it becomes 1, here the char field.
        {"2\r\n0\r\n7\r\n11\r\n0\r\n0\r\nT\r\n1\r\n1\r\n0\r\n0\r\n5\r\n1\r\n1\r\nC\r\nC : Char;\r\n",
         "No program written: the key field cannot be of type char."},
        // Names written by hand that the generated program cannot compile.
        {"2\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n1\r\n1\r\n0\r\n0\r\n5\r\n1\r\n5\r\nF\r\nf : String5;\r\n",
         "No program written: the name f cannot be compiled."},
        {"3\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n1\r\n1\r\n0\r\n0\r\n5\r\n1\r\n5\r\nX\r\nx : String5;\r\n"
         "3\r\n2\r\n0\r\n0\r\n5\r\n2\r\n150\r\nX1\r\nX1 : Integer;\r\n",
         "No program written: the name x cannot be compiled."},
        {"2\r\n0\r\n1\r\n11\r\n0\r\n0\r\nT\r\n1\r\n1\r\n0\r\n0\r\n5\r\n1\r\n5\r\nL\r\nmy field : String5;\r\n",
         "No program written: the name my field cannot be compiled."},
    };
    for (const Case& c : cases) {
        attach_terminal(term);
        term.tones = 0;
        write_bytes("ABC.var", c.file);
        test::queue_keys(term, "ABC<Enter>n");  // loaded design, field editor menu
        term.type("Q");                         // quit it at once
        term.type("y");                         // write program
        const RunEnd end = run_generator();
        EXPECT_EQ(end.exit_code, 0) << c.reason;
        // The reason is given back in the closing message while the exit code stays 0: the design
        // was saved, so the run counts as a normal end.
        EXPECT_EQ(end.message, "\n" + std::string(c.reason) + "\n\n");
        EXPECT_EQ(term.tones, 1) << c.reason;
        const std::string saved = slurp("ABC.var");
        // Compares just the first line and the start of the second, since the key in the third may
        // be changed on the way, as 7 is to 1.
        EXPECT_EQ(saved.substr(0, 4), std::string(c.file).substr(0, 4));
        EXPECT_NE(slurp("rcd.inc"), "<missing>");
        EXPECT_EQ(slurp("ABC.pas"), "<missing>");
        EXPECT_EQ(slurp("ABCs.pas"), "<missing>");
        // The next round writes its own ABC.var and checks for files by name, so those of this
        // round have to go.
        fs::remove("ABC.var");
        fs::remove("ABC.rcd");
        fs::remove("rcd.inc");
    }
}

TEST_F(MainFlow, WrittenProgramEndsWithTheCompileMessageInUpperCase) {
    // One String field, a key that names no field: the key becomes 1.
    write_bytes("abc.var",
                "2\r\n0\r\n4\r\n11\r\n5\r\n1\r\nBooks\r\n"
                "8\r\n2\r\n0\r\n0\r\n9\r\n2\r\n20\r\nTitle:\r\nBOOK : String20;\r\n");
    test::queue_keys(term, "abc<Enter>n");  // loaded design
    term.type("Q");                         // leave the field editor
    term.type("y");                         // write program
    test::queue_keys(term, "<Enter>");      // keep the title
    term.type("y");                         // rewrite the sort program
    term.type("n");                         // no conversion program
    const RunEnd end = run_generator();
    EXPECT_EQ(end.exit_code, 0) << end.message;
    // The name was typed as abc, yet the message and the files of the program use upper case.
    EXPECT_EQ(end.message, "\n       Type COMPILE ABC to compile.\n\n");
    // The key went from 4 to 1; everything else is saved as it was loaded.
    EXPECT_EQ(slurp("ABC.var"),
              "2\r\n0\r\n1\r\n11\r\n5\r\n1\r\nBooks\r\n"
              "8\r\n2\r\n0\r\n0\r\n9\r\n2\r\n20\r\nTitle:\r\nBOOK : String20;\r\n");
    // The design has moved from abc.var to ABC.var, with no second copy left. abc.rcd keeps the
    // typed case. Upper case sorts before lower case in this list.
    EXPECT_EQ(dir_entries(), (std::vector<std::string>{"ABC.pas", "ABC.var", "ABCs.pas", "abc.rcd", "rcd.inc"}));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen_row(row), "") << row;
}

TEST_F(MainFlow, KeyNamingNoFieldIsChosenAgainBeforeWriting) {
    // Key 9 names no field, and with two fields there is no single choice to fall back on, unlike
    // the design with one field above.
    write_bytes("ABC.var",
                "3\r\n0\r\n9\r\n11\r\n5\r\n1\r\nT\r\n"
                "1\r\n1\r\n0\r\n0\r\n5\r\n1\r\n5\r\nA\r\nA : String5;\r\n"
                "1\r\n2\r\n0\r\n0\r\n5\r\n2\r\n5\r\nB\r\nB : String5;\r\n");
    test::queue_keys(term, "ABC<Enter>nQy");
    // No key is queued for the selection, so the run stops there with its prompt still on the
    // screen.
    const RunEnd end = run_generator();  // waits in the sort key selection
    EXPECT_EQ(end.exit_code, out_of_keys);
    bool asked = false;
    for (int row = 1; row <= 25; ++row) asked = asked || screen_row(row).find(" Sort key # ") != std::string::npos;
    EXPECT_TRUE(asked);
    // The programs depend on the key, so nothing may be written before it has been chosen.
    EXPECT_EQ(slurp("ABC.pas"), "<missing>");
}

}  // namespace
}  // namespace t6
