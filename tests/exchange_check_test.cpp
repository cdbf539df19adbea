// check and the exports' handling of records that do not fit the design.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::run_data;
using test::write_text;

// code : String3 (key), n : Integer; 8 bytes a record.
std::string rec(const std::string& code, int32_t n) {
    std::string r(8, '\0');
    r[0] = static_cast<char>(code.size());
    r.replace(1, code.size(), code);
    std::memcpy(r.data() + 4, &n, sizeof n);
    return r;
}

struct Fixture : test::ScratchDir {
    Fixture() { test::write_design(test::design_of("abc", {"code : String3;", "n : Integer;"})); }
};

const std::string sorted = rec("a", 1) + rec("ab", 2) + rec("b", 3) + rec("b", 4);

struct CheckCase {
    const char* what;
    std::string data;
    int code;
    const char* report;
};

const std::vector<CheckCase> check_cases = {
    {"good", sorted, 0,
     "ABC.DAT, as abc.var describes it\nRecord size: 8 bytes\nRecords: 4\nThe file fits the design.\n"},
    {"truncated", sorted.substr(0, 29), 1,
     "ABC.DAT, as abc.var describes it\nRecord size: 8 bytes\nRecords: 3\n"
     "Left over: 5 bytes after the last whole record\n"
     "The file does not fit the design: was it written for another layout? The conversion program carries "
     "records over to a changed design.\n"},
    {"extra_byte", sorted + "x", 1,
     "ABC.DAT, as abc.var describes it\nRecord size: 8 bytes\nRecords: 4\n"
     "Left over: 1 byte after the last whole record\n"
     "The file does not fit the design: was it written for another layout? The conversion program carries "
     "records over to a changed design.\n"},
    {"out_of_order", rec("b", 1) + rec("a", 2) + rec("c", 3) + rec("ab", 4) + rec("ab", 5), 0,
     "ABC.DAT, as abc.var describes it\nRecord size: 8 bytes\nRecords: 5\n"
     "Out of key order (code): 2 records, the first is record 2; the sort program ABCs sorts them\n"
     "The file fits the design.\n"},
    {"length_byte_too_large", rec("a", 1) + "\x04" "aaa" + std::string(4, '\0') + rec("b", 3), 1,
     "ABC.DAT, as abc.var describes it\nRecord size: 8 bytes\nRecords: 3\n"
     "String length bytes too large: 1 record\n"
     "  record 2, field code: its length byte says 4 characters; the field holds 3\n"
     "The file does not fit the design: was it written for another layout? The conversion program carries "
     "records over to a changed design.\n"},
    {"empty", "", 0, "ABC.DAT, as abc.var describes it\nRecord size: 8 bytes\nRecords: 0\nThe file fits the design.\n"},
};

class ExchangeCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ExchangeCheck, Reports) {
    Fixture f;
    write_text("ABC.DAT", GetParam().data);
    const test::Ran r = run_data({"check", "abc"});
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_EQ(r.out, GetParam().report);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file_bytes("ABC.DAT"), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(Files, ExchangeCheck, ::testing::ValuesIn(check_cases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ExchangeCheckKeys, NumbersCompareAsNumbers) {
    test::ScratchDir scratch;
    test::write_design(test::design_of("abc", {"code : String3;", "n : Integer;"}, 2));
    write_text("ABC.DAT", rec("z", -5) + rec("a", 2) + rec("b", 10) + rec("c", 9));
    const test::Ran r = run_data({"check", "abc"});
    EXPECT_NE(r.out.find("Out of key order (n): 1 record, the first is record 4;"), std::string::npos) << r.out;
}

TEST(ExchangeCheckFiles, MissingDataFileOrDesign) {
    Fixture f;
    test::Ran r = run_data({"check", "abc"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tolvan6 check: there is no ABC.DAT in this folder\n");
    r = run_data({"check", "xyz"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "tolvan6 check: there is no xyz.var (the design) in this folder\n");
    r = run_data({"check", "\x1b]0;owned\x07"});
    EXPECT_EQ(r.err, "tolvan6 check: there is no \\x1b]0;owned\\x07.var (the design) in this folder\n");
    write_text("bad.var", "3\r\n0\r\n1\r\n11\r\n5\r\n1\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n\r\nx : word;\r\n");
    r = run_data({"check", "bad"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tolvan6 check: bad.var line 16: type word is not in the type table\n");
}

const std::string bad_second = rec("a", 1) + "\x09xyz" + std::string(4, '\0') + rec("b", 3);

TEST(ExchangeExportBad, StopsAtTheRecordThatDoesNotFit) {
    Fixture f;
    write_text("ABC.DAT", bad_second);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export", "abc", "--csv", "out.csv"}, {"export", "abc", "--sqlite", "out.db"}}) {
        const test::Ran r = run_data(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err,
                  "tolvan6 export: record 2, field code: its length byte says 9 characters; the field holds 3 "
                  "(--lenient leaves such records out)\n");
        EXPECT_FALSE(fs::exists(args[3])) << args[3];
    }
    // the design and the data file
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(ExchangeExportBad, LenientLeavesItOutAndCounts) {
    Fixture f;
    write_text("ABC.DAT", bad_second + "xyz");
    const test::Ran r = run_data({"export", "--lenient", "abc"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "code,n\r\na,1\r\nb,3\r\n");
    EXPECT_EQ(r.err,
              "1 record did not fit the design and was left out (the first: record 2)\n"
              "ABC.DAT ends with 3 bytes that are not a whole record (a record of this design is 8 bytes); they "
              "were left out\n");
}

TEST(ExchangeExportBad, LeftoverBytesStopTheExport) {
    Fixture f;
    write_text("ABC.DAT", sorted + "x");
    const test::Ran r = run_data({"export", "abc"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tolvan6 export: ABC.DAT ends with 1 byte that is not a whole record (a record of this design is 8 "
              "bytes); nothing exported (--lenient exports the whole records)\n");
}

TEST(ExchangeExportFiles, CsvFileAndSqliteTableReplaced) {
    Fixture f;
    write_text("ABC.DAT", sorted);
    write_text("OUT.csv", "old");
    test::Ran r = run_data({"export", "abc", "--csv=out.csv", "--separator", ";"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "4 records of ABC.DAT written to OUT.csv\n");
    EXPECT_EQ(file_bytes("OUT.csv"), "code;n\r\na;1\r\nab;2\r\nb;3\r\nb;4\r\n");

    // An existing database keeps its other tables; the table is replaced.
    ASSERT_EQ(std::system("sqlite3 out.db 'CREATE TABLE keep(x); CREATE TABLE ABC(y); INSERT INTO ABC VALUES(1)'"), 0);
    r = run_data({"export", "abc", "--sqlite", "out.db"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(test::command_output("sqlite3 out.db '.tables' 'SELECT rowid, * FROM ABC'"),
              "ABC   keep\n1|a|1\n2|ab|2\n3|b|3\n4|b|4\n");

    // Not a database: the file stays as it was.
    write_text("notes.txt", "not a database, just text that is long enough to have a header.............");
    r = run_data({"export", "abc", "--sqlite", "notes.txt"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("tolvan6 export: notes.txt: "), std::string::npos) << r.err;
    EXPECT_EQ(file_bytes("notes.txt"), "not a database, just text that is long enough to have a header.............");
}

// Names from the design reach SQL only as quoted identifiers; a field that
// takes the name rowid leaves the record number to oid.
TEST(ExchangeExportFiles, SqliteNamesFromTheDesignAreQuoted) {
    test::ScratchDir scratch;
    test::write_design(test::design_of("q", {"we\"ird : String3;", "rowid : Integer;"}));
    write_text("Q.DAT", rec("a", 7) + rec("b", 9));
    const test::Ran r = run_data({"export", "q", "--sqlite", "q.db"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(test::command_output("sqlite3 q.db 'SELECT oid, \"we\"\"ird\", \"rowid\" FROM Q'"), "1|a|7\n2|b|9\n");
}

TEST(ExchangeExportFiles, NoDataFileYetGivesTheHeader) {
    Fixture f;
    const test::Ran r = run_data({"export", "abc"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "code,n\r\n");
    EXPECT_EQ(r.err, "There is no ABC.DAT yet: only the header row was written.\n");
}

}  // namespace
}  // namespace t6
