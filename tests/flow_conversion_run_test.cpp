// The conversion program compiled and run on data of the old layout: a
// field only moved by Change keeps its values, a retyped one starts empty,
// and the data file is replaced in one step by the rename.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program_files.h"
#include "console/console.h"
#include "design/design_file.h"
#include "dialogs/dialogs.h"
#include "tests/command_output.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::command_output;
using test::compile;
using test::write_text;


// Writes ABC.DAT in the old layout: one record per name city note triple.
const char* old_data_program = R"(program olddata;
uses Crt;
{$I TYPES.INC}
recs = record
   name : String20;
   city : String10;
   note : String10;
end;
var d : file of recs; r : recs; i : Integer;
begin
   assign(d, 'ABC.DAT');
   rewrite(d);
   for i := 1 to ParamCount div 3 do
   begin
      r.name := ParamStr(3 * i - 2);
      r.city := ParamStr(3 * i - 1);
      r.note := ParamStr(3 * i);
      write(d, r);
   end;
   close(d);
end.
)";

// Prints ABC.DAT as the new layout sees it.
const char* new_data_program = R"(program newdata;
uses Crt;
{$I TYPES.INC}
recout = record
   name : String20;
   city : String10;
   note : String20;
end;
var d : file of recout; r : recout;
begin
   assign(d, 'ABC.DAT');
   reset(d);
   while not eof(d) do
   begin
      read(d, r);
      writeln('[', r.name, '|', r.city, '|', r.note, ']');
   end;
end.
)";

struct ConversionRun : ::testing::Test {
    test::ScratchDir dir;
    ScriptedTerminal term;
    std::string old_data;

    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        attach_terminal(term);
        Init_Windows();
        ASSERT_NO_FATAL_FAILURE(change_and_write());
        write_text("olddata.pas", old_data_program);
        write_text("newdata.pas", new_data_program);
        ASSERT_EQ(compile("olddata"), 0) << test::slurp("compile.log");
        ASSERT_EQ(compile("newdata"), 0) << test::slurp("compile.log");
        ASSERT_EQ(compile("abc"), 0) << test::slurp("compile.log");
        ASSERT_EQ(std::system("./olddata Smith Oslo alpha Brown Rome beta > /dev/null 2>&1"), 0);
        old_data = test::slurp("ABC.DAT");
    }

    // A design of three fields saved and loaded again; Change gives field 2
    // a new place under its own name and type, and field 3 (a String10) the
    // type String20. Then every program is written, the conversion too.
    void change_and_write() {
        Design first = test::new_design("abc", "Places");
        test::add_field_at(first, "name : String20;", "Name:", 5, 6, 11, 20);
        test::add_field_at(first, "city : String10;", "City:", 5, 8, 11, 10);
        test::add_field_at(first, "note : String10;", "Note:", 5, 10, 11, 10);
        save_design(first);
        Design d = start_design();
        d.name = "abc";
        load_design(d);

        term.type("2");
        term.key(key::enter);
        term.key(key::enter);      // the name as it was
        term.type("7");       // String10, as it was
        term.key(key::enter);
        term.ext(scan::down);       // the prompt one row lower
        term.key(key::enter);
        term.key(key::enter);      // the prompt text as it was
        term.key(key::enter);      // the input area right after it
        term.type("y");
        term.type("3");
        term.key(key::enter);
        term.key(key::enter);
        term.type("10");      // String20
        term.key(key::enter);
        term.key(key::enter);
        term.key(key::enter);
        term.key(key::enter);
        term.type("n");
        field_editor_change(d);
        ASSERT_EQ(d.fields[2].declaration, "city : String10;");
        ASSERT_EQ(d.fields[2].changed, 1);
        ASSERT_EQ(d.fields[2].prompt_row, first.fields[2].prompt_row + 1);
        ASSERT_EQ(d.fields[3].declaration, "note : String20;");
        ASSERT_TRUE(term.keys.empty());

        term.type("yy");  // rewrite the sort program; convert the old data
        d.key_field = 1;
        write_program_files(d);
        ASSERT_TRUE(fs::exists("conv.pas"));
    }
};

TEST_F(ConversionRun, AMovedFieldKeepsItsValuesAndARetypedOneStartsEmpty) {
    ASSERT_EQ(std::system("./conv > conv.log 2>&1 < /dev/null"), 0) << test::slurp("conv.log");
    EXPECT_EQ(command_output("./newdata"), "[Smith|Oslo|]\n[Brown|Rome|]\n");
    EXPECT_FALSE(fs::exists("ABC.TMP"));
}

// NAME.TMP made a mount point of its own (in a mount namespace of the
// conversion's own): the rename onto NAME.DAT fails, and the old data file
// must still be there, untouched.
TEST_F(ConversionRun, AFailedRenameLeavesTheOldDataFile) {
    if (std::system("unshare -rm true > /dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace";
    write_text("ABC.TMP", "");
    write_text("spare.tmp", "");
    const int rc = std::system(
        "unshare -rm sh -c 'mount --bind spare.tmp ABC.TMP && exec ./conv' > conv.log 2>&1 < /dev/null");
    EXPECT_NE(rc, 0) << test::slurp("conv.log");
    EXPECT_EQ(test::slurp("ABC.DAT"), old_data);
}

}  // namespace
}  // namespace t6
