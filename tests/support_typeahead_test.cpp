// Keys typed ahead of the program (a paste, a barcode scanner, typing on
// while an add waits for another program's lock) are all kept, in order:
// the typical design's compiled program in tmux, the records counted in
// ABC.DAT.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/command_output.h"
#include "tests/support_team.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::TmuxSession;

struct TypeaheadTest : team::TeamFolder {
    void SetUp() override {
        team::TeamFolder::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) data_file({});
    }
};

// ABC run by nobody where the tests may, else by root.
test::TmuxRun program() {
    return team::program(test::can_run_as_nobody() ? team::nobody022 : team::root022, "rc");
}

// Records from..to-1 as typed on the add screen: name, Enter, age, Enter,
// and the answer to "Add another record?" (n after the last of all).
std::string records_typed(int from, int to, int last) {
    std::string keys;
    for (int i = from; i < to; ++i)
        keys += "Item" + std::to_string(i) + "\r" + std::to_string(i) + "\r" + (i + 1 == last ? "n" : "y");
    return keys;
}
std::vector<std::string> item_names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Item" + std::to_string(i));
    return out;
}

// The text handed to the terminal in one write, as a terminal's paste is.
void paste(const TmuxSession& s, const std::string& text) {
    test::write_text("paste.txt", text);
    test::command_output(s.tmux("load-buffer paste.txt") + " && " + s.tmux("paste-buffer -r -d -t main"));
}

TEST_F(TypeaheadTest, FortyPastedRecordsAreAllKept) {
    TmuxSession s(program());
    ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
    s.keys("F9");
    ASSERT_TRUE(s.shows("Name:")) << s.screen();
    paste(s, records_typed(0, 40, 40));
    ASSERT_TRUE(s.shows("Records: 40")) << s.screen();
    EXPECT_EQ(names(), item_names(40));
}

// The add's own lock held by another program: the program waits at the
// first record's write while the rest are typed; once it may write, every
// record typed meanwhile is there.
TEST_F(TypeaheadTest, RecordsTypedWhileAnAddWaitsForALockAreAllKept) {
    TmuxSession s(program());
    ASSERT_TRUE(s.shows("Records: 0")) << s.screen();
    s.keys("F9");
    ASSERT_TRUE(s.shows("Name:")) << s.screen();
    const int fd = ::open("ABC.DAT", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock add_lock {};
    add_lock.l_type = F_WRLCK;
    add_lock.l_whence = SEEK_SET;
    add_lock.l_start = (off_t{1} << 62) + 1;
    add_lock.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &add_lock), 0);
    s.type(records_typed(0, 1, 11));
    // typed on, a key at a time, while the program waits
    for (const char c : records_typed(1, 11, 11)) s.type(std::string(1, c));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(names().empty());
    ::close(fd);
    ASSERT_TRUE(s.shows("Records: 11")) << s.screen();
    EXPECT_EQ(names(), item_names(11));
}

// A wait that Esc may stop takes the Esc out of the keys typed ahead and
// leaves every other key, an extended one too, in its order.
TEST_F(TypeaheadTest, EscTakenFromTheKeysTypedAheadLeavesTheOthers) {
    test::write_text("esc.pas",
                     "program esc;\nuses Crt;\nvar t: Text; got: string; c: Char;\nbegin\n"
                     "  Write('ready'); repeat Delay(20) until KeyPressed;\n"
                     "  if TakeEscape then got := 'Esc taken:' else got := 'no Esc:';\n"
                     "  while KeyPressed do begin c := ReadKey; if c < ' ' then got := got + '#' else got := got + c end;\n"
                     "  if TakeEscape then got := got + ' and another';\n"
                     "  Assign(t, 'keys.txt'); Rewrite(t); Writeln(t, got); Close(t);\nend.\n");
    ASSERT_EQ(test::compile("esc"), 0) << slurp("compile.log");
    TmuxSession s({.command = "./esc", .exit_file = "esc.rc"});
    ASSERT_TRUE(s.shows("ready")) << s.screen();
    paste(s, "a\x1b[Ab\x1b" "c");  // a, Up, b, Esc, c in one write
    ASSERT_EQ(s.exit_code(), 0);
    EXPECT_EQ(slurp("keys.txt"), "Esc taken:a#Hbc\n");
}

}  // namespace
}  // namespace t6
