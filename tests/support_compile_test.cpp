// Programs written by the real generator compile with the compile command
// against the support library: a corpus of designs of every shape.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/scripted_terminal.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

using test::have_fpc;

// A field whose prompt starts at col,row (screen row) and whose input
// area starts at input_col on the same row; its length from its type.
struct FieldAt {
    // The whole Pascal declaration, name, type and semicolon, as in "age : Integer;".
    // corpus_design hands it to length_of for the length of the input area, so the two cannot
    // disagree.
    std::string declaration;
    std::string prompt;
    int col, row, input_col;
};

// One design of the corpus, and with it one test of CorpusCompile.
struct CorpusCase {
    const char* what;
    std::string name, title;
    std::vector<FieldAt> fields;
    std::vector<Formula> formulas;
    // Number of the key field, counted from 1 in the order of fields: with item, price and qty,
    // key 2 is price.
    int key;
    std::function<void(Design&)> loaded;  // a loaded and changed design: conv.pas as well
};

// Builds the design a case describes, all but the key field, which write_all sets. The loaded step
// comes last because it edits fields by number and needs them in place.
Design corpus_design(const CorpusCase& c) {
    Design d = test::new_design(c.name, c.title);
    for (const FieldAt& f : c.fields)
        test::add_field_at(d, f.declaration, f.prompt, f.col, f.row, f.input_col, test::length_of(f.declaration));
    // The count goes up before it serves as index, so formula_count is the index of the last
    // formula stored.
    for (const Formula& f : c.formulas) d.formulas[++d.formula_count] = f;
    if (c.loaded) {
        d.new_design = false;
        c.loaded(d);
    }
    return d;
}

// Makes n fields laid out in columns of 19 rows, with the types taken in turn.
std::vector<FieldAt> mixed(int n) {
    static const char* types[] = {" : String20;", " : Integer;", " : real;", " : String5;", " : String80;",
                                  " : String1;"};
    std::vector<FieldAt> fields;
    for (int i = 1; i <= n; ++i) {
        // Rows run from 4 to 22, then the next column starts 26 further right: field 19 is at row
        // 22, column 2; field 20 at row 4, column 28; field 39 at row 4, column 54.
        int row = 4 + (i - 1) % 19, col = (i - 1) / 19 * 26 + 2;
        std::string type = types[i % 6];
        // Only the third column, at 54, lies past 40, so of 50 fields just 40 and 46 are
        // shortened. Further left String80 stays, with input areas starting at column 7 or 33.
        if (col > 40 && type == " : String80;") type = " : String10;";
        // Field 1 becomes "v1x : Integer;" with the prompt "F1:". Five columns hold the longest
        // prompt here, "F50:", and a blank before the input.
        fields.push_back({"v" + std::to_string(i) + "x" + type, "F" + std::to_string(i) + ":", col, row, col + 5});
    }
    return fields;
}

// The list is built at the first call and then kept, so references into it stay good. A test knows
// its case by the index here, and the descriptions must give distinct test names, as gtest refuses
// duplicates.
const std::vector<CorpusCase>& corpus() {
    static const std::vector<CorpusCase> cases = {
        {"typical first run", "abc", "Address list",
         {{"name : String20;", "Name:", 5, 6, 11}, {"age : Integer;", "Age:", 5, 8, 11}}, {}, 1, {}},
        {"real key with formulas", "shop", "Shop stock",
         {{"item : String30;", "Item:", 3, 6, 10}, {"price : real;", "Price:", 3, 8, 10},
          {"qty : Integer;", "Quantity:", 3, 10, 13}},
         {{"price*qty:8:2", 40, 7}, {"price:6:2,' each'", 40, 9}}, 2, {}},
        {"Integer key", "codes", "Codes",
         {{"tag : String10;", "Tag:", 5, 6, 12}, {"code : Integer;", "Code:", 5, 8, 12}}, {}, 2, {}},
        {"25 fields of mixed kinds", "tw", "Mixed fields", mixed(25), {}, 1, {}},
        {"50 fields of mixed kinds", "fifty", "Mixed fields", mixed(50), {}, 4, {}},
        {"only String fields", "strs", "Names",
         {{"first : String20;", "First:", 5, 6, 12}, {"last : String25;", "Last:", 5, 7, 12},
          {"city : String1;", "City:", 5, 8, 12}},
         {}, 2, {}},
        {"only numeric fields", "nums", "Measures",
         {{"width : real;", "Width:", 5, 6, 12}, {"count : Integer;", "Count:", 5, 7, 12}},
         {{"width*count:7:2", 30, 6}}, 2, {}},
        {"single quotes in prompts and title", "qu", "Bob's 'best' list",
         {{"who : String20;", "Who's there:", 2, 6, 15}, {"nick : String10;", "'Nick':", 40, 6, 48},
          {"age : Integer;", "Age:", 2, 8, 8}},
         {}, 1, {}},
        {"loaded and changed design", "chg", "Changed",
         {{"name : String20;", "Name:", 5, 6, 11},
          {"age : String10;", "Age:", 5, 8, 11},     // was Integer
          {"city : String15;", "City:", 5, 10, 11}},  // new
         {}, 1,
         [](Design& d) {
             // Fields count from 1. The old declaration of name equals the new one, so it is not
             // marked as changed, unlike age and city below.
             d.fields[1].old_declaration = "name : String20;";
             d.fields[2].old_declaration = "age : Integer;";
             d.fields[2].changed = 1;
             d.fields[3].changed = 1;
             // The design has three fields; slot 4 lies past them and gets an old declaration
             // only.
             d.fields[4].old_declaration = "zip : String5;";  // deleted since
         }},
    };
    return cases;
}

// Writes the programs the way a run of the generator does after the capture.
void write_all(Design& d, int key, bool loaded) {
    ScriptedTerminal term;
    attach_terminal(term);
    // The answers are queued before write_program_files runs, since nobody is there to type them
    // when it asks.
    if (loaded) term.type("YY");  // rewrite the sort program; write conv.pas
    d.key_field = static_cast<int16_t>(key);
    write_program_files(d);
}

// The parameter is an index into corpus().
class CorpusCompile : public ::testing::TestWithParam<int> {};

TEST_P(CorpusCompile, EveryProgramCompiles) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    const CorpusCase& c = corpus()[GetParam()];
    SCOPED_TRACE(c.what);
    // Made before anything is written: the programs and logs go by relative names from here on.
    test::ScratchDir dir;
    const bool loaded = static_cast<bool>(c.loaded);
    Design d = corpus_design(c);
    write_all(d, c.key, loaded);
    ASSERT_TRUE(fs::exists(d.name + ".pas"));
    // The name as the user types it, in lower case.
    std::string typed = d.name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    int rc = test::compile(typed);
    EXPECT_EQ(rc, 0) << test::slurp("compile.log");
    EXPECT_TRUE(fs::exists(d.name)) << test::slurp("compile.log");
    EXPECT_TRUE(fs::exists(d.name + "s")) << test::slurp("compile.log");
    // Checked both ways: a new design must not produce conv either.
    EXPECT_EQ(fs::exists("conv"), loaded);
    EXPECT_EQ(test::slurp("compile.log").find("Error"), std::string::npos) << test::slurp("compile.log");
    // Failed EXPECTs do not end the test, so programs that did not compile are copied too. The
    // copy has to happen while dir still exists.
    if (const char* keep = std::getenv("T6_KEEP"))  // to look at the programs afterwards
        fs::copy(dir.dir, fs::path(keep) / d.name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Range leaves out its end, so the indices run from 0 to size - 1 and a case added to the corpus
// is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Designs, CorpusCompile, ::testing::Range(0, static_cast<int>(corpus().size())),
                         [](const auto& info) { return test::case_name(corpus()[info.param].what); });

TEST(CompileCommand, FailsAndShowsTheCompilersMessages) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    test::write_text("BAD.pas", "Program BAD;\nbegin\n  undefined_thing;\nend.\n");
    int rc = test::compile("bad");
    EXPECT_NE(rc, 0);
    EXPECT_NE(test::slurp("compile.log").find("undefined_thing"), std::string::npos) << test::slurp("compile.log");
    EXPECT_FALSE(fs::exists("BAD"));
}

// The log holds all that fpc said, however long: here more than a pipe
// holds at once, warnings of both programs in turn.
TEST(CompileCommand, TheLogHoldsAllOfALongOutput) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    // Each variable is written out without ever being set, which earns one warning apiece; with
    // the one in LONGs.pas that makes 1501.
    const int count = 1500;
    std::string program = "program LONG;\nvar\n";
    for (int i = 0; i < count; ++i) program += "  unset" + std::to_string(i) + ": LongInt;\n";
    program += "begin\n";
    for (int i = 0; i < count; ++i) program += "  Writeln(unset" + std::to_string(i) + ");\n";
    test::write_text("LONG.pas", program + "end.\n");
    test::write_text("LONGs.pas", "program LONGs;\nvar last: LongInt;\nbegin\n  Writeln(last);\nend.\n");
    ASSERT_EQ(test::compile("long"), 0) << test::slurp("compile.log");
    const std::string log = test::slurp("LONG.log");
    // 65536 bytes is the usual capacity of a Linux pipe.
    EXPECT_GT(log.size(), 65536u);
    std::size_t warnings = 0;
    for (std::size_t at = log.find("Warning: "); at != std::string::npos; at = log.find("Warning: ", at + 1)) ++warnings;
    EXPECT_EQ(warnings, static_cast<std::size_t>(count) + 1);
    // rfind from position 0 can match only at the start, so this asks whether the log begins with
    // that line.
    EXPECT_EQ(log.rfind("== fpc LONG.pas\n", 0), 0u) << log.substr(0, 200);
    const std::size_t second = log.find("== fpc LONGs.pas\n");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(log.find("\"unset" + std::to_string(count - 1) + "\""), std::string::npos);
    // The last warning of the first program must stand before the second heading: the outputs
    // follow each other and do not mix.
    EXPECT_LT(log.find("\"unset" + std::to_string(count - 1) + "\""), second);
    EXPECT_NE(log.find("\"last\"", second), std::string::npos) << log.substr(second);
}

// Whether process pid is still at work (not gone, not a zombie).
bool running(int pid) {
    // The line reads "pid (name) state ...". The name may itself hold a parenthesis, so the last
    // ')' is the one that counts, and the state letter stands two places after it. Text without
    // one counts as not running.
    const std::string stat = test::slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

// A compile stopped while fpc works, before the log is written, leaves the
// last log as it was and nothing of its own: no new file beside the log, no
// objects folder. Killed, it leaves fpc's run behind (stopped here too);
// told to end (SIGTERM), it lets fpc finish first: the program is whole.
TEST(CompileCommand, StoppedWhileFpcWorksLeavesTheLastLogAndNothingElse) {
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    const fs::path tmp = dir.dir / "tmp", bin = dir.dir / "bin";
    fs::create_directories(tmp);
    fs::create_directories(bin);
    std::string real_fpc;
    for (const std::string folder : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (fs::exists(folder + "/fpc")) real_fpc = folder + "/fpc";
    if (real_fpc.empty()) GTEST_SKIP() << "fpc is not in a folder of the system";
    test::write_text("KEPT.pas", "program KEPT;\nbegin\nend.\n");
    struct Case {
        const char* what;
        int signal;
        // With exec, the sleep takes over the process id noted in fpc.pid, so killing that id ends
        // the sleep itself. Without exec, the script goes on to the real fpc after a second.
        const char* pause;  // what the fpc below does at the program, once it has said so
        bool built;
    };
    for (const Case& c : {Case{"killed", SIGKILL, "exec sleep 60", false}, Case{"told to end", SIGTERM, "sleep 1", true}}) {
        SCOPED_TRACE(c.what);
        // A process id left from the round before would end the wait below at once and send the
        // signal to the wrong process.
        for (const char* name : {"KEPT", "fpc.pid", "compile.pid"}) fs::remove(name);
        // Only a command line ending in KEPT.pas notes its id and pauses; other calls go straight
        // to the real fpc.
        test::write_text(bin / "fpc", "#!/bin/sh\ncase \"$*\" in *KEPT.pas) echo $$ > '" + (dir.dir / "fpc.pid").string() +
                                          "'; " + c.pause + ";; esac\nexec " + real_fpc + " \"$@\"\n");
        fs::permissions(bin / "fpc", fs::perms::owner_all);
        test::write_text("KEPT.log", "the last log\n");
        // Run in the background so that system returns at once and the test can send its signal
        // while the compile is at work.
        const std::string start = "PATH='" + bin.string() + "':\"$PATH\" TMPDIR='" + tmp.string() + "' " +
                                  T6_SOURCE_DIR + "/scripts/compile kept >compile.log 2>&1 & echo $! >compile.pid";
        ASSERT_EQ(std::system(start.c_str()), 0);
        // atoi gives 0 for empty text, so 0 stands for an id not written yet.
        const auto number_in = [](const char* file) { return std::atoi(test::slurp(file).c_str()); };
        // Waits up to 60 seconds, 600 steps of a tenth, for fpc to reach the program.
        for (int i = 0; i < 600 && number_in("fpc.pid") == 0; ++i) usleep(100000);
        const int compile = number_in("compile.pid"), fpc = number_in("fpc.pid");
        // These two checks must come before the kill: an id of 0 would signal the test's own
        // process group.
        ASSERT_GT(compile, 0);
        ASSERT_GT(fpc, 0) << test::slurp("compile.log");
        ASSERT_EQ(kill(compile, c.signal), 0);
        if (!c.built) kill(fpc, SIGKILL);
        // Waits up to 30 seconds for both conditions. SIGKILL cannot be caught, so a killed
        // compile does not empty tmp itself, and its end alone does not show that the folder is
        // clear.
        for (int i = 0; i < 300 && (running(compile) || !fs::is_empty(tmp)); ++i) usleep(100000);

        EXPECT_FALSE(running(compile));
        EXPECT_EQ(fs::exists("KEPT"), c.built) << test::slurp("compile.log");
        EXPECT_EQ(test::slurp("KEPT.log"), "the last log\n");
        EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
        // The full listing is compared, in order, so any extra file fails the test; KEPT goes in
        // at the front to keep the names sorted.
        std::vector<std::string> left{"KEPT.log", "KEPT.pas", "bin", "compile.log", "compile.pid", "fpc.pid", "tmp"};
        if (c.built) left.insert(left.begin(), "KEPT");
        EXPECT_EQ(test::dir_entries(), left);
    }
}

// Needs no fpc, so it is not skipped: a missing program has to fail either way, with its name in
// the message.
TEST(CompileCommand, MissingProgramIsAnError) {
    test::ScratchDir dir;
    int rc = test::compile("nothere");
    EXPECT_NE(rc, 0);
    EXPECT_NE(test::slurp("compile.log").find("nothere"), std::string::npos);
}

}  // namespace
}  // namespace t6
