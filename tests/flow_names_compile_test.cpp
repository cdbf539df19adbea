// Names the checks accept that stand close to refused ones: the programs
// written from them compile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/console.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using test::design_named;
using test::length_of;

using test::have_fpc;

// Builds small designs, puts their names through check_identifier, then writes their programs and
// runs the compile script on them, so the name rules are held against what the compiler does. One
// test expects a refusal and a failed compile, the other acceptance and a compile without errors.
// Both go through write_and_compile, which works in the current folder, so a ScratchDir must exist
// before the call.
struct NearMiss {
    const char* program;
    std::initializer_list<const char*> declarations;
};

// Beside a field x the name x1 is refused, as the crit design below shows; x3 and x11 beside x are
// accepted.
const NearMiss cases[] = {
    {"xy", {"x : String10;", "xy : Integer;", "x3 : real;", "x11 : String5;"}},
    {"books", {"title : String30;", "clrscr : String5;", "backup : Integer;", "Author : String20;"}},
    {"inv2", {"SORTED : String15;", "MYKEY : Integer;", "_x : real;", "a20 : String1;", "name1x : String2;"}},
};

// Writes the design's programs into the scratch directory and compiles them.
int write_and_compile(Design d) {
    ScriptedTerminal term;
    attach_terminal(term);
    // A new design is written without any question, so the terminal needs no queued keys.
    d.new_design = true;
    int row = 4;
    for (int i = 1; i < d.next_field; ++i, row += 2) {
        Field& f = d.fields[i];
        f.length = static_cast<int16_t>(length_of(f.declaration));
        f.prompt = "P:";
        f.prompt_end_col = 20;
        f.input_col = 22;
        f.prompt_row = f.input_row = static_cast<int16_t>(row);
    }
    // Copied before the write, because write_program_files turns d.name to upper case (xy becomes
    // XY) and the script is to get the name as given.
    const std::string program = d.name;
    d.key_field = 1;
    write_program_files(d);
    const std::string command = std::string(T6_SOURCE_DIR) + "/scripts/compile " + program + " > compile.log 2>&1";
    return std::system(command.c_str());
}

// The faults the checks keep out: each of these designs is refused and
// would not compile.
TEST(RefusedNames, WouldNotCompile) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    const Design designs[] = {
        test::make_design("lab", {"label : String10;", "age : Integer;"}),
        test::make_design("hide", {"f : Integer;", "choice : String5;"}),
        test::make_design("crit", {"x : String10;", "x1 : Integer;"}),
        test::make_design("d", {"name : String10;"}),
        test::make_design("edit", {"name : String10;"}),
    };
    for (const Design& d : designs) {
        SCOPED_TRACE(d.name);
        bool refused = !check_identifier(d, d.name, NameUse::program, 0, 0);
        for (int i = 1; i < d.next_field; ++i)
            refused = refused || !check_identifier(d, d.fields[i].declaration.name(), NameUse::field, i);
        EXPECT_TRUE(refused);
        test::ScratchDir dir;
        EXPECT_NE(write_and_compile(d), 0) << test::slurp("compile.log");
        // A nonzero status could also come from a script that did not start; this text shows that
        // the script itself reported the failure.
        EXPECT_NE(test::slurp("compile.log").find("did not compile"), std::string::npos) << test::slurp("compile.log");
    }
}

TEST(NearMissNames, AreAcceptedAndCompile) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    for (const NearMiss& c : cases) {
        SCOPED_TRACE(c.program);
        Design d = design_named(c.program, "Near misses");
        EXPECT_TRUE(check_identifier(d, c.program, NameUse::program));
        for (const char* decl : c.declarations) {
            const std::string name(Declaration(decl).name());
            // Checked before the declaration is stored, so a name is tested against the fields
            // ahead of it and not against itself.
            EXPECT_TRUE(check_identifier(d, name)) << name;
            d.fields[d.next_field++].declaration = decl;
        }
        test::ScratchDir dir;
        EXPECT_EQ(write_and_compile(d), 0) << test::slurp("compile.log");
        EXPECT_EQ(test::slurp("compile.log").find("Error"), std::string::npos) << test::slurp("compile.log");
    }
}

}  // namespace
}  // namespace t6
