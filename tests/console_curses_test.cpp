// The curses backend on a pseudo-terminal: keys, output, size, restore.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <set>

#include "console/console.h"
#include "console/curses_terminal.h"
#include "tests/console_pty.h"
#include "tests/key_cases.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using test::Pty;

// TERM and ESCDELAY are read from the environment when a terminal opens, so they are set before
// each test body. Setting them again for each test also undoes the TERM that FixtureTerminal
// leaves behind. The short ESCDELAY keeps the wait after a lone Esc brief.
struct Curses : ::testing::Test {
    void SetUp() override {
        setenv("TERM", "xterm-256color", 1);
        setenv("ESCDELAY", "10", 1);
    }
};

bool contains(const std::string& hay, std::string_view needle) {
    return hay.find(needle) != std::string::npos;
}

ScreenView view_of(const ScreenCells& cells, int col = 0, int row = 0, int shape = 1) {
    return ScreenView{cells, col, row, shape};
}

TEST_F(Curses, KeysArriveAsPcKeyBytes) {
    Pty pty(80, 25);
    // The backend gets its own duplicate of the descriptor, so the tests can still query and
    // compare the modes through pty.slave whatever becomes of the copy.
    auto term = open_curses_terminal_on(dup(pty.slave));
    pty.send("a\x1b[A\x7f\r\x03\x13\x1bOP\x1b[3~");
    std::vector<int> got;
    // Eight keys were sent. Up, F1 and Del each arrive as two bytes, the prefix and then the scan
    // code, so 8 + 3 = 11 reads fetch them all and nothing may be waiting afterwards.
    for (int i = 0; i < 11; ++i) got.push_back(term->read_byte());
    const std::vector<int> want = {'a',          key::extended_prefix, scan::up, key::backspace,
                                   key::enter,   key::ctrl_c,          key::ctrl_s,
                                   key::extended_prefix, scan::f1,     key::extended_prefix, scan::del};
    EXPECT_EQ(got, want);
    EXPECT_FALSE(term->byte_waiting());
    restore_terminal();
}

TEST_F(Curses, LoneEscIsTheEscKeyAfterTheDelay) {
    Pty pty(80, 25);
    auto term = open_curses_terminal_on(dup(pty.slave));
    // An Esc with nothing behind it can only be told from the start of a sequence by waiting out
    // the delay. The later Esc [ B must come through whole as Down.
    pty.send("\x1b");
    EXPECT_EQ(term->read_byte(), key::esc);
    pty.send("\x1b[B");
    EXPECT_TRUE(term->byte_waiting());
    EXPECT_EQ(term->read_byte(), key::extended_prefix);
    // One key press has filled two bytes here. The scan code still held back counts as waiting
    // input, or a caller that polls first would lose the second half of the key.
    EXPECT_TRUE(term->byte_waiting());
    EXPECT_EQ(term->read_byte(), scan::down);
    EXPECT_FALSE(term->byte_waiting());
    restore_terminal();
}

TEST_F(Curses, EndOfInputGivesMinusOne) {
    Pty pty(80, 25);
    auto term = open_curses_terminal_on(dup(pty.slave));
    pty.send("z");
    EXPECT_EQ(term->read_byte(), 'z');
    // The reader thread is stopped and joined before the master is closed, so it cannot be left
    // using a descriptor number that is already closed.
    pty.stop = true;
    pty.reader.join();
    ::close(pty.master);  // the terminal goes away
    pty.master = -1;
    EXPECT_EQ(term->read_byte(), -1);
    // The end of input is lasting: a second read gives -1 again and neither blocks nor returns an
    // old byte.
    EXPECT_EQ(term->read_byte(), -1);
    restore_terminal();
}

TEST_F(Curses, CellsShowAsUnicodeInPcColoursAndOnlyChangesAreSent) {
    Pty pty(80, 25);
    auto term = open_curses_terminal_on(dup(pty.slave));
    ScreenCells cells{};
    // The attribute byte holds the background in its high half and the foreground in its low half:
    // 0x1F is 1 (blue) under 15 (white), 0x0E is 0 (black) under 14 (yellow).
    cells[0] = Cell{205, 0x1F};  // white on blue double line
    cells[1] = Cell{'x', 0x0E};  // yellow on black
    term->present(view_of(cells, 5, 3));
    const std::string first = pty.take();
    EXPECT_TRUE(contains(first, "\xe2\x95\x90")) << first;  // U+2550
    // The colour may be sent alone or as the last part of a combined sequence, so both spellings
    // pass.
    EXPECT_TRUE(contains(first, "\x1b[97m") || contains(first, ";97m")) << first;
    EXPECT_TRUE(contains(first, "44m")) << first;  // blue background
    EXPECT_TRUE(contains(first, "93m")) << first;  // bright yellow
    // The same cells, cursor and shape a second time must send not a single byte.
    term->present(view_of(cells, 5, 3));
    EXPECT_EQ(pty.take(), "");
    cells[2] = Cell{'y', 0x07};
    term->present(view_of(cells, 3, 0));
    const std::string change = pty.take();
    EXPECT_TRUE(contains(change, "y"));
    // One changed cell and a moved cursor fit in a few short sequences. The limit of 40 bytes
    // fails if the whole screen is sent again.
    EXPECT_LE(change.size(), 40u) << change;
    restore_terminal();
    // This sequence leaves the alternate screen, which brings back what the terminal showed
    // before.
    EXPECT_TRUE(contains(pty.take(), "\x1b[?1049l"));
}

// A type of the terminfo fixture, for the length of a test.
struct FixtureTerminal {
    test::ScratchDir dir{test::ScratchDir::stay};
    explicit FixtureTerminal(const char* type) {
        EXPECT_TRUE(test::compile_terminfo_types(dir.dir.string()));
        setenv("TERMINFO", dir.dir.c_str(), 1);
        setenv("TERM", type, 1);
    }
    ~FixtureTerminal() { unsetenv("TERMINFO"); }
};

TEST_F(Curses, DirectColourSendsTheBrightColoursAsTheirRgbValues) {
    FixtureTerminal direct("xterm-direct");
    Pty pty(80, 25);
    auto term = open_curses_terminal_on(dup(pty.slave));
    ScreenCells cells{};
    cells[0] = Cell{'t', 0x1F};  // white on blue
    cells[1] = Cell{'y', 0x1E};  // yellow on blue
    cells[2] = Cell{'b', 0x09};  // light blue
    cells[3] = Cell{'g', 0x07};  // light grey
    term->present(view_of(cells));
    const std::string out = pty.take();
    restore_terminal();
    // Foregrounds 15, 14 and 9 must appear as FFFFFF, FFFF55 and 5555FF, and no other RGB value
    // may occur. Light grey, colour 7, is missing from the set because it goes out as the plain
    // code 37. A set is compared since a colour may be sent more than once.
    const std::vector<int> rgb = test::rgb_foregrounds(out);
    EXPECT_EQ(std::set<int>(rgb.begin(), rgb.end()), (std::set<int>{0xFFFFFF, 0xFFFF55, 0x5555FF})) << out;
    EXPECT_TRUE(test::sgr_has(out, [](int v) { return v == 37; })) << out;  // the palette's grey
    EXPECT_TRUE(test::sgr_has(out, [](int v) { return v == 44; })) << out;  // and blue
}

TEST_F(Curses, NoColorDrawsInBlackAndWhiteWithReverseVideo) {
    // The variable has to be set before the terminal opens, and it is removed before the checks so
    // that it cannot reach the next test.
    setenv("NO_COLOR", "1", 1);
    Pty pty(80, 25);
    auto term = open_curses_terminal_on(dup(pty.slave));
    ScreenCells cells{};
    cells[0] = Cell{'i', 0x70};  // an input area: black on grey
    cells[1] = Cell{'t', 0x0F};  // white on black
    term->present(view_of(cells));
    const std::string out = pty.take();
    restore_terminal();
    unsetenv("NO_COLOR");
    // Without colour, 0x70 is told apart by reverse video (7) and the bright foreground of 0x0F by
    // bold (1).
    EXPECT_TRUE(test::sgr_has(out, [](int v) { return v == 7; })) << out;
    EXPECT_TRUE(test::sgr_has(out, [](int v) { return v == 1; })) << out;
    // The ranges cover the foreground and background codes from 30 to 49, with the resets 39 and
    // 49, and the bright ones from 90 up. Even a return to the default colour would count as
    // colour.
    EXPECT_FALSE(test::sgr_has(out, [](int v) { return (v >= 30 && v <= 49) || v >= 90; })) << out;
}

TEST_F(Curses, KeysOfTheTerminalsTerminfoEntry) {
    FixtureTerminal sco("scoansi");
    Pty pty(80, 25);
    auto term = open_curses_terminal_on(dup(pty.slave));
    // Under this entry the byte 7F is Del, while under xterm-256color it is Backspace, so the
    // meaning must come from the entry. Three of the four keys take two bytes, which makes seven
    // reads.
    pty.send("\x1b[M\x1b[U\x7f\x08");
    std::vector<int> got;
    for (int i = 0; i < 7; ++i) got.push_back(term->read_byte());
    restore_terminal();
    EXPECT_EQ(got, (std::vector<int>{key::extended_prefix, scan::f1, key::extended_prefix, scan::f9,
                                     key::extended_prefix, scan::del, key::backspace}));
}

TEST_F(Curses, CursorShapeFollowsSetcurs) {
    Pty pty(80, 25);
    auto term = open_curses_terminal_on(dup(pty.slave));
    ScreenCells cells{};
    term->present(view_of(cells, 0, 0, 1));
    EXPECT_TRUE(contains(pty.take(), "\x1b[3 q"));  // blinking underline
    // Shapes 1 and 7 become the terminal's cursor styles 3 and 1. The style is sent only when it
    // changes, so presenting shape 7 again sends none.
    term->present(view_of(cells, 0, 0, 7));
    EXPECT_TRUE(contains(pty.take(), "\x1b[1 q"));  // blinking block
    term->present(view_of(cells, 0, 0, 7));
    EXPECT_FALSE(contains(pty.take(), " q"));
    restore_terminal();
    EXPECT_TRUE(contains(pty.take(), "\x1b[2 q"));  // the terminal's own again
}

TEST_F(Curses, RestoreIsIdempotentAndGivesTheModesBack) {
    Pty pty(80, 25);
    termios before{};
    tcgetattr(pty.slave, &before);
    auto term = open_curses_terminal_on(dup(pty.slave));
    termios during{};
    tcgetattr(pty.slave, &during);
    EXPECT_FALSE(during.c_lflag & ISIG);  // Ctrl-C is a key
    EXPECT_FALSE(during.c_iflag & IXON);  // so are Ctrl-S and Ctrl-Q
    EXPECT_FALSE(during.c_lflag & ECHO);
    restore_terminal();
    // The second call must leave the modes as the first one set them, because restoring can be
    // reached by more than one way out.
    restore_terminal();
    termios after{};
    tcgetattr(pty.slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    term->present(view_of(ScreenCells{}));  // a restored terminal shows nothing more
    // This drops what is still in the buffer, such as the output of the restore, so that the next
    // check sees only what the second present sends.
    pty.take();
    term->present(view_of(ScreenCells{}));
    EXPECT_EQ(pty.take(), "");
}

TEST_F(Curses, TooSmallShowsTheSizeNeededAndRedrawsWhenLargeEnough) {
    Pty pty(70, 20);
    auto term = open_curses_terminal_on(dup(pty.slave));
    // The notice appears on opening, before anything has been presented.
    const std::string message = pty.take();
    EXPECT_TRUE(contains(message, "at least 80 columns and 25 rows")) << message;
    EXPECT_TRUE(contains(message, "70 columns and 20 rows")) << message;
    ScreenCells cells{};
    cells[0] = Cell{'Q', 7};
    // The cells are kept although they are not shown: the Q expected after the resize comes from
    // this call, as no other present follows.
    term->present(view_of(cells));
    EXPECT_FALSE(contains(pty.take(), "Q"));
    pty.send("x\x03");  // only Ctrl-C gets through while too small
    EXPECT_EQ(term->read_byte(), key::ctrl_c);
    pty.resize(80, 25);
    // The signal announces the new size. The test then sends a key and reads it, and the redraw
    // must have been sent by the time that read returns.
    std::raise(SIGWINCH);
    pty.send("y");
    EXPECT_EQ(term->read_byte(), 'y');
    EXPECT_TRUE(contains(pty.take(), "Q"));  // redrawn from the cells
    pty.resize(100, 30);
    std::raise(SIGWINCH);
    pty.send("z");
    EXPECT_EQ(term->read_byte(), 'z');
    EXPECT_TRUE(contains(pty.take(), "Q"));
    // In 60 columns the notice wraps between words: none of it is cut.
    pty.resize(60, 25);
    std::raise(SIGWINCH);
    pty.send("\x03");
    EXPECT_EQ(term->read_byte(), key::ctrl_c);
    const std::string narrow = pty.take();
    EXPECT_TRUE(contains(narrow, "This program needs a terminal of at least 80 columns and 25")) << narrow;
    // The sentence up to "and 25" is 59 characters long, and " rows." would make it 65, too wide
    // for 60 columns. The last word therefore lands on the next row with cursor movement in
    // between, so it is searched for separately, after "and 25".
    EXPECT_NE(narrow.find("rows.", narrow.find("and 25")), std::string::npos) << narrow;
    EXPECT_TRUE(contains(narrow, "This one has 60 columns and 25 rows.")) << narrow;
    restore_terminal();
}

// A signal gives the terminal back and still ends the program by it.
TEST_F(Curses, SignalsRestoreAndReRaise) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT}) {
        Pty pty(80, 25);
        termios before{};
        tcgetattr(pty.slave, &before);
        // The signal has to end a process, so each case runs in a child. The parent keeps its own
        // slave descriptor and can read the modes after the child's death.
        const pid_t child = fork();
        if (child == 0) {
            auto term = open_curses_terminal_on(dup(pty.slave));
            ScreenCells cells{};
            term->present(view_of(cells));
            std::raise(sig);
            // This is reached only if the signal did not end the child. _exit skips the exit
            // handlers, and the status 99 then fails the WIFSIGNALED check.
            _exit(99);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
        const std::string out = pty.take();
        EXPECT_TRUE(contains(out, "\x1b[?1049l")) << sig;
        EXPECT_TRUE(contains(out, "\x1b[2 q")) << sig;
        termios after{};
        tcgetattr(pty.slave, &after);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << sig;
    }
}

TEST_F(Curses, ExitRestoresThroughAtexit) {
    Pty pty(80, 25);
    const pid_t child = fork();
    if (child == 0) {
        auto term = open_curses_terminal_on(dup(pty.slave));
        // std::exit runs the exit handlers but destroys no local objects, and the released pointer
        // has no owner left to delete it. The restore sequence can thus come only from the exit
        // handling, which must also keep the status 3.
        term.release();
        std::exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_TRUE(contains(pty.take(), "\x1b[?1049l"));
}

}  // namespace
}  // namespace t6
