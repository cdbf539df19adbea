// The generated sort and conversion programs, compiled with Free Pascal
// against support/ and run on data files. A small record tool, compiled from
// the same record layout, writes the data file from text and dumps it back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "companions/companions.h"
#include "design/record_include.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using Record = std::vector<std::string>;  // one text per field

using test::have_fpc;

// std::system gives a wait status, not an exit code, so it has to be unpacked. A command that
// ended by a signal, or could not be started at all, gives -1, which no exit code can equal.
int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Compiles `source` in the current directory; the compiler's messages on failure.
std::string compile(const std::string& source) {
    const std::string support = std::string(T6_SOURCE_DIR) + "/support";
    // The compiler puts its unit files here and needs the directory to exist. A second compile in
    // the same directory finds it already made, which is no error.
    fs::create_directories("units");
    const std::string log = source + ".log";
    if (run("fpc -Mtp -Fu'" + support + "' -Fi'" + support + "' -FUunits " + source + " >" + log + " 2>&1") == 0)
        return "";
    return "compile failed:\n" + test::slurp(log);
}

// "recs = record", the field lines, "end;", as the record include files hold it.
void write_layout(const std::string& name, const std::vector<std::string>& declarations) {
    // Binary mode, so that the CR LF pairs written below reach the file unchanged.
    std::ofstream out(name, std::ios::binary);
    out << "recs = record\r\n";
    for (const auto& d : declarations) out << "   " << d << "\r\n";
    out << "end;\r\n";
}

// tool make FILE: records.txt (one value a line) into FILE; tool dump FILE: back.
void write_tool(const std::string& source, const std::string& layout, const std::vector<std::string>& declarations) {
    // The same pass over the declarations builds both bodies, so the tool reads and writes the
    // fields in one order, and a dump has the same line order as the text it was made from.
    std::string reads, writes;
    for (const auto& d : declarations) {
        const Declaration decl(d);
        const std::string field = "r." + std::string(decl.name());
        reads += "      Readln(t, " + field + ");\n";
        // Without a format Pascal writes a real in exponent form; ":0:2" gives plain text such as
        // 0.00, which the tests can compare.
        writes += decl.kind() == FieldKind::Real ? "      Writeln(t, " + field + ":0:2);\n"
                                                   : "      Writeln(t, " + field + ");\n";
    }
    // Both modes use records.txt: make reads it and dump overwrites it. The record type comes from
    // the layout file, so the tool matches a data file only if that file's program was compiled
    // with the same layout.
    std::ofstream(source) << "program tool;\nuses Crt;\n{$I TYPES.INC}\n{$I " << layout << "}\n"
                          << "var f : file of recs; r : recs; t : text;\nbegin\n"
                          << "  Assign(f, ParamStr(2));\n  Assign(t, 'records.txt');\n"
                          << "  if ParamStr(1) = 'make' then\n  begin\n    Reset(t); Rewrite(f);\n"
                          << "    while not Eof(t) do\n    begin\n" << reads << "      Write(f, r);\n    end;\n"
                          << "  end\n  else\n  begin\n    Reset(f); Rewrite(t);\n"
                          << "    while not Eof(f) do\n    begin\n      Read(f, r);\n" << writes << "    end;\n"
                          << "  end;\n  Close(f);\n  Close(t);\nend.\n";
}

void put_records(const std::string& tool, const std::string& file, const std::vector<Record>& records) {
    {
        // The inner block closes the stream, so all lines are on disk before the tool starts to
        // read them.
        std::ofstream out("records.txt");
        for (const auto& r : records)
            for (const auto& v : r) out << v << "\n";
    }
    ASSERT_EQ(run("./" + tool + " make " + file), 0);
}

// Groups the dumped lines into records of `fields` values each. A failed dump gives no records, so
// a comparison with expected ones fails; lines short of a full record at the end are dropped.
std::vector<Record> get_records(const std::string& tool, const std::string& file, std::size_t fields) {
    std::vector<Record> records;
    if (run("./" + tool + " dump " + file) != 0) return records;
    std::ifstream in("records.txt");
    Record r;
    for (std::string line; std::getline(in, line);) {
        r.push_back(line);
        if (r.size() == fields) {
            records.push_back(r);
            r.clear();
        }
    }
    return records;
}

// The common ground of the tests that need the compiler: they work with relative file names and a
// design of their own, and are skipped where Free Pascal is not installed.
struct ProgramsTest : ::testing::Test {
    test::ScratchDir dir;
    Design d = start_design();

    void SetUp() override {
        if (!have_fpc()) GTEST_SKIP() << "fpc not installed";
    }
};

// abc: name : String20, age : Integer, as in the typical first run.
struct ProgramsSortTest : ProgramsTest {
    const std::vector<std::string> declarations{"name : String20;", "age : Integer;"};

    void SetUp() override {
        ProgramsTest::SetUp();
        // The skip in the base SetUp returns from that function only, so it has to be asked for
        // here before going on.
        if (IsSkipped()) return;
        d.name = "abc";
        d.new_design = true;
        d.fields[1].declaration = declarations[0];
        d.fields[2].declaration = declarations[1];
        d.next_field = 3;
    }
    // Writes abc.rcd and ABCs.pas for the key, compiles both programs.
    void build(int key) {
        // The name's letter case goes into the file names: abc gives abc.rcd, ABC gives ABCs.pas.
        // The include is therefore written before the name is changed, and the tool takes the same
        // abc.rcd so that both programs agree on the record.
        d.key_field = static_cast<int16_t>(key);
        write_program_record_include(d);
        d.name = "ABC";
        write_sort_program(d);
        write_tool("tool.pas", "abc.rcd", declarations);
        ASSERT_EQ(compile("ABCs.pas"), "");
        ASSERT_EQ(compile("tool.pas"), "");
    }
};

// Makes repeatable records with many equal keys. Step 5 through 8 names reaches each name, and the
// ages run from -3 to 7; i = 1 gives Zorn1 with age 1. Records 0 and 24 are both Mills, with ages
// -3 and 5, so a sort that swaps equal keys shows.
std::vector<Record> sample_records(int count) {
    const char* names[] = {"Mills", "adams", "Baker", "mills", "Adams", "Zorn", "baker", "Mills"};
    std::vector<Record> records;
    for (int i = 0; i < count; ++i)
        records.push_back({std::string(names[(i * 5) % 8]) + (i % 3 == 0 ? "" : std::to_string(i % 4)),
                           std::to_string((i * 37) % 11 - 3)});
    return records;
}

struct SortRunCase {
    const char* what;
    int key;
    int count;
    const char* memory;  // DSORT_MEMORY for the run
};

// The small limits are far below what 900 records take, which forces the sort to use runs on disk;
// an empty setting leaves the default.
const SortRunCase sort_run_cases[] = {
    {"String key, in memory", 1, 40, ""},
    {"Integer key, in memory", 2, 40, ""},
    {"String key, runs on disk", 1, 900, "DSORT_MEMORY=2K"},
    {"Integer key, runs on disk", 2, 900, "DSORT_MEMORY=1500"},
};

// Records ascend by the key under Pascal's "<"; equal keys keep their order.
TEST_F(ProgramsSortTest, RewritesTheDataFileInKeyOrder) {
    for (const SortRunCase& c : sort_run_cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, and build leaves the name as ABC. A new design and another
        // SetUp bring back abc and the two fields before the next build.
        d = start_design();
        SetUp();
        build(c.key);
        std::vector<Record> records = sample_records(c.count);
        put_records("tool", "ABC.DAT", records);
        const auto size = fs::file_size("ABC.DAT");
        // The memory setting stands before the command as a shell assignment, so it holds for this
        // run only. Input from /dev/null keeps the program from waiting for a key.
        EXPECT_EQ(run(std::string(c.memory) + " ./ABCs </dev/null >sort.log 2>&1"), 0) << test::slurp("sort.log");
        EXPECT_NE(test::slurp("sort.log").find("Done with sort."), std::string::npos) << test::slurp("sort.log");
        std::vector<Record> expected = records;
        // The string comparison goes by character code, so Zorn comes before adams. Ages are
        // compared as numbers, as text order would put -1 before -3. stable_sort keeps equal keys
        // in input order, as the program must.
        if (c.key == 1)
            std::stable_sort(expected.begin(), expected.end(), [](const Record& a, const Record& b) { return a[0] < b[0]; });
        else
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Record& a, const Record& b) { return std::stoi(a[1]) < std::stoi(b[1]); });
        EXPECT_EQ(fs::file_size("ABC.DAT"), size);
        EXPECT_EQ(get_records("tool", "ABC.DAT", 2), expected);
        // rfind from position 0 is zero only for names that begin with dsort, so a temporary file
        // of the sort that was not removed is reported.
        for (const auto& e : fs::directory_iterator("."))
            EXPECT_NE(e.path().filename().string().rfind("dsort", 0), 0u) << "left behind: " << e.path();
    }
}

// The sort unit fails before the output procedure rewrites anything.
TEST_F(ProgramsSortTest, SortErrorLeavesTheDataFileAsItWas) {
    build(1);
    put_records("tool", "ABC.DAT", sample_records(900));
    const std::string before = test::slurp("ABC.DAT");
    // Files may grow to a few KiB only: the runs cannot be written. The
    // result code is the exit code.
    EXPECT_EQ(run("trap '' XFSZ; ulimit -f 16; DSORT_MEMORY=2K ./ABCs </dev/null >sort.log 2>&1"), 10);
    EXPECT_NE(test::slurp("sort.log").find("Error:  disk full or disk write error."), std::string::npos)
        << test::slurp("sort.log");
    // This line is missing from the log only if the program stopped before its output step; the
    // comparison of the bytes then shows that the data survived.
    EXPECT_EQ(test::slurp("sort.log").find("Rewriting file"), std::string::npos);
    EXPECT_EQ(test::slurp("ABC.DAT"), before);
}

TEST_F(ProgramsSortTest, EmptyDataFileStaysAsItWas) {
    build(1);
    { std::ofstream("ABC.DAT"); }
    // An empty file counts as a failed run, but it must neither be removed nor gain any bytes.
    EXPECT_NE(run("./ABCs </dev/null >sort.log 2>&1"), 0);
    EXPECT_EQ(test::slurp("sort.log").find("Rewriting file"), std::string::npos) << test::slurp("sort.log");
    EXPECT_TRUE(fs::exists("ABC.DAT"));
    EXPECT_EQ(fs::file_size("ABC.DAT"), 0u);
}

TEST_F(ProgramsSortTest, MissingDataFileIsReportedAndNotCreated) {
    build(1);
    // Said in the locale's characters (here the PC's dashes as ASCII).
    run("env -u LC_ALL -u LC_CTYPE LANG=C ./ABCs </dev/null >sort.log 2>&1");
    EXPECT_NE(test::slurp("sort.log").find("  -- Cannot find ABC.DAT"), std::string::npos) << test::slurp("sort.log");
    EXPECT_FALSE(fs::exists("ABC.DAT"));
}

// A real key that holds a NaN (a file written by an older import) is
// sorted somewhere, in memory and through runs on disk, without ending the
// program with runtime error 207; no record is lost.
TEST_F(ProgramsTest, NaNRealKeyIsSortedWithoutAnError) {
    d.name = "abc";
    d.new_design = true;
    d.fields[1].declaration = "price : real;";
    d.fields[2].declaration = "n : Integer;";
    d.next_field = 3;
    d.key_field = 1;
    write_program_record_include(d);
    d.name = "ABC";
    write_sort_program(d);
    ASSERT_EQ(compile("ABCs.pas"), "");
    // price : real at 0, n : Integer at 8; 16 bytes a record.
    std::vector<std::string> records;
    // Every seventh price from record 0 on is a NaN; the others run from -3.5 to 6.5. The number i
    // makes each record different, so a lost or doubled one cannot hide behind an equal one. Bytes
    // 12 to 15 stay zero.
    for (int i = 0; i < 600; ++i) {
        std::string rec(16, '\0');
        const double price = i % 7 == 0 ? std::nan("") : (i * 37) % 11 - 3.5;
        std::memcpy(rec.data(), &price, sizeof price);
        std::memcpy(rec.data() + 8, &i, sizeof i);
        records.push_back(rec);
    }
    std::string data;
    for (const auto& r : records) data += r;
    for (const char* memory : {"", "DSORT_MEMORY=2K"}) {
        SCOPED_TRACE(memory);
        // Written anew for each memory setting, because the program sorts the file in place and
        // the second run must start from the same unsorted data.
        std::ofstream("ABC.DAT", std::ios::binary) << data;
        EXPECT_EQ(run(std::string(memory) + " ./ABCs </dev/null >sort.log 2>&1"), 0) << test::slurp("sort.log");
        EXPECT_NE(test::slurp("sort.log").find("Done with sort."), std::string::npos) << test::slurp("sort.log");
        const std::string sorted = test::slurp("ABC.DAT");
        ASSERT_EQ(sorted.size(), data.size());
        std::vector<std::string> after;
        for (std::size_t at = 0; at < sorted.size(); at += 16) after.push_back(sorted.substr(at, 16));
        std::vector<std::string> expected = records;
        // Where a NaN ends up is left open, so both lists are put in byte order first. Equality
        // then means the same 16-byte records, none lost, doubled or altered.
        std::sort(expected.begin(), expected.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, expected);
    }
}

// Loaded with name, age, city; then age deleted, id inserted before name,
// city retyped, score appended.
TEST_F(ProgramsTest, ConversionKeepsUnchangedFieldsAndResetsTheOthers) {
    const std::vector<std::string> old_layout{"name : String10;", "age : Integer;", "city : String20;"};
    const std::vector<std::string> new_layout{"id : Integer;", "name : String10;", "city : String30;", "score : real;"};
    // One mark for each new field: only name is unchanged. Slots pair old and new by position, not
    // by field: slot 1 holds the old name beside the new id, so name has to be copied by its name,
    // not by its slot.
    const int changed[] = {1, 0, 1, 1};
    d.name = "ABC";
    for (std::size_t i = 0; i < old_layout.size(); ++i) d.fields[i + 1].old_declaration = old_layout[i];
    for (std::size_t i = 0; i < new_layout.size(); ++i) {
        d.fields[i + 1].declaration = new_layout[i];
        d.fields[i + 1].changed = static_cast<int16_t>(changed[i]);
    }
    // One past the last of the four new fields; the old layout has only three, so slot 4 has no
    // old declaration.
    d.next_field = 5;
    write_conversion_program(d);
    // The old and the new record differ in size and order, so each gets its own layout and tool:
    // one to write the input, the other to read the result.
    write_layout("old.inc", old_layout);
    write_layout("new.inc", new_layout);
    write_tool("oldtool.pas", "old.inc", old_layout);
    write_tool("newtool.pas", "new.inc", new_layout);
    ASSERT_EQ(compile("conv.pas"), "");
    ASSERT_EQ(compile("oldtool.pas"), "");
    ASSERT_EQ(compile("newtool.pas"), "");

    put_records("oldtool", "ABC.DAT", {{"Ann", "31", "Oslo"}, {"Bo", "7", "Rome"}, {"Cy", "-2", "Lima"}});
    EXPECT_EQ(run("./conv </dev/null >conv.log 2>&1"), 0) << test::slurp("conv.log");
    const std::string log = test::slurp("conv.log");
    EXPECT_NE(log.find("Converting ABC.DAT"), std::string::npos) << log;
    EXPECT_NE(log.find(" Done."), std::string::npos) << log;
    // The converted file is built as ABC.TMP and then renamed to ABC.DAT, so none may remain after
    // a finished run.
    EXPECT_FALSE(fs::exists("ABC.TMP"));
    // age has no place in the new layout and is gone. city starts empty although Oslo would fit,
    // because its type changed; id and score start at zero.
    EXPECT_EQ(get_records("newtool", "ABC.DAT", 4),
              (std::vector<Record>{{"0", "Ann", "", "0.00"}, {"0", "Bo", "", "0.00"}, {"0", "Cy", "", "0.00"}}));
}

// char fields: an unchanged one is copied, a new one starts as a blank.
TEST_F(ProgramsTest, ConversionOfCharFieldsCompilesAndRuns) {
    const std::vector<std::string> old_layout{"code : char;", "name : String10;"};
    const std::vector<std::string> new_layout{"code : char;", "flag : char;", "name : String10;"};
    // Only flag is new. It pushes name from slot 2 to slot 3, where there is no old declaration,
    // and name must still be copied.
    const int changed[] = {0, 1, 0};
    d.name = "ABC";
    for (std::size_t i = 0; i < old_layout.size(); ++i) d.fields[i + 1].old_declaration = old_layout[i];
    for (std::size_t i = 0; i < new_layout.size(); ++i) {
        d.fields[i + 1].declaration = new_layout[i];
        d.fields[i + 1].changed = static_cast<int16_t>(changed[i]);
    }
    d.next_field = 4;
    write_conversion_program(d);
    write_layout("old.inc", old_layout);
    write_layout("new.inc", new_layout);
    write_tool("oldtool.pas", "old.inc", old_layout);
    write_tool("newtool.pas", "new.inc", new_layout);
    ASSERT_EQ(compile("conv.pas"), "");
    ASSERT_EQ(compile("oldtool.pas"), "");
    ASSERT_EQ(compile("newtool.pas"), "");

    put_records("oldtool", "ABC.DAT", {{"a", "Ann"}, {"Z", "Bo"}});
    EXPECT_EQ(run("./conv </dev/null >conv.log 2>&1"), 0) << test::slurp("conv.log");
    // The new flag holds a blank, not code 0, so its dumped line is one space and compares as " ".
    EXPECT_EQ(get_records("newtool", "ABC.DAT", 3), (std::vector<Record>{{"a", " ", "Ann"}, {"Z", " ", "Bo"}}));
}

}  // namespace
}  // namespace t6
