// check and the exports' handling of records that do not fit the design.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "exchange/layout.h"
#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::run_data;
using test::write_text;

// code : String3 (key), n : Integer; 8 bytes a record.
std::string rec(const std::string& code, int32_t n) {
    // Byte 0 holds the length, bytes 1 to 3 the characters and bytes 4 to 7 the number in the
    // machine's own byte order. The code may have 3 characters at most, or it would run into the
    // number; shorter ones leave zero bytes, so "ab" is stored as 2, 'a', 'b', 0.
    std::string r(8, '\0');
    r[0] = static_cast<char>(code.size());
    r.replace(1, code.size(), code);
    std::memcpy(r.data() + 4, &n, sizeof n);
    return r;
}

struct Fixture : test::ScratchDir {
    // The base class is built first, so the design is written into the scratch folder and not
    // wherever the tests were started.
    Fixture() { test::write_design(test::design_of("abc", {"code : String3;", "n : Integer;"})); }
};

// Four records, 32 bytes, in order of code. The two equal keys at the end must not count as out of
// order. The cases below are built from this string, so it has to be defined before them.
const std::string sorted = rec("a", 1) + rec("ab", 2) + rec("b", 3) + rec("b", 4);

// One data file with the exit code and the complete report expected for it; `what` also becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct CheckCase {
    const char* what;
    std::string data;
    int code;
    const char* report;
};

// Cutting the 32 bytes to 29 leaves 3 whole records and 5 bytes over. In out_of_order each key is
// compared with the one just before it: a after b and ab after c count, the second ab does not,
// which makes 2; the exit code stays 0 because order is no matter of layout. The literal "\x04"
// stands apart from "aaa" because a is a hex digit and would be read as part of the escape.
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
    // check only reads: the data file must come out byte for byte as it went in, also when it does
    // not fit.
    EXPECT_EQ(file_bytes("ABC.DAT"), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(Files, ExchangeCheck, ::testing::ValuesIn(check_cases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ExchangeCheckKeys, NumbersCompareAsNumbers) {
    test::ScratchDir scratch;
    // The last argument makes field 2, the number, the sort key.
    test::write_design(test::design_of("abc", {"code : String3;", "n : Integer;"}, 2));
    // By number only 9 after 10 is out of order, which is record 4. Compared as text, "10" would
    // fall before "2" and record 3 would be named; compared as unsigned bytes, -5 would be larger
    // than 2 and record 2 would be named. The codes are out of order from record 2 on, so using
    // the wrong key shows as well.
    write_text("ABC.DAT", rec("z", -5) + rec("a", 2) + rec("b", 10) + rec("c", 9));
    const test::Ran r = run_data({"check", "abc"});
    EXPECT_NE(r.out.find("Out of key order (n): 1 record, the first is record 4;"), std::string::npos) << r.out;
}

TEST(ExchangeCheckFiles, MissingDataFileOrDesign) {
    Fixture f;
    test::Ran r = run_data({"check", "abc"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tolvan6 check: there is no ABC.DAT in this folder\n");
    // A missing design gives 2, while a missing data file or a design that cannot be loaded gives
    // 1.
    r = run_data({"check", "xyz"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "tolvan6 check: there is no xyz.var (the design) in this folder\n");
    // The name comes back in the message with its control characters as escapes, so the terminal
    // shows them and does not obey them.
    r = run_data({"check", "\x1b]0;owned\x07"});
    EXPECT_EQ(r.err, "tolvan6 check: there is no \\x1b]0;owned\\x07.var (the design) in this folder\n");
    write_text("bad.var", "3\r\n0\r\n1\r\n11\r\n5\r\n1\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n\r\nx : word;\r\n");
    r = run_data({"check", "bad"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tolvan6 check: bad.var line 16: type word is not in the type table\n");
}

// The middle record claims 9 characters in a field of 3 but is still 8 bytes long, so the records
// around it stay in step.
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
        // args[3] is the output file in both forms. A refused export must leave none, not even one
        // holding the good first record; the count of entries below rules out leftovers under
        // other names.
        EXPECT_FALSE(fs::exists(args[3])) << args[3];
    }
    // the design and the data file
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(ExchangeExportBad, LenientLeavesItOutAndCounts) {
    Fixture f;
    // 24 bytes of records and 3 more: the bad record and the tail are each reported on their own.
    write_text("ABC.DAT", bad_second + "xyz");
    const test::Ran r = run_data({"export", "--lenient", "abc"});
    EXPECT_EQ(r.code, 0);
    // Standard output carries the CSV alone and the notices go to the error stream, so the output
    // can be redirected straight into a file.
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
    // Not even the header row may come out: the leftover byte stops the export before its first
    // line of output.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tolvan6 export: ABC.DAT ends with 1 byte that is not a whole record (a record of this design is 8 "
              "bytes); nothing exported (--lenient exports the whole records)\n");
}

// A real that is no number (a hand-made or damaged file): check names the
// record and the field; export, to CSV and to SQLite alike, refuses and
// names the record, or with --lenient leaves it out, so that what is
// exported is what import takes back.
TEST(ExchangeRealNotANumber, CheckNamesItAndExportRefusesIt) {
    test::ScratchDir scratch;
    const Design d = test::design_of("abc", {"code : String3;", "r : real;"});
    test::write_design(d);
    RecordLayout layout;
    std::string error;
    // The size and the place of the real come from the layout code, so the test need not repeat
    // them as numbers.
    ASSERT_TRUE(record_layout(d, layout, error)) << error;
    auto real_rec = [&](const std::string& code, double v) {
        std::string r(layout.size, '\0');
        r[0] = static_cast<char>(code.size());
        r.replace(1, code.size(), code);
        // The layout's fields count from 0, so index 1 is r, the second field; in Design the same
        // field has index 2.
        set_real(r.data(), layout.fields[1], v);
        return r;
    };
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double value;
        const char* held;
    } cases[] = {
        {"nan", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {"plus_inf", inf, "+Inf"},
        {"minus_inf", -inf, "-Inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad value sits between two good records, so the lenient export has to go on past it
        // and not just stop there.
        const std::string data = real_rec("a", 1.5) + real_rec("b", c.value) + real_rec("c", 2);
        write_text("ABC.DAT", data);
        fs::remove("ABC.LAY");  // made by hand: no layout record (an import below writes one)
        const std::string named = std::string("record 2, field r: it holds ") + c.held + ", which is not a number";
        test::Ran r = run_data({"check", "abc"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "ABC.DAT, as abc.var describes it\nRecord size: " + std::to_string(layout.size) +
                             " bytes\nRecords: 3\nReals that are not numbers (NaN, infinity): 1 record\n  " + named +
                             "\nThe file does not fit the design: a real that is not a number is no value the "
                             "programs can enter, sort or export.\n");
        // Both outputs must refuse with the same words that check used for the record.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"export", "abc", "--csv", "out.csv"}, {"export", "abc", "--sqlite", "out.db"}}) {
            r = run_data(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err, "tolvan6 export: " + named + " (--lenient leaves such records out)\n");
            EXPECT_FALSE(fs::exists(args[3])) << args[3];
        }
        r = run_data({"export", "--lenient", "abc", "--csv", "out.csv"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(file_bytes("out.csv"), "code,r\r\na,1.5\r\nc,2\r\n");
        // What was exported goes back in whole.
        r = run_data({"import", "abc", "out.csv", "--replace"});
        EXPECT_EQ(r.code, 0) << r.err;
        // Compared as bytes, so the reals must survive the way through text exactly; only record b
        // is gone.
        EXPECT_EQ(file_bytes("ABC.DAT"), real_rec("a", 1.5) + real_rec("c", 2));
        // The next pass expects a refused export to leave no out.csv, so the one made here has to
        // go first.
        fs::remove("out.csv");
    }
}

// A loaded design whose prompt or input area runs past column 77, where
// the written program's entry screen ends (and wraps): check names the
// field; the data file is judged as before.
TEST(ExchangeCheckScreen, NamesTheFieldsThatRunPastTheEntryScreen) {
    test::ScratchDir scratch;
    Design d = test::design_of("abc", {"code : String3;", "n : Integer;", "title : String80;", "ok : char;",
                                       "note : String20;"});
    d.places_before = 5;
    d.places_after = 1;
    // Sets only what the screen check needs. `end` is the column after the prompt's last
    // character, so a prompt starts at `end` less its length: "A long prompt:" has 14 characters,
    // and 80 gives columns 66 to 79.
    auto place = [&](int i, const char* prompt, int end, int input) {
        d.fields[i].prompt = prompt;
        d.fields[i].prompt_end_col = static_cast<int16_t>(end);
        d.fields[i].input_col = static_cast<int16_t>(input);
    };
    // The limit itself: column 77 is still inside, so field 1 must not be named.
    place(1, "Code:", 78, 2);     // ends at 77: fits
    place(2, "Count:", 10, 72);   // 72 to 78
    place(3, "Title:", 8, 8);     // a String80 away from column 2
    // The input column 2 does not help here: the character is read right after the prompt, at
    // column 78, and that is what counts.
    place(4, "Ready?", 78, 2);    // read at 78
    place(5, "A long prompt:", 80, 2);  // 66 to 79
    test::write_design(d);
    // An empty data file has nothing to complain about, so whatever is reported beyond the record
    // count comes from the design.
    write_text("ABC.DAT", "");
    const test::Ran r = run_data({"check", "abc"});
    // Fields that run off the screen are only reported: the data still fits, so the exit code
    // stays 0.
    EXPECT_EQ(r.code, 0);
    const std::string tail = ", past column 77, where the entry screen ends; move it with the field editor's Change\n";
    // The text is searched for as one piece, with field 2 directly after the record count, which
    // also proves that nothing was said about field 1.
    EXPECT_NE(r.out.find("Records: 0\n"
                         "Screen: field 2 (n): the input area runs to column 78" + tail +
                         "Screen: field 3 (title): the input area of 80 columns starts at column 8; so wide an "
                         "area belongs at column 2; move it with the field editor's Change\n"
                         "Screen: field 4 (ok): the prompt and the character read after it run to column 78" + tail +
                         "Screen: field 5 (note): the prompt runs to column 79" + tail +
                         "The file fits the design.\n"),
              std::string::npos)
        << r.out;
}

TEST(ExchangeExportFiles, CsvFileAndSqliteTableReplaced) {
    Fixture f;
    write_text("ABC.DAT", sorted);
    write_text("OUT.csv", "old");
    // OUT.csv is already there, so the name out.csv, differing only in case, has to lead to that
    // file and replace its contents.
    test::Ran r = run_data({"export", "abc", "--csv=out.csv", "--separator", ";"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "4 records of ABC.DAT written to OUT.csv\n");
    EXPECT_EQ(file_bytes("OUT.csv"), "code;n\r\na;1\r\nab;2\r\nb;3\r\nb;4\r\n");

    // An existing database keeps its other tables; the table is replaced.
    ASSERT_EQ(std::system("sqlite3 out.db 'CREATE TABLE keep(x); CREATE TABLE ABC(y); INSERT INTO ABC VALUES(1)'"), 0);
    r = run_data({"export", "abc", "--sqlite", "out.db"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The old ABC had a single column y, so reading code and n shows that the table was made anew
    // and not added to. The rowid is the record's number in the data file, counted from 1.
    EXPECT_EQ(test::command_output("sqlite3 out.db '.tables' 'SELECT rowid, * FROM ABC'"),
              "ABC   keep\n1|a|1\n2|ab|2\n3|b|3\n4|b|4\n");

    // Not a database: the file stays as it was.
    write_text("notes.txt", "not a database, just text that is long enough to have a header.............");
    // SQLite turns down a file that does not begin with its own header; the export must pass that
    // on with the file's name in front.
    r = run_data({"export", "abc", "--sqlite", "notes.txt"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("tolvan6 export: notes.txt: "), std::string::npos) << r.err;
    EXPECT_EQ(file_bytes("notes.txt"), "not a database, just text that is long enough to have a header.............");
}

// Names from the design reach SQL only as quoted identifiers; a field that
// takes the name rowid leaves the record number to oid.
TEST(ExchangeExportFiles, SqliteNamesFromTheDesignAreQuoted) {
    test::ScratchDir scratch;
    // The double quote inside the first name would end a quoted identifier early if it were not
    // doubled, as the query below writes it.
    test::write_design(test::design_of("q", {"we\"ird : String3;", "rowid : Integer;"}));
    write_text("Q.DAT", rec("a", 7) + rec("b", 9));
    const test::Ran r = run_data({"export", "q", "--sqlite", "q.db"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The values 7 and 9 differ from the record numbers 1 and 2, so mixing up the column called
    // rowid with the real row number would show.
    EXPECT_EQ(test::command_output("sqlite3 q.db 'SELECT oid, \"we\"\"ird\", \"rowid\" FROM Q'"), "1|a|7\n2|b|9\n");
}

TEST(ExchangeExportFiles, NoDataFileYetGivesTheHeader) {
    Fixture f;
    const test::Ran r = run_data({"export", "abc"});
    // For export a missing data file means no records yet and counts as success, while check
    // answers 1 for the same folder.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "code,n\r\n");
    EXPECT_EQ(r.err, "There is no ABC.DAT yet: only the header row was written.\n");
}

}  // namespace
}  // namespace t6
