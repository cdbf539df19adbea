// Where an export may write (never over the design's own files) and what
// the data commands make of a NAME.DAT that is no regular file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "exchange/data_lock.h"
#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::run_data;
using test::write_text;

// String3 takes four bytes, the length and three characters, and Integer four, lowest byte first.
// The explicit 4s keep the zero bytes, at which a plain literal would end. "\x01" and "a" are
// separate literals because "\x01a" would be read as the single byte 0x1A.
const std::string record = std::string("\x01" "a\0\0", 4) + std::string("\x05\0\0\0", 4);  // code "a", n 5

// The base is built before this constructor's body runs, so abc.var and ABC.DAT are written into
// the scratch directory. They are the design and one record to export.
struct Fixture : test::ScratchDir {
    Fixture() {
        test::write_design(test::design_of("abc", {"code : String3;", "n : Integer;"}));
        write_text("ABC.DAT", record);
    }
};

struct OutputCase {
    const char* output;
    const char* said;  // what the output is, in the message
};

// The names are compared without regard to letter case, and another path or a link to a file
// counts as that file. Most of the files named here do not exist in the fixture, abc.pas and
// .tolvan6.lock among them: the name alone is enough for a refusal.
const std::vector<OutputCase> refused_outputs = {
    {"ABC.DAT", "the data file of ABC"},
    {"abc.dat", "the data file of ABC"},
    {"./Abc.Dat", "the data file of ABC"},
    {"sub/../ABC.DAT", "the data file of ABC"},
    {"data.csv", "the data file of ABC"},  // a hard link to it
    {"design.csv", "the design of ABC"},   // a symbolic link to abc.var
    {"abc.var", "the design of ABC"},
    {"ABC.VAR", "the design of ABC"},
    {"abc.pas", "a source file tolvan6 writes for ABC"},
    {"ABCs.pas", "a source file tolvan6 writes for ABC"},
    {"CONV.PAS", "a source file tolvan6 writes for ABC"},
    {"abc.rcd", "a source file tolvan6 writes for ABC"},
    {"rcd.inc", "a source file tolvan6 writes for ABC"},
    {"abc", "a program compile builds for ABC"},
    {"ABCS", "a program compile builds for ABC"},
    {"conv", "a program compile builds for ABC"},
    {"abc.cnf", "the settings of ABC"},
    {"ABC.BAK", "the backup of ABC.DAT"},
    {".ABC.var.lock", "a lock file of ABC"},
    {".tolvan6.lock", "a lock file of ABC"},
};

class ExchangeExportOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ExchangeExportOutput, RefusedAndNothingWritten) {
    Fixture f;
    // sub has to exist for sub/../ABC.DAT to resolve.
    fs::create_directory("sub");
    // A hard link has a name of its own and no target to read, so data.csv can be recognised only
    // by the file it leads to.
    fs::create_hard_link("ABC.DAT", "data.csv");
    fs::create_symlink("abc.var", "design.csv");
    const std::string design = file_bytes("abc.var");
    // Taken after the folder and the links are made, so that a difference later can come only from
    // the export.
    const auto before = test::dir_entries();
    const OutputCase& c = GetParam();
    // Both output kinds must be refused with the same text, before either writes anything.
    for (const char* kind : {"--csv", "--sqlite"}) {
        const test::Ran r = run_data({"export", "abc", kind, c.output});
        EXPECT_EQ(r.code, 1) << kind;
        EXPECT_EQ(r.err, "tolvan6 export: " + std::string(c.output) + " is " + c.said +
                             ": choose another file for the export; nothing was written\n")
            << kind;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(file_bytes("ABC.DAT"), record);
        EXPECT_EQ(file_bytes("abc.var"), design);
        // This catches what the content checks cannot: a temporary file left behind, or a new file
        // such as abc.pas.
        EXPECT_EQ(test::dir_entries(), before) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ExchangeExportOutput, ::testing::ValuesIn(refused_outputs),
                         [](const auto& info) { return test::case_name(info.param.output); });

TEST(ExchangeExportOutputs, OtherNamesAndFoldersAreWritten) {
    Fixture f;
    fs::create_directory("sub");
    // The refusal covers the design's own folder only, so sub/ABC.DAT and sub/abc.var are ordinary
    // outputs, and so is a reserved name with .csv added, like ABC.DAT.csv.
    for (const char* output : {"abc.csv", "sub/ABC.DAT", "sub/abc.var", "ABC.DAT.csv", "abcs.csv"}) {
        const test::Ran r = run_data({"export", "abc", "--csv", output});
        EXPECT_EQ(r.code, 0) << output << ": " << r.err;
        EXPECT_EQ(file_bytes(output), "code,n\r\na,5\r\n");
    }
    // After an export to sub/ABC.DAT, the data file of the same name in this folder still has its
    // record.
    EXPECT_EQ(file_bytes("ABC.DAT"), record);
}

// Export reads the records under the data file's lock: while a program
// (here a lock of this process's own) has the file, it waits for nothing
// and says so.
TEST(ExchangeExportOutputs, NotWhileAProgramHoldsTheDataFile) {
    Fixture f;
    {
        // The inner block bounds the life of held; the export after the block succeeds only if the
        // lock went with it. run_data works in this same process, so the lock must also keep out a
        // second holder within one process, which plain fcntl record locks do not do.
        DataLock held;
        take_data_lock(held, "ABC.DAT", "ABC.DAT");
        const test::Ran r = run_data({"export", "abc"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "tolvan6 export: ABC.DAT is in use by another program: end that program first\n");
        EXPECT_EQ(r.out, "");
    }
    const test::Ran r = run_data({"export", "abc"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "code,n\r\na,5\r\n");
}

// make is a plain function pointer, so the lambdas in the table can capture nothing. An ASSERT_EQ
// that fails in one returns from that lambda alone, and the test goes on.
struct OddCase {
    const char* what;
    void (*make)();  // puts it at ABC.DAT
    const char* is;  // what ABC.DAT is, in the message
};

// For a link the message gives the target as the link spells it, then its kind. link_to_fifo uses
// the name abc.dat, so the lookup without regard to letter case is tried on an odd file as well.
const std::vector<OddCase> odd_files = {
    {"fifo", [] { ASSERT_EQ(::mkfifo("ABC.DAT", 0644), 0); }, "a FIFO"},
    {"link_to_dev_null", [] { fs::create_symlink("/dev/null", "ABC.DAT"); }, "a link to /dev/null (a device)"},
    {"link_to_fifo", [] {
         ASSERT_EQ(::mkfifo("pipe", 0644), 0);
         fs::create_symlink("pipe", "abc.dat");
     },
     "a link to pipe (a FIFO)"},
    {"folder", [] { fs::create_directory("ABC.DAT"); }, "a folder"},
};

class ExchangeOddDataFile : public ::testing::TestWithParam<OddCase> {};

// Opening a FIFO can block until another process opens its other end. The binary is therefore run
// under the time limit of run_binary: a command that hangs is ended and fails the exit code check,
// where run_data would hang the suite.
TEST_P(ExchangeOddDataFile, RefusedAtOnceByEveryCommand) {
    test::ScratchDir scratch;
    test::write_design(test::design_of("abc", {"code : String3;", "n : Integer;"}));
    write_text("in.csv", "code,n\nb,2\n");
    GetParam().make();
    // exists follows a link to its target; is_symlink also finds a link whose target is missing.
    // The message must use the spelling found in the folder.
    const std::string name = fs::exists("abc.dat") || fs::is_symlink("abc.dat") ? "abc.dat" : "ABC.DAT";
    const std::string refusal = name + " is " + GetParam().is + ", not a regular file of records";
    const struct {
        const char* args;
        std::string err;
    } commands[] = {
        {"export abc", "tolvan6 export: " + refusal + "\n"},
        {"export abc --csv out.csv", "tolvan6 export: " + refusal + "\n"},
        {"export abc --sqlite out.db", "tolvan6 export: " + refusal + "\n"},
        {"check abc", "tolvan6 check: " + refusal + "\n"},
        {"import abc in.csv", "tolvan6 import: " + refusal + "\n"},
        {"import abc in.csv --append", "tolvan6 import: " + refusal + "\n"},
        {"import abc in.csv --replace", "tolvan6 import: " + refusal + "\n"},
    };
    // Listed before the first run, so cmd.out and cmd.err, which run_binary creates, are taken out
    // of each later listing before the two are compared.
    const auto before = test::dir_entries();
    for (const auto& c : commands) {
        const test::Ran r = test::run_binary(c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        std::vector<std::string> now = test::dir_entries();
        std::erase(now, "cmd.out");
        std::erase(now, "cmd.err");
        EXPECT_EQ(now, before) << c.args;
    }
    // symlink_status looks at the entry itself and not at a link's target, so an import that had
    // put a regular file in place of the link would show here.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(name)));
}

INSTANTIATE_TEST_SUITE_P(Files, ExchangeOddDataFile, ::testing::ValuesIn(odd_files),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace t6
