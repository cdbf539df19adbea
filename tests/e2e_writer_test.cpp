// The built generator in a real terminal (tmux, 80 by 25): the typical
// first run from the program name to the compile message, and every file
// it leaves behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "companions/companions.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

using test::have_tmux;

// The design the typical run below must end with.
Design typical_design() {
    Design d = test::design_named("abc", "Address list");
    // The type picked last becomes the default: the run answers 10 for name, then 19 for age, so
    // 19 is what stays.
    d.default_type = 19;
    d.new_design = true;
    // One past the last field in use: fields count from 1 here, so two fields give 3.
    d.next_field = 3;
    // After the prompt text and the length come the column just past the prompt, its row, then the
    // input's column and row. "Name:" has 5 characters from column 5, so it ends at 10, and one
    // press of Right puts the input at 11.
    d.fields[1] = {"name : String20;", "", "Name:", 20, 10, 5, 11, 5, 0};
    d.fields[2] = {"age : Integer;", "", "Age:", 150, 9, 7, 11, 7, 0};
    return d;
}

// NAME.pas and NAMEs.pas as the writers give them for `d`, written elsewhere.
struct Expected {
    std::string program, sort_program;
};
Expected expected_programs(Design d) {
    test::ScratchDir dir;
    test::write_program(d);
    {
        TextOut out;
        open_out(out, d.name + "s.pas", false);
        write_sort_text(out, d);
        // Closed before the files are read back below, so that no text is still waiting in a
        // buffer.
        out.close();
    }
    return {test::slurp(d.name + ".pas"), test::slurp(d.name + "s.pas")};
}

TEST(E2eWriter, TypicalFirstRunWritesEveryFile) {
    if (!have_tmux()) GTEST_SKIP() << "no tmux";
    // Worked out before this test's own folder exists, so the expected files cannot turn up in the
    // listing further down.
    const Expected want = expected_programs(typical_design());
    test::ScratchDir dir;
    test::TmuxSession t(dir.dir, {"TERM=xterm", true});
    ASSERT_TRUE(t.shows("PROGRAM NAME:")) << t.screen();
    t.line("abc");
    ASSERT_TRUE(t.shows("Variable name =")) << t.screen();
    t.line("name");
    ASSERT_TRUE(t.shows("Which type for this variable?")) << t.screen();
    t.keys("1 0 Enter");
    ASSERT_TRUE(t.shows("Another variable? (Y/N)")) << t.screen();
    t.keys("y");
    // The count tells this screen from the first field's, where a wait for "Variable name" could
    // be met by text still standing there.
    ASSERT_TRUE(t.shows("Avail =  48")) << t.screen();
    t.line("age");
    ASSERT_TRUE(t.shows("Which type for this variable?")) << t.screen();
    t.keys("1 9 Enter");
    ASSERT_TRUE(t.shows("Another variable? (Y/N)")) << t.screen();
    t.keys("n");
    ASSERT_TRUE(t.shows("Number of places before decimal?")) << t.screen();
    // Enter alone takes the offered answer; the two answers come back as the 5 and the 1 after the
    // 19 in ABC.var.
    t.keys("Enter");
    ASSERT_TRUE(t.shows("Number of places after decimal?")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.shows("Sort key #")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.shows("Write program? (Y/N)")) << t.screen();
    t.keys("y");
    ASSERT_TRUE(t.shows("Title for program:")) << t.screen();
    t.line("Address list");
    ASSERT_TRUE(t.shows("Move cursor to location for name prompt and press ENTER")) << t.screen();
    t.repeat("Left", 35);  // from column 40, row 12 to column 5, row 6
    t.repeat("Up", 6);
    t.keys("Enter");
    ASSERT_TRUE(t.shows("Type in the prompt:")) << t.screen();
    t.line("Name:");
    ASSERT_TRUE(t.shows("Now move cursor to location for name input and press ENTER")) << t.screen();
    t.keys("Right Enter");
    ASSERT_TRUE(t.shows("Move cursor to location for age prompt and press ENTER")) << t.screen();
    // The cursor still stands where the name input was put, column 11. Six to the left gives
    // column 5 and two down gives stored row 7; "Age:" then ends at 9, and two presses of Right
    // reach column 11 again.
    t.repeat("Left", 6);
    t.repeat("Down", 2);
    t.keys("Enter");
    ASSERT_TRUE(t.shows("Type in the prompt:")) << t.screen();
    t.line("Age:");
    ASSERT_TRUE(t.shows("Now move cursor to location for age input and press ENTER")) << t.screen();
    t.keys("Right Right Enter");
    ASSERT_TRUE(t.shows("Do you want to add formulas? (Y/N)")) << t.screen();
    t.keys("n");
    // The files are looked at only after the exit status shows, when the run can no longer be
    // writing them.
    ASSERT_TRUE(t.shows("EXIT=0")) << t.screen();
    EXPECT_NE(t.screen().find("       Type COMPILE ABC to compile."), std::string::npos) << t.screen();

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.dir)) names.push_back(e.path().filename().string());
    // A directory lists its entries in no fixed order. The comparison is with the full list, so a
    // lock or temporary file left behind fails it too.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ABC.pas", "ABC.var", "ABCs.pas", "abc.rcd", "rcd.inc"}));

    const std::string record = "recs = record\r\n   name : String20;\r\n   age : Integer;\r\nend;\r\n";
    EXPECT_EQ(test::slurp("abc.rcd"), record);
    EXPECT_EQ(test::slurp("rcd.inc"), record);
    // Each field takes nine lines, with its length after the positions, unlike the order in
    // typical_design().
    EXPECT_EQ(test::slurp("ABC.var"),
              "3\r\n0\r\n1\r\n19\r\n5\r\n1\r\nAddress list\r\n"
              "10\r\n5\r\n0\r\n0\r\n11\r\n5\r\n20\r\nName:\r\nname : String20;\r\n"
              "9\r\n7\r\n0\r\n0\r\n11\r\n7\r\n150\r\nAge:\r\nage : Integer;\r\n");
    const std::string program = test::slurp("ABC.pas");
    EXPECT_EQ(program, want.program);
    EXPECT_EQ(test::slurp("ABCs.pas"), want.sort_program);
    // The placed prompts reach the form as typed.
    EXPECT_NE(program.find("\r\nGoToXY(5,5);\r\nwrite('Name:');\r\n"), std::string::npos);
    EXPECT_NE(program.find("\r\nGoToXY(5,7);\r\nwrite('Age:');\r\n"), std::string::npos);
    // The ends are also compared with fixed text, since a mistake in the writers would show up
    // alike in the run and in the expected program.
    EXPECT_EQ(program.substr(0, 14), "Program ABC;\r\n");
    EXPECT_EQ(program.substr(program.size() - 6), "End.\r\n");
}

}  // namespace
}  // namespace t6
