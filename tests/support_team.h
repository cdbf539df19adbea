// A team folder (mode 777: every member may make and rename files in it)
// with the typical design's compiled programs, for the tests of programs
// side by side on one data file: who runs a program (root or nobody, under
// a umask), the program in tmux, and the steps of an add.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "tests/command_output.h"
#include "tests/support_fixtures.h"
#include "tests/support_session.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6::team {

namespace fs = std::filesystem;
using test::slurp;
using test::TmuxSession;

// Who runs a program: root or nobody, under a umask.
struct Who {
    bool nobody = false;
    const char* umask = "022";
};
inline const Who root022{false, "022"}, root077{false, "077"}, nobody022{true, "022"}, nobody077{true, "077"};

inline std::string as(const Who& w) {
    return std::string("umask ") + w.umask + "; " + (w.nobody ? std::string(test::as_nobody) + " " : "");
}

inline int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
inline int run(const std::string& command) { return exit_code_of(std::system(("bash -c " + test::shell_quoted(command)).c_str())); }

struct TeamFolder : ::testing::Test {
    test::ScratchDir dir;
    std::size_t record_size = 0;

    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
        // A team folder: every member may make and rename files in it.
        fs::permissions(dir.dir, fs::perms::all);
        Design d = test::typical_design();
        test::write_design_programs(d);
        test::write_text("abc.var", design_file_text(d));
        ASSERT_EQ(test::compile("ABC"), 0) << slurp("compile.log");
        record_size = test::typical_layout().size;
        ASSERT_GT(record_size, 21u);
        test::write_text("in.csv", "name,age\nImported,7\n");
    }

    // A data file every member may write, holding records of these names.
    void data_file(const std::vector<std::string>& names) const {
        std::string data(names.size() * record_size, '\0');
        for (std::size_t i = 0; i < names.size(); ++i) {
            data[i * record_size] = static_cast<char>(names[i].size());
            names[i].copy(&data[i * record_size + 1], names[i].size());
        }
        test::write_text("ABC.DAT", data);
        fs::permissions("ABC.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    }
    // The names of ABC.DAT's records in order (blank ones as "").
    std::vector<std::string> names() const {
        const std::string data = slurp("ABC.DAT");
        std::vector<std::string> out;
        for (std::size_t at = 0; at + record_size <= data.size(); at += record_size)
            out.push_back(data.substr(at + 1, static_cast<unsigned char>(data[at])));
        return out;
    }
};

// ABC in a terminal, run by w; its exit code goes to NAME.rc.
inline test::TmuxRun program(const Who& w, const std::string& name) {
    return {.command = as(w) + "env LANG=C.UTF-8 ./ABC", .exit_file = name + ".rc"};
}

inline bool ended(const TmuxSession& s) {
    return test::eventually([&] { return fs::exists(s.exit_file) && fs::file_size(s.exit_file) > 0; });
}

// The program itself, the child of the pane's shell (through setpriv,
// which becomes it).
inline pid_t program_pid(const TmuxSession& s) {
    return static_cast<pid_t>(std::atol(test::command_output("pgrep -P " + s.display("#{pane_pid}")).c_str()));
}

inline bool at_menu(const TmuxSession& s) { return s.shows("EDIT RECORD"); }

// F9 in the menu: the add screen.
inline void start_adding(const TmuxSession& s) {
    s.keys("F9");
    ASSERT_TRUE(s.shows("Name:")) << s.screen();
}
// One record typed and written; `more` answers "Add another record?".
inline void add_one(const TmuxSession& s, const std::string& name, bool more) {
    s.type(name);
    s.keys("Enter");
    s.type("30");
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
    s.type(more ? "y" : "n");
    ASSERT_TRUE(s.gone("Add another record? (Y/N)")) << s.screen();
}

}  // namespace t6::team
