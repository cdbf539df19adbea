// The data subcommands through the real binary: help, usage errors, option
// order, and no terminal needed.
#include <gtest/gtest.h>

#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

using test::file_bytes;

// A text with no line break comes back whole, since find then gives npos and substr stops at the
// end; an empty stream gives "".
std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

// args is pasted into a shell command line by run_binary, so quoting in it is the shell's: ';' in
// single quotes reaches the binary as a bare semicolon. on_stdout picks the stream that must begin
// with first; the other one must stay empty.
struct UsageCase {
    const char* args;
    int code;
    bool on_stdout;
    const char* first;
};

// Help exits 0 and goes to standard output, even after an operand as in "check abc --help"; a
// usage error exits 2 and goes to standard error. An unknown option is named without its value, so
// --lenient=x is reported as --lenient.
const std::vector<UsageCase> usage_cases = {
    {"export --help", 0, true, "Usage: tolvan6 export NAME [--csv FILE | --sqlite FILE] [--separator C] [--lenient]"},
    {"import -h", 0, true, "Usage: tolvan6 import NAME FILE.csv [--append | --replace] [--separator C]"},
    {"check abc --help", 0, true, "Usage: tolvan6 check NAME"},
    {"export", 2, false, "tolvan6 export: NAME is missing"},
    {"export abc --csv", 2, false, "tolvan6 export: --csv needs a value"},
    {"export abc --csv a.csv --sqlite a.db", 2, false, "tolvan6 export: --csv or --sqlite, not both"},
    {"export abc --sqlite a.db --separator ';'", 2, false, "tolvan6 export: --separator is for CSV only"},
    {"export abc --separator ab", 2, false,
     "tolvan6 export: --separator takes one ASCII character other than a quote or a line break"},
    {"export abc --colour", 2, false, "tolvan6 export: unknown option --colour"},
    {"export abc def", 2, false, "tolvan6 export: one NAME only"},
    {"export ../abc", 2, false,
     "tolvan6 export: NAME is a program name, not a path: run the command in the design's folder"},
    {"import abc", 2, false, "tolvan6 import: NAME and FILE.csv are needed"},
    {"import abc a.csv --append --replace", 2, false, "tolvan6 import: --append or --replace, not both"},
    {"import abc a.csv --lenient", 2, false, "tolvan6 import: unknown option --lenient"},
    {"import abc a.csv b.csv", 2, false, "tolvan6 import: too many operands"},
    {"check", 2, false, "tolvan6 check: NAME is missing"},
    {"check abc --append", 2, false, "tolvan6 check: unknown option --append"},
    {"check abc --lenient=x", 2, false, "tolvan6 check: unknown option --lenient"},
};

class ExchangeUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ExchangeUsage, ExitCodeStreamAndFirstLine) {
    // run_binary leaves cmd.out and cmd.err in the current directory, so the scratch directory has
    // to exist before it is called.
    test::ScratchDir scratch;
    const UsageCase& c = GetParam();
    const test::Ran r = test::run_binary(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(first_line(c.on_stdout ? r.out : r.err), c.first);
    EXPECT_EQ(c.on_stdout ? r.err : r.out, "");
    if (c.code == 2) {  // the usage follows the problem
        // The line break in front of "Usage:" is part of the search: the usage has to start on a
        // later line than the problem, which first_line has already matched.
        EXPECT_NE(r.err.find("\nUsage: tolvan6 "), std::string::npos) << r.err;
    }
}

// gtest accepts only letters, digits and underscores in a parameter's name, so the arguments, full
// of blanks and dashes, go through case_name.
INSTANTIATE_TEST_SUITE_P(Arguments, ExchangeUsage, ::testing::ValuesIn(usage_cases),
                         [](const auto& info) { return test::case_name(info.param.args); });

// The commands build on one another: --replace leaves the records three and one, --append adds the
// same two again, and the exports and the check then see four records. Reordering the steps
// changes the expected texts.
TEST(ExchangeCommand, OptionsBeforeOrAfterOperands) {
    test::ScratchDir scratch;
    test::write_design(test::design_of("abc", {"name : String10;", "n : Integer;"}));
    // The columns stand in the other order than the design's fields; the exports below show name
    // first, as the design has it. The key is name, the default of design_of.
    test::write_text("in.csv", "n,name\n3,three\n1,one\n");
    test::Ran r = test::run_binary("import --replace abc in.csv");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "2 records imported into ABC.DAT, which now holds 2\n"
              "Find needs the records in key order: run the sort program ABCs to sort them.\n");
    r = test::run_binary("import abc --append in.csv");
    ASSERT_EQ(r.code, 0) << r.err;
    r = test::run_binary("export --separator ';' abc");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "name;n\r\nthree;3\r\none;1\r\nthree;3\r\none;1\r\n");
    // The same options in their --option=value form, and after the operand; the file must hold the
    // same bytes that went to standard output before.
    r = test::run_binary("export abc --csv=out.csv --separator=';'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(file_bytes("out.csv"), "name;n\r\nthree;3\r\none;1\r\nthree;3\r\none;1\r\n");
    r = test::run_binary("check abc");
    EXPECT_EQ(r.code, 0);
    // The keys are three, one, three, one. Records 2 and 4 each sort before their predecessor,
    // which makes two, the first being record 2.
    EXPECT_NE(r.out.find("Out of key order (name): 2 records, the first is record 2;"), std::string::npos) << r.out;
    // A bare -- ends the options, and what follows it is an operand.
    r = test::run_binary("export -- abc");
    EXPECT_EQ(r.code, 0) << r.err;
}

// A NAME without its design is the same fault for every command: exit code
// 2, as compile gives for a NAME without its .pas.
TEST(ExchangeCommand, NoSuchDesignIsExitCodeTwoEverywhere) {
    test::ScratchDir scratch;
    // The CSV is there so that the missing design is the one thing wrong with the import.
    test::write_text("in.csv", "n\n1\n");
    for (const char* args : {"export nosuch", "export nosuch --sqlite out.db", "import nosuch in.csv", "check nosuch"}) {
        const test::Ran r = test::run_binary(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find("there is no nosuch.var (the design) in this folder"), std::string::npos) << r.err;
        // The command line itself is well formed, so no usage follows, although the exit code is
        // the same as for a usage error.
        EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
    }
}

// The help says what export does beside the programs, and what import
// takes.
TEST(ExchangeCommand, HelpSaysWhatHappens) {
    test::ScratchDir scratch;
    const test::Ran ex = test::run_binary("export --help");
    EXPECT_EQ(ex.out.find("refuses to start"), std::string::npos) << ex.out;
    // The searched text spans a line break, so rewrapping the help makes this fail.
    EXPECT_NE(ex.out.find("Export runs beside\nthe data-entry programs"), std::string::npos) << ex.out;
    const test::Ran im = test::run_binary("import --help");
    EXPECT_NE(im.out.find("sqlite3 -header -csv FILE 'SELECT * FROM NAME' > NAME.csv"), std::string::npos) << im.out;
}

}  // namespace
}  // namespace t6
