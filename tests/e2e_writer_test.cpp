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
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

std::string run_command(const std::string& command) {
    std::string output;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return output;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    pclose(p);
    return output;
}

// One tmux server of our own, on its own socket, ended by its socket name.
struct Tmux {
    std::string socket = "t6e2e-writer-" + std::to_string(getpid());
    std::string tmux = "tmux -L " + socket + " ";

    void start(const fs::path& dir) {
        std::string inner = "cd '" + dir.string() + "' && TERM=xterm '" + T6_BINARY +
                            "'; r=\\$?; echo; echo EXIT=\\$r; sleep 600";
        std::system((tmux + "new-session -d -x 80 -y 25 -s run \"" + inner + "\"").c_str());
    }
    ~Tmux() { std::system((tmux + "kill-server 2>/dev/null").c_str()); }

    std::string screen() { return run_command(tmux + "capture-pane -p -t run"); }
    void keys(const std::string& k) { std::system((tmux + "send-keys -t run " + k).c_str()); }
    void literal(const std::string& text) { std::system((tmux + "send-keys -t run -l '" + text + "'").c_str()); }
    void repeat(const std::string& key, int n) {
        std::string k;
        for (int i = 0; i < n; ++i) k += key + " ";
        keys(k);
    }
    // Waits (for a generous while) until the screen shows `text`.
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 400; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// The design the typical run below must end with.
Design typical_design() {
    Design d = start_design();
    d.name = "abc";
    d.title = "Address list";
    d.places_before = 5;
    d.places_after = 1;
    d.default_type = 19;
    d.new_design = true;
    d.next_field = 3;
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
    ScriptedTerminal term;
    attach_terminal(term);
    write_program_files(d, d.key_field);
    {
        TextOut out;
        open_out(out, d.name + "s.pas", false);
        write_sort_text(out, d);
        out.close();
    }
    return {test::slurp(d.name + ".pas"), test::slurp(d.name + "s.pas")};
}

TEST(E2eWriter, TypicalFirstRunWritesEveryFile) {
    if (!have_tmux()) GTEST_SKIP() << "no tmux";
    const Expected want = expected_programs(typical_design());
    test::ScratchDir dir;
    Tmux t;
    t.start(dir.dir);
    ASSERT_TRUE(t.wait_for("PROGRAM NAME:")) << t.screen();
    t.literal("abc");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Variable name =")) << t.screen();
    t.literal("name");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Which type for this variable?")) << t.screen();
    t.keys("1 0 Enter");
    ASSERT_TRUE(t.wait_for("Another variable? (Y/N)")) << t.screen();
    t.keys("y");
    ASSERT_TRUE(t.wait_for("Avail =  48")) << t.screen();
    t.literal("age");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Which type for this variable?")) << t.screen();
    t.keys("1 9 Enter");
    ASSERT_TRUE(t.wait_for("Another variable? (Y/N)")) << t.screen();
    t.keys("n");
    ASSERT_TRUE(t.wait_for("Number of places before decimal?")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Number of places after decimal?")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Sort key #")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Write program? (Y/N)")) << t.screen();
    t.keys("y");
    ASSERT_TRUE(t.wait_for("Title for program:")) << t.screen();
    t.literal("Address list");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Move cursor to location for name prompt and press ENTER")) << t.screen();
    t.repeat("Left", 35);  // from column 40, row 12 to column 5, row 6
    t.repeat("Up", 6);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Type in the prompt:")) << t.screen();
    t.literal("Name:");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Now move cursor to location for name input and press ENTER")) << t.screen();
    t.keys("Right Enter");
    ASSERT_TRUE(t.wait_for("Move cursor to location for age prompt and press ENTER")) << t.screen();
    t.repeat("Left", 6);
    t.repeat("Down", 2);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Type in the prompt:")) << t.screen();
    t.literal("Age:");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Now move cursor to location for age input and press ENTER")) << t.screen();
    t.keys("Right Right Enter");
    ASSERT_TRUE(t.wait_for("Do you want to add formulas? (Y/N)")) << t.screen();
    t.keys("n");
    ASSERT_TRUE(t.wait_for("EXIT=0")) << t.screen();
    EXPECT_NE(t.screen().find("       Type COMPILE ABC to compile."), std::string::npos) << t.screen();

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ABC.pas", "ABC.var", "ABCs.pas", "abc.rcd", "rcd.inc"}));

    const std::string record = "recs = record\r\n   name : String20;\r\n   age : Integer;\r\nend;\r\n";
    EXPECT_EQ(test::slurp("abc.rcd"), record);
    EXPECT_EQ(test::slurp("rcd.inc"), record);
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
    EXPECT_EQ(program.substr(0, 14), "Program ABC;\r\n");
    EXPECT_EQ(program.substr(program.size() - 6), "End.\r\n");
}

}  // namespace
}  // namespace t6
