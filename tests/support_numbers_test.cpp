// Numbers in compiled generated programs, in a pseudo-terminal: a formula
// dividing by a field still 0 shows a value, a number that fits its input
// area is stored as typed, one that does not fit or that the type cannot
// hold is refused, and the first key typed replaces a long old value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support_fixtures.h"
#include "tests/support_session.h"

namespace t6 {
namespace {

using test::compile;
using test::TmuxSession;

struct WithCompiler : ::testing::Test {
    test::ScratchDir dir;
    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    }
};
using NumberInput = WithCompiler;

// Design ABC: n : Integer and x : real on rows 6 and 8, with the places
// given; formulas after them.
Design number_design(int before, int after, const std::vector<std::string>& formulas = {}) {
    Design d = test::new_design("abc", "Numbers");
    d.places_before = static_cast<int16_t>(before);
    d.places_after = static_cast<int16_t>(after);
    d.key_field = 1;
    test::add_field_at(d, "n : Integer;", "N:", 5, 6, 11, 0);
    test::add_field_at(d, "x : real;", "X:", 5, 8, 11, 0);
    for (const std::string& text : formulas) {
        Formula& f = d.formulas[++d.formula_count];
        f.text = text;
        f.col = 40;
        f.row = static_cast<int16_t>(5 + d.formula_count * 2);
    }
    return d;
}

// The records of ABC.DAT as "n x" lines, x as val reads it back.
const char* dump_program = R"(program dump;
uses Crt;
{$I TYPES.INC}
recs = record
   n : Integer;
   x : real;
end;
var d : file of recs; r : recs;
begin
   assign(d, 'ABC.DAT');
   reset(d);
   while not eof(d) do
   begin
      read(d, r);
      writeln(r.n, ' ', r.x);
   end;
   close(d);
end.
)";

struct Stored {
    long n;
    double x;
};

std::vector<Stored> stored_records() {
    test::write_text("dump.pas", dump_program);
    if (compile("dump") != 0) {
        ADD_FAILURE() << test::slurp("compile.log");
        return {};
    }
    std::istringstream in(test::command_output("./dump"));
    std::vector<Stored> out;
    Stored s{};
    while (in >> s.n >> s.x) out.push_back(s);
    return out;
}

// One field's entry: the keys typed, and whether Enter is refused. A
// refused entry is then cleared (Home, Ctrl-Y) and 1 typed instead.
struct Typed {
    std::string keys;
    bool refused;
};

void enter(const TmuxSession& s, const Typed& t) {
    s.type(t.keys);
    s.keys("Enter");
    if (t.refused) {
        s.keys("Home C-y");
        s.type("1");
        s.keys("Enter");
    }
}

// The programs of the design compiled in the current directory.
void compiled(Design d) {
    test::write_design_programs(d);
    ASSERT_EQ(compile("ABC"), 0) << test::slurp("compile.log");
}

// From the start to the add screen, at its first record.
bool at_add_screen(const TmuxSession& s) {
    if (!s.shows("EDIT RECORD")) return false;
    s.keys("F9");
    return s.shows("Record      1");
}

TEST_F(NumberInput, AFormulaDividingByAZeroFieldShowsAValue) {
    ASSERT_NO_FATAL_FAILURE(compiled(number_design(5, 1, {"x/n:5:1"})));
    TmuxSession s(test::program_run("ABC"));
    ASSERT_TRUE(at_add_screen(s)) << s.screen();
    enter(s, {"0", false});
    enter(s, {"5", false});  // the record and its formula are shown: 5/0
    ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
    EXPECT_NE(s.screen().find(" +Inf"), std::string::npos) << s.screen();
    s.type("y");
    ASSERT_TRUE(s.shows("Record      2")) << s.screen();
    enter(s, {"0", false});
    enter(s, {"0", false});  // 0/0
    ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
    EXPECT_NE(s.screen().find("  Nan"), std::string::npos) << s.screen();
    s.type("n");
    ASSERT_TRUE(s.shows("Records: 2")) << s.screen();
    test::exit_program(s);
    EXPECT_EQ(s.exit_code(), 1) << s.screen();  // as every normal end
}

TEST_F(NumberInput, ANumberIsStoredAsTypedOrRefused) {
    struct Case {
        Typed n, x;
        long stored_n;
        double stored_x;
    };
    struct Places {
        int before, after;  // the input area is before + after + 1 wide
        std::vector<Case> cases;
    };
    const std::vector<Places> designs = {
        {5, 1, {
            {{"1234567", false}, {"12345.6", false}, 1234567, 12345.6},
            {{"-999999", false}, {"-1234.5", false}, -999999, -1234.5},
            {{"12345678", false}, {"1234.567", false}, 1234567, 1234.56},  // the 8th key gets the tone
            {{"0", false}, {"1e999", true}, 0, 1},                          // beyond the type
            {{"12-3", true}, {"1.2.3", true}, 1, 1},                        // do not read
            {{"", false}, {"1e-999", true}, 0, 1},                          // would be stored as 0
        }},
        {7, 2, {
            {{"2147483647", false}, {"12345.67", false}, 2147483647, 12345.67},
            {{"3000000000", true}, {"-9999.999", false}, 1, -9999.999},
            {{"-2147483648", false}, {"1e308", false}, -214748364, 1e308},  // the 11th key gets the tone
        }},
        {8, 3, {
            {{"-2147483648", false}, {"1234.567", false}, -2147483648L, 1234.567},
            {{"2147483648", true}, {"1.5e308", false}, 1, 1.5e308},
            {{"99999999999", true}, {"1e309", true}, 1, 1},
            {{"+42", false}, {"123456789.01", false}, 42, 123456789.01},
        }},
    };
    for (const Places& p : designs) {
        SCOPED_TRACE("places " + std::to_string(p.before) + ":" + std::to_string(p.after));
        test::ScratchDir inner;
        ASSERT_NO_FATAL_FAILURE(compiled(number_design(p.before, p.after)));
        {
            TmuxSession s(test::program_run("ABC"));
            ASSERT_TRUE(at_add_screen(s)) << s.screen();
            for (std::size_t i = 0; i < p.cases.size(); ++i) {
                ASSERT_TRUE(s.shows("Record  " + std::string(5 - std::to_string(i + 1).size(), ' ') +
                                    std::to_string(i + 1)))
                    << s.screen();
                enter(s, p.cases[i].n);
                enter(s, p.cases[i].x);
                ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
                s.type(i + 1 < p.cases.size() ? "y" : "n");
            }
            ASSERT_TRUE(s.shows("Records: " + std::to_string(p.cases.size()))) << s.screen();
            test::exit_program(s);
            EXPECT_EQ(s.exit_code(), 1) << s.screen();  // as every normal end
        }
        std::vector<Stored> got = stored_records();
        ASSERT_EQ(got.size(), p.cases.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i + 1) + ": " + p.cases[i].n.keys + " " + p.cases[i].x.keys);
            EXPECT_EQ(got[i].n, p.cases[i].stored_n);
            EXPECT_EQ(got[i].x, p.cases[i].stored_x);
        }
    }
}

TEST_F(NumberInput, TheFirstKeyReplacesTheWholeOldValue) {
    ASSERT_NO_FATAL_FAILURE(compiled(number_design(5, 1)));
    {
        TmuxSession s(test::program_run("ABC"));
        ASSERT_TRUE(at_add_screen(s)) << s.screen();
        enter(s, {"7", false});
        enter(s, {"1e9", false});
        ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
        s.type("n");
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        s.keys("F8");
        ASSERT_TRUE(s.shows("<B>egin")) << s.screen();
        s.type("C");
        ASSERT_TRUE(s.shows("Change? (Y/N)")) << s.screen();
        s.type("y");
        ASSERT_TRUE(s.gone("Change? (Y/N)")) << s.screen();
        s.keys("Enter");               // n untouched
        enter(s, {"5", false});
        ASSERT_TRUE(test::quit_browser(s)) << s.screen();
        ASSERT_TRUE(s.shows("Records: 1")) << s.screen();
        test::exit_program(s);
        EXPECT_EQ(s.exit_code(), 1) << s.screen();  // as every normal end
    }
    std::vector<Stored> got = stored_records();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].n, 7);
    EXPECT_EQ(got[0].x, 5.0);
}

}  // namespace
}  // namespace t6
