// Records written by a Pascal probe that declares the generated program's
// record go out as CSV (and SQLite) and come back in byte for byte.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::run_data;
using test::write_text;

// One record: a Pascal statement list under "with rec do".
using Row = std::string;

// Compiles and runs a probe that writes the rows into ABC.DAT.
void write_records(const Design& d, const std::vector<Row>& rows) {
    // The record is filled with zeros before the first row and again after each write. Fields a
    // row does not set, string tails and padding are therefore zero, as the import leaves them;
    // leftover bytes would break the byte comparison.
    std::string program = "program probe;\nuses Crt;\n" + test::string_types() + test::record_declaration(d) +
                          "var d : file of recs; rec : recs;\n"
                          "procedure put; begin Write(d, rec); FillChar(rec, SizeOf(rec), 0) end;\n"
                          "begin\n  Assign(d, 'ABC.DAT'); Rewrite(d); FillChar(rec, SizeOf(rec), 0);\n";
    // Each row fills the shared record inside its own with block, and put then writes and clears
    // it.
    for (const Row& r : rows) program += "  with rec do begin " + r + " end; put;\n";
    program += "  Close(d)\nend.\n";
    test::compile_and_run(program);
    ASSERT_TRUE(fs::exists("ABC.DAT"));
}

// A design with its records. Where csv is null, the test compares just the data file after the way
// back, not the text in between.
struct RoundTrip {
    const char* what;
    std::vector<std::string> declarations;
    std::vector<Row> rows;
    const char* csv;  // what export writes
};

// Rows that hold every byte a field can: in String80 fields 64 codes at a
// time, and each code once in a char field.
std::vector<Row> every_byte_rows() {
    std::vector<Row> rows;
    for (int first = 0; first < 256; first += 64) {
        Row r = "text := ";
        for (int code = first; code < first + 64; ++code) r += "#" + std::to_string(code);
        rows.push_back(r + ";");
    }
    for (int code = 0; code < 256; ++code) rows.push_back("mark := #" + std::to_string(code) + ";");
    return rows;
}

const std::vector<RoundTrip> cases = {
    {"typical",
     {"name : String20;", "age : Integer;"},
     {"name := 'Smith, John'; age := 42;", "name := 'O''Brien \"Ob\"'; age := -2147483648;",
      "name := ''; age := 2147483647;", "name := 'Gr'#129'n '#196#205' '#224'%'; age := 0;"},
     "name,age\r\n\"Smith, John\",42\r\n\"O'Brien \"\"Ob\"\"\",-2147483648\r\n,2147483647\r\n"
     "Grün ─═ α%,0\r\n"},
    {"reals and chars",
     {"amount : real;", "mark : char;", "code : String1;", "rate : real;"},
     {"amount := 0.1; mark := 'x'; code := 'A'; rate := 1/3;",
      "amount := -1e300; mark := ','; code := ''; rate := 5e-324;",
      "amount := 0; mark := #0; code := #34; rate := -2.5;",
      "amount := 123456789.125; mark := #227; code := ';'; rate := 1e22;"},
     nullptr},
    {"every length",
     {"a : String80;", "b : String75;", "c : String65;", "d : String60;", "e : String50;", "f : String40;",
      "g : String30;", "h : String25;", "i : String15;", "j : String12;", "k : String10;", "l : String6;",
      "m : String5;", "n : String4;", "o : String3;", "p : String2;", "q : Integer;"},
     {"a := 'line'#10'break'#13'and'#0'zero'; b := 'b'; e := 'full fifty .........................................'; "
      "p := '12'; q := -1;",
      "c := '\"'; l := '6chars'; o := 'x,y'; q := 7;"},
     nullptr},
    {"every byte", {"text : String80;", "mark : char;"}, every_byte_rows(), nullptr},
    // An empty line would be no row: a one-field design's empty value is "".
    {"one field", {"name : String10;"}, {"name := 'a';", "", "", "name := 'b';", ""},
     "name\r\na\r\n\"\"\r\n\"\"\r\nb\r\n\"\"\r\n"},
    {"one char field", {"mark : char;"}, {"mark := #0;", "mark := ' ';", "mark := #10;"},
     "mark\r\n\"\"\r\n \r\n\"\n\"\r\n"},
};

class ExchangeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ExchangeRoundTrip, CsvOutAndBackByteForByte) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir scratch;
    const RoundTrip& c = GetParam();
    test::write_design(test::design_of("abc", c.declarations));
    write_records(test::design_of("abc", c.declarations), c.rows);
    // Kept in memory, since the file itself is renamed and then removed below.
    const std::string original = file_bytes("ABC.DAT");

    // The second round exports the file that the first round imported, which has been compared
    // with the original by then.
    for (const char* separator : {",", ";"}) {
        SCOPED_TRACE(separator);
        const test::Ran out = run_data({"export", "abc", "--separator", separator});
        ASSERT_EQ(out.code, 0) << out.err;
        // The expected text is written with commas, so it does not apply to the semicolon round.
        if (c.csv && std::string(separator) == ",") {
            EXPECT_EQ(out.out, c.csv);
        }
        write_text("data.csv", out.out);
        // An import adds to a data file that is already there, which would double the records.
        // Moving the file away makes the import build a new one.
        fs::rename("ABC.DAT", "old.dat");
        const test::Ran in = run_data({"import", "abc", "data.csv", "--separator", separator});
        ASSERT_EQ(in.code, 0) << in.err;
        EXPECT_EQ(file_bytes("ABC.DAT"), original);
        fs::remove("old.dat");
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, ExchangeRoundTrip, ::testing::ValuesIn(cases),
                         [](const auto& info) { return test::case_name(info.param.what); });

TEST(ExchangeRoundTripReals, ReadBackAsWritten) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir scratch;
    const RoundTrip& c = cases[1];
    test::write_design(test::design_of("abc", c.declarations));
    write_records(test::design_of("abc", c.declarations), c.rows);
    const test::Ran out = run_data({"export", "abc"});
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(out.out,
              "amount,mark,code,rate\r\n"
              "0.1,x,A,0.3333333333333333\r\n"
              "-1" + std::string(300, '0') + ",\",\",,0." + std::string(323, '0') + "5\r\n"
              "0,,\"\"\"\",-2.5\r\n"
              "123456789.125,π,;,10000000000000000000000\r\n");
    // A decimal-comma spreadsheet's CSV: ';' between values, ',' in reals.
    const test::Ran semicolons = run_data({"export", "abc", "--separator", ";"});
    ASSERT_EQ(semicolons.code, 0) << semicolons.err;
    EXPECT_EQ(semicolons.out,
              "amount;mark;code;rate\r\n"
              "0,1;x;A;0,3333333333333333\r\n"
              "-1" + std::string(300, '0') + ";,;;0," + std::string(323, '0') + "5\r\n"
              "0;;\"\"\"\";-2,5\r\n"
              "123456789,125;π;\";\";10000000000000000000000\r\n");
}

// CSV -> NAME.DAT -> CSV: control characters come back as themselves,
// inside quotes; the symbols the PC shows for them are taken for them too.
struct CsvBack {
    const char* what;
    std::string in, out;  // the text column of one row; out "" when as in
};

std::string controls() {
    std::string s;
    for (int c = 1; c < 32; ++c) s += static_cast<char>(c);
    return s + "\x7F";
}

const std::vector<CsvBack> csv_back_cases = {
    {"line_breaks", "\"Once upon \r\na time\nand\rthen\"", ""},
    {"tab", "\"a\tb\"", ""},
    {"every_control", "\"" + controls() + "\"", ""},
    {"zero", std::string("\"a\0b\"", 5), ""},
    {"pc_symbols", "\"\u263A\u25D9\u266A\u25CB\u2302\"", "\"\x01\n\r\t\x7F\""},
    {"symbols_unquoted", "\u25D9", "\"\n\""},
    {"controls_unquoted", "a\tb\x01", "\"a\tb\x01\""},
};

class ExchangeCsvBack : public ::testing::TestWithParam<CsvBack> {};

TEST_P(ExchangeCsvBack, ExportWritesWhatImportRead) {
    test::ScratchDir scratch;
    test::write_design(test::design_of("abc", {"text : String80;", "n : Integer;"}));
    const CsvBack& c = GetParam();
    write_text("in.csv", "text,n\r\n" + c.in + ",1\r\n");
    const test::Ran in = run_data({"import", "abc", "in.csv"});
    ASSERT_EQ(in.code, 0) << in.err;
    const test::Ran out = run_data({"export", "abc"});
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(out.out, "text,n\r\n" + (c.out.empty() ? c.in : c.out) + ",1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Values, ExchangeCsvBack, ::testing::ValuesIn(csv_back_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// Column name, declared type, and the value of row 1 as SQLite gives it back.
struct Column {
    std::string name, type;
};

TEST(ExchangeSqlite, TableReadBackWithTheLibrary) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir scratch;
    const std::vector<std::string> decls = {"name : String20;", "age : Integer;", "amount : real;", "mark : char;"};
    test::write_design(test::design_of("abc", decls));
    // The second name holds an apostrophe and a piece of SQL; it has to come back as plain text,
    // with the table intact.
    write_records(test::design_of("abc", decls),
                  {"name := 'Gr'#129'n'; age := -5; amount := 0.1; mark := 'y';",
                   "name := 'x''; DROP TABLE t; --'; age := 2147483647; amount := -1e300; mark := #0;"});
    const test::Ran r = run_data({"export", "abc", "--sqlite", "abc.db"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2 records of ABC.DAT written to table ABC of abc.db\n");

    sqlite3* db = nullptr;
    // Opening read-only does not create a missing file, so this fails if the export wrote no
    // database.
    ASSERT_EQ(sqlite3_open_v2("abc.db", &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // Lists the columns in table order, so the comparison checks the order of the fields as well
    // as their types.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info('ABC')", -1, &st, nullptr), SQLITE_OK);
    std::vector<std::pair<std::string, std::string>> columns;
    while (sqlite3_step(st) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                             reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    EXPECT_EQ(columns, (std::vector<std::pair<std::string, std::string>>{
                           {"name", "TEXT"}, {"age", "INTEGER"}, {"amount", "REAL"}, {"mark", "TEXT"}}));

    // rowid is result column 0, which moves the fields to 1 to 4. The records are numbered from 1
    // in the order of the data file.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rowid, * FROM \"ABC\" ORDER BY rowid", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(st, 0), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))), "Grün");
    // The type is checked apart from the value because SQLite converts on reading: the text "-5"
    // would also give -5 as an integer.
    EXPECT_EQ(sqlite3_column_type(st, 2), SQLITE_INTEGER);
    EXPECT_EQ(sqlite3_column_int(st, 2), -5);
    EXPECT_EQ(sqlite3_column_type(st, 3), SQLITE_FLOAT);
    // Exact equality is meant: the double must arrive bit for bit, not by way of a rounded decimal
    // text.
    EXPECT_EQ(sqlite3_column_double(st, 3), 0.1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))), "y");
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(st, 0), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))), "x'; DROP TABLE t; --");
    EXPECT_EQ(sqlite3_column_int(st, 2), 2147483647);
    EXPECT_EQ(sqlite3_column_double(st, 3), -1e300);
    // A char of byte 0 becomes an empty text, not NULL; the byte count alone would not tell the
    // two apart.
    EXPECT_EQ(sqlite3_column_type(st, 4), SQLITE_TEXT);
    EXPECT_EQ(sqlite3_column_bytes(st, 4), 0);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Import reads CSV: given the database export --sqlite made, it says so and
// gives the command that makes CSV of it; that command's CSV imports back.
TEST(ExchangeSqlite, ImportOfTheDatabaseSaysHowToGetCsv) {
    test::ScratchDir scratch;
    test::write_design(test::design_of("abc", {"name : String20;", "age : Integer;"}));
    write_text("in.csv", "name,age\n\"Smith, John\",42\nGr\u00fcn,-5\n");
    ASSERT_EQ(run_data({"import", "abc", "in.csv"}).code, 0);
    const std::string records = file_bytes("ABC.DAT");
    ASSERT_EQ(run_data({"export", "abc", "--sqlite", "abc.db"}).code, 0);
    test::Ran r = run_data({"import", "abc", "abc.db", "--replace"});
    EXPECT_EQ(r.code, 1);
    const std::string command = "sqlite3 -header -csv abc.db 'SELECT * FROM \"ABC\"' > abc.csv";
    EXPECT_EQ(r.err, "tolvan6 import: abc.db is an SQLite database, and import reads CSV; " + command +
                         " writes the table that export --sqlite made as CSV; nothing was imported\n");
    EXPECT_EQ(file_bytes("ABC.DAT"), records);
    if (std::system("command -v sqlite3 > /dev/null") != 0) GTEST_SKIP() << "the sqlite3 shell is not installed";
    ASSERT_EQ(std::system(command.c_str()), 0);
    r = run_data({"import", "abc", "abc.csv", "--replace"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(file_bytes("ABC.DAT"), records);
}

}  // namespace
}  // namespace t6
