// Import: what a good CSV becomes in NAME.DAT, and a table of bad inputs
// that each name their row, column and value and leave NAME.DAT alone.
#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "exchange/layout.h"
#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::run_data;
using test::write_text;

// name : String20 (key), age : Integer, rate : real, mark : char; 48 bytes.
const std::vector<std::string> declarations = {"name : String20;", "age : Integer;", "rate : real;",
                                               "mark : char;"};

// The expected content of one record, with name already in the data file's character set. The
// defaults are what import stores for an empty value or a missing column.
struct Record {
    std::string name;
    int32_t age = 0;
    double rate = 0;
    char mark = 0;
};

// The bytes the generated program would hold for these records.
std::string records_bytes(const std::vector<Record>& records) {
    // Size and offsets come from record_layout and are not written out here. EXPECT_TRUE is used
    // because the ASSERT macros return without a value, which a function returning a string cannot
    // do.
    RecordLayout layout;
    std::string error;
    EXPECT_TRUE(record_layout(test::design_of("abc", declarations), layout, error));
    std::string bytes;
    for (const Record& r : records) {
        // Starting from zeros matters: bytes that no field sets, such as those behind a short
        // name, must be zero for the comparison with an imported file to hold.
        std::string rec(layout.size, '\0');
        // A String is a length byte and then the characters, with no terminator. Names must be at
        // most 20 bytes long, as nothing here stops the copy from running into the next field.
        rec[0] = static_cast<char>(r.name.size());
        std::memcpy(rec.data() + 1, r.name.data(), r.name.size());
        // The indexes follow the order of declarations: 1 is age, 2 rate and 3 mark. A field added
        // in front of them shifts all three.
        set_integer(rec.data(), layout.fields[1], r.age);
        set_real(rec.data(), layout.fields[2], r.rate);
        rec[layout.fields[3].offset] = r.mark;
        bytes += rec;
    }
    // Records follow one another with no header or separator, so two of them make 96 bytes and an
    // empty list gives "", the content of an empty data file.
    return bytes;
}

// Counts what is in the current directory, so a temporary file left by an import raises the
// number. The tests compare it with the files they made themselves.
long entries() { return std::distance(fs::directory_iterator("."), fs::directory_iterator()); }

// Writes the design only. A test that needs an ABC.DAT writes its own, and without one import has
// to create it.
struct Fixture : test::ScratchDir {
    Fixture() { test::write_design(test::design_of("abc", declarations)); }
};

TEST(ExchangeImport, NewFileFromCsv) {
    Fixture f;
    // A byte order mark, column names in another order and letter case, and both kinds of line end
    // are accepted. The blank line is skipped, but ",,," is a row and gives an empty record. The
    // quoted value holds a comma, doubled quotes and a line break, and the blanks around -7 are
    // dropped.
    write_text("in.csv",
               "\xEF\xBB\xBFMARK,Name,rate,Age\r\n"
               "x,Zoë,1.5,42\r\n"
               "\n"
               ",\"a,\"\"b\"\"\r\nc\",-0.25, -7 \n"
               ",,,\r\n");
    const test::Ran r = run_data({"import", "abc", "in.csv"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The blank line is not counted, hence 3. The last key is empty and sorts before the one above
    // it, so the notice about the sort program is due.
    EXPECT_EQ(r.out,
              "3 records imported into ABC.DAT, which now holds 3\n"
              "Find needs the records in key order: run the sort program ABCs to sort them.\n");
    // The two UTF-8 bytes of the letter ë become the one byte 0x89 of code page 437. The line
    // break inside the quotes is kept as CR LF.
    EXPECT_EQ(file_bytes("ABC.DAT"),
              records_bytes({{"Zo\x89", 42, 1.5, 'x'}, {"a,\"b\"\r\nc", -7, -0.25, 0}, {"", 0, 0, 0}}));
}

// A program that has ABC.DAT open, as the generated programs have while
// they run, keeps an import out; once it has closed the file the import
// goes in.
TEST(ExchangeImport, NotWhileAProgramHoldsTheDataFile) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    Fixture f;
    // reset needs an existing file. It is empty, so the record type of the program below need not
    // match the design's.
    write_text("ABC.DAT", "");
    // The program reports that it has the file open and then waits in readln until the test sends
    // a line. The flush is needed because its output goes to a file and could otherwise stay in
    // the buffer while it waits.
    write_text("hold.pas", R"(program hold;
uses Crt;
{$I TYPES.INC}
recs = record
   x : Integer;
end;
var d : file of recs; line : String80;
begin
   assign(d, 'ABC.DAT');
   reset(d);
   writeln('held');
   flush(output);
   readln(line);
   close(d);
end.
)");
    ASSERT_EQ(test::compile("hold"), 0) << test::slurp("compile.log");
    // Opened for writing, the pipe is the program's standard input; its output goes to held.txt,
    // which the loop below polls.
    std::FILE* hold = popen("./hold > held.txt", "w");
    ASSERT_NE(hold, nullptr);
    // Waits at most 400 times 25 ms, which is 10 seconds. The assertion after the loop tells a
    // program that never opened the file from an import that failed to refuse.
    for (int i = 0; i < 400 && test::slurp("held.txt").find("held") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_NE(test::slurp("held.txt").find("held"), std::string::npos);
    write_text("in.csv", "name,age\nAl,3\n");
    test::Ran r = run_data({"import", "abc", "in.csv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tolvan6 import: ABC.DAT is in use by another program: end that program first; "
                     "nothing was imported\n");
    EXPECT_EQ(file_bytes("ABC.DAT"), "");
    // The line ends the readln. pclose sends it on if it is still buffered and waits for the
    // program to end, so the file is closed before the second import starts.
    std::fputs("\n", hold);
    EXPECT_EQ(pclose(hold), 0);
    r = run_data({"import", "abc", "in.csv"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(file_bytes("ABC.DAT"), records_bytes({{"Al", 3, 0, 0}}));
}

TEST(ExchangeImport, MissingColumnsAreEmptyOrZero) {
    Fixture f;
    write_text("in.csv", "age\n5\n");
    ASSERT_EQ(run_data({"import", "abc", "in.csv"}).code, 0);
    EXPECT_EQ(file_bytes("ABC.DAT"), records_bytes({{"", 5, 0, 0}}));
}

// Operands go by position, not by their ending: in.csv is taken for the design's name, which is
// why the message speaks of in.csv.var.
TEST(ExchangeImport, OperandsNameTheDesignFirst) {
    Fixture f;
    write_text("in.csv", "name\nnew\n");
    const test::Ran r = run_data({"import", "in.csv", "abc"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("there is no in.csv.var"), std::string::npos) << r.err;
}

// What each mode makes of a data file that holds records already (or none);
// without a mode, records are never added by surprise.
struct ModeCase {
    // old_file is kept apart from old because an empty list can mean two things, an ABC.DAT with
    // no records or no ABC.DAT. after is checked on failure too, where it repeats old.
    const char* what;
    std::vector<Record> old;  // none: no ABC.DAT at all
    bool old_file;
    const char* mode;         // "" for none
    int code;
    std::vector<Record> after;
    const char* error;        // after "tolvan6 import: "
    bool out_of_order = false;  // then the sort program is called for
};

// The names are chosen for their order: a, b, new, newer, old, older. Appending new and newer
// after a and b keeps the key order; appending them after old and older breaks it.
const Record old1{"old", 1, 0, 0}, old2{"older", 2, 0, 0}, new1{"new", 0, 0, 0}, new2{"newer", 0, 0, 0};
const Record a{"a", 0, 0, 0}, b{"b", 0, 0, 0};

// Without a mode an empty or missing file is simply filled, and a file with records gives exit
// code 2. The notice judges the whole resulting file: append_to_unordered gets it although the new
// rows are in order, and replace_unordered does not, since the unordered records are gone.
const std::vector<ModeCase> mode_cases = {
    {"none_on_records", {old1, old2, old1, old2}, true, "", 2, {old1, old2, old1, old2},
     "ABC.DAT already holds 4 records: add --append to add these 2 rows to them, or --replace to replace them; "
     "nothing was imported"},
    {"none_on_one_record", {old1}, true, "", 2, {old1},
     "ABC.DAT already holds 1 record: add --append to add these 2 rows to it, or --replace to replace it; "
     "nothing was imported"},
    {"none_on_empty_file", {}, true, "", 0, {new1, new2}, ""},
    {"none_without_file", {}, false, "", 0, {new1, new2}, ""},
    {"append", {old1, old2}, true, "--append", 0, {old1, old2, new1, new2}, "", true},
    {"append_in_order", {a, b}, true, "--append", 0, {a, b, new1, new2}, ""},
    {"append_to_unordered", {b, a}, true, "--append", 0, {b, a, new1, new2}, "", true},
    {"replace_unordered", {b, a}, true, "--replace", 0, {new1, new2}, ""},
    {"append_without_file", {}, false, "--append", 0, {new1, new2}, ""},
    {"replace", {old1, old2}, true, "--replace", 0, {new1, new2}, ""},
};

class ExchangeImportMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ExchangeImportMode, KeepsAddsOrReplaces) {
    Fixture f;
    const ModeCase& c = GetParam();
    if (c.old_file) write_text("ABC.DAT", records_bytes(c.old));
    write_text("in.csv", "name\nnew\nnewer\n");
    std::vector<std::string> args = {"import", "abc", "in.csv"};
    // No mode means no argument at all; an empty string would be passed on as one more operand.
    if (*c.mode) args.push_back(c.mode);
    const test::Ran r = run_data(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(file_bytes("ABC.DAT"), records_bytes(c.after));
    if (c.code != 0) {
        EXPECT_EQ(r.err, "tolvan6 import: " + std::string(c.error) + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(entries(), 3);  // abc.var, ABC.DAT and in.csv: no temporary file left
    } else {
        // The count is that of the whole file: for append it is the two old records and the two
        // new ones, 4. The comparison is exact, so a sort notice that is not due fails the test as
        // well.
        EXPECT_EQ(r.out, "2 records imported into ABC.DAT, which now holds " + std::to_string(c.after.size()) + "\n" +
                             (c.out_of_order
                                  ? "Find needs the records in key order: run the sort program ABCs to sort them.\n"
                                  : ""));
        // check tells the same
        EXPECT_EQ(run_data({"check", "abc"}).out.find("Out of key order") != std::string::npos, c.out_of_order);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ExchangeImportMode, ::testing::ValuesIn(mode_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// Design, data file and CSV are each asked for in a spelling other than the one on disk. The
// existing abc.dat must be extended under its own name, with no second file ABC.DAT beside it.
TEST(ExchangeImport, DataFileAndCsvNamesIgnoreCase) {
    Fixture f;
    fs::rename("abc.var", "ABC.VAR");
    write_text("abc.dat", records_bytes({{"old", 1, 0, 0}}));
    write_text("In.CSV", "name\nnew\n");
    ASSERT_EQ(run_data({"import", "Abc", "in.csv", "--append"}).code, 0);
    EXPECT_EQ(file_bytes("abc.dat"), records_bytes({{"old", 1, 0, 0}, {"new", 0, 0, 0}}));
    EXPECT_FALSE(fs::exists("ABC.DAT"));
}

// With ';' as the separator 2,5 is one value and is read as 2.5, while the quotes keep the
// semicolon in x;y from splitting it.
TEST(ExchangeImport, SemicolonsAndDecimalCommas) {
    Fixture f;
    write_text("in.csv", "name;rate\n\"x;y\";2,5\n");
    ASSERT_EQ(run_data({"import", "abc", "in.csv", "--separator=;"}).code, 0);
    EXPECT_EQ(file_bytes("ABC.DAT"), records_bytes({{"x;y", 0, 2.5, 0}}));
}

// NAME.DAT -> CSV -> NAME.DAT keeps the values and their bytes; the old end
// of a shortened String behind its length belongs to no value.
TEST(ExchangeImport, BytesBehindAStringsLengthComeBackAsZeros) {
    Fixture f;
    std::string shortened = records_bytes({{"Widget", 12, 2.5, 'x'}});
    // Only the length byte changes, so the record still holds the bytes of Widget while its value
    // is Wid. Export writes the value, and the import then fills the rest of the field with zeros,
    // so the expected bytes differ from the original ones.
    shortened[0] = 3;  // "Wid", and "get" left behind it
    write_text("ABC.DAT", shortened);
    ASSERT_EQ(run_data({"export", "abc", "--csv", "out.csv"}).code, 0);
    ASSERT_EQ(run_data({"import", "abc", "out.csv", "--replace"}).code, 0);
    EXPECT_EQ(file_bytes("ABC.DAT"), records_bytes({{"Wid", 12, 2.5, 'x'}}));
}

// CSV -> NAME.DAT -> CSV with ';': reals keep their decimal comma; another
// separator keeps the point, and a comma stays the separator's.
TEST(ExchangeImport, DecimalCommaComesBackAsWritten) {
    // Each csv is both the input and the exact text expected back, so it must be in export's own
    // form: fields in the design's order, CR LF line ends, and quotes only where a value holds the
    // separator.
    struct Case {
        const char* separator;
        std::string csv;
    };
    // The name 1,5 is text and keeps its comma with each separator; it needs quotes only where the
    // comma separates. The reals cover a very small, a very large and a 16-digit value, which come
    // back digit for digit and without an exponent.
    const std::vector<Case> cases = {
        {";", "name;age;rate;mark\r\n1,5;-3;2,5;\r\nb;0;-0,000125;,\r\nc;7;123456789,125;x\r\n"
              "d;0;10000000000000000000000;\r\ne;0;0,3333333333333333;\r\n"},
        {"\t", "name\tage\trate\tmark\r\n1,5\t-3\t2.5\t\r\nb\t0\t-0.000125\t,\r\n"},
        {",", "name,age,rate,mark\r\n\"1,5\",-3,2.5,\r\nb,0,-0.000125,\",\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        // A new fixture for each case, because an ABC.DAT left by the case before would make an
        // import without a mode refuse.
        Fixture f;
        write_text("in.csv", c.csv);
        const test::Ran in = run_data({"import", "abc", "in.csv", "--separator", c.separator});
        ASSERT_EQ(in.code, 0) << in.err;
        const test::Ran out = run_data({"export", "abc", "--separator", c.separator});
        ASSERT_EQ(out.code, 0) << out.err;
        EXPECT_EQ(out.out, c.csv);
    }
}

TEST(ExchangeImport, AppendRefusedToAFileOfAnotherLayout) {
    Fixture f;
    // One whole record of 48 bytes and one byte more. A record added behind it would start at byte
    // 49, off the 48-byte steps in which the file is read.
    const std::string odd = records_bytes({{"old", 1, 0, 0}}) + "x";
    write_text("ABC.DAT", odd);
    write_text("in.csv", "name\nnew\n");
    // No mode is given, yet the answer is not the exit code 2 that asks for one: the odd length is
    // reported first, with exit code 1.
    const test::Ran r = run_data({"import", "abc", "in.csv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "tolvan6 import: ABC.DAT ends with 1 byte that is not a whole record (a record of this design is "
              "48 bytes), so records cannot be added to it (tolvan6 check abc tells more; --replace writes a new file); nothing was imported\n");
    EXPECT_EQ(file_bytes("ABC.DAT"), odd);
}

// error leaves out the command's name in front and "nothing was imported" behind, which the test
// adds.
struct BadCsv {
    const char* what;
    std::string csv;
    std::string error;  // after "tolvan6 import: "
};

const std::vector<BadCsv> bad_inputs = {
    {"too_long", "name,age\nfine,1\n123456789012345678901,2\n",
     "in.csv row 3, column 1 (name): \"123456789012345678901\" is 21 characters long; the field holds 20"},
    {"bad_number", "name,age\nx,12x\n", "in.csv row 2, column 2 (age): \"12x\" is not a whole number"},
    {"integer_too_big", "age\n2147483648\n",
     "in.csv row 2, column 1 (age): \"2147483648\" does not fit an Integer field (-2147483648 to 2147483647)"},
    {"bad_real", "rate\n1.5.2\n", "in.csv row 2, column 1 (rate): \"1.5.2\" is not a number"},
    // Two signs are no number, though a plus passed over would leave one.
    {"plus_minus_integer", "age\n+-5\n", "in.csv row 2, column 1 (age): \"+-5\" is not a whole number"},
    {"plus_minus_zero", "age\n+-0\n", "in.csv row 2, column 1 (age): \"+-0\" is not a whole number"},
    {"plus_plus_integer", "age\n++5\n", "in.csv row 2, column 1 (age): \"++5\" is not a whole number"},
    {"minus_plus_integer", "age\n-+5\n", "in.csv row 2, column 1 (age): \"-+5\" is not a whole number"},
    {"plus_minus_real", "rate\n+-1.5\n", "in.csv row 2, column 1 (rate): \"+-1.5\" is not a number"},
    {"plus_alone", "rate\n+\n", "in.csv row 2, column 1 (rate): \"+\" is not a number"},
    {"real_too_big", "rate\n1e999\n", "in.csv row 2, column 1 (rate): \"1e999\" does not fit a real field"},
    // The programs enter and sort no NaN and no infinity, in any spelling.
    {"real_nan", "rate\nnan\n", "in.csv row 2, column 1 (rate): \"nan\" is not a number"},
    {"real_nan_upper_signed", "rate\n-NaN\n", "in.csv row 2, column 1 (rate): \"-NaN\" is not a number"},
    {"real_nan_payload", "rate\nnan(0x7)\n", "in.csv row 2, column 1 (rate): \"nan(0x7)\" is not a number"},
    {"real_inf", "rate\ninf\n", "in.csv row 2, column 1 (rate): \"inf\" is not a number"},
    {"real_minus_infinity", "rate\n-Infinity\n", "in.csv row 2, column 1 (rate): \"-Infinity\" is not a number"},
    {"real_plus_inf_blanks", "rate\n +INF \n", "in.csv row 2, column 1 (rate): \" +INF \" is not a number"},
    {"real_infinity_quoted", "rate\n\"INFINITY\"\n", "in.csv row 2, column 1 (rate): \"INFINITY\" is not a number"},
    {"unknown_column", "name,colour\nx,red\n",
     "in.csv row 1, column 2: \"colour\" is not a field of ABC (its fields: name, age, rate, mark)"},
    {"column_twice", "name,NAME\nx,y\n", "in.csv row 1, column 2: \"NAME\" names the field name a second time"},
    {"not_cp437", "name\nok\n\"price 5 €\"\n",
     "in.csv row 3, column 1 (name): \"price 5 €\" holds \"€\", which code page 437 (the data file's character "
     "set) does not have"},
    {"not_utf8", "name\nGr\xFCn\n", "in.csv row 2, column 1 (name): \"Gr\\xfcn\" is not UTF-8 text"},
    {"char_too_long", "mark\nxy\n",
     "in.csv row 2, column 1 (mark): \"xy\" is more than the one character of a char field"},
    {"ragged_row", "name,age\nx,1\ny\n", "in.csv row 3: 1 value where the header has 2 columns"},
    {"ragged_long_row", "name,age\nx,1,2\n", "in.csv row 2: 3 values where the header has 2 columns"},
    {"quote_not_closed", "name\n\"x\n\n", "in.csv row 2: a quoted value is not closed before the end of the file"},
    {"text_after_quote", "name,age\n\"x\"y,1\n", "in.csv row 2, column 1: text after the closing quote"},
    // A value reaches the message cut, its control characters as escapes.
    {"long_value_cut", "name\n" + std::string(1 << 20, 'x') + "\n",
     "in.csv row 2, column 1 (name): \"" + std::string(60, 'x') + "...\" is 1048576 characters long; the field holds 20"},
    {"escapes_in_value", "age\n\x1b]0;owned\x07\x1b[2J\n",
     "in.csv row 2, column 1 (age): \"\\x1b]0;owned\\x07\\x1b[2J\" is not a whole number"},
    {"escapes_in_header", "name,\x1b[31mred\n",
     "in.csv row 1, column 2: \"\\x1b[31mred\" is not a field of ABC (its fields: name, age, rate, mark)"},
    {"c1_control", "name\n\"a\xC2\x9B\"\n",
     "in.csv row 2, column 1 (name): \"a\\u009b\" holds \"\\u009b\", which code page 437 (the data file's character "
     "set) does not have"},
    {"empty_file", "", "in.csv is empty: its first row must name the fields"},
    {"only_blank_lines", "\r\n\r\n", "in.csv is empty: its first row must name the fields"},
};

class ExchangeBadCsv : public ::testing::TestWithParam<BadCsv> {};

// An import is all or nothing: in too_long the row before the bad one is good and still does not
// arrive. --replace is held to the same rule, so the old records are not given up before the new
// rows have proved good.
TEST_P(ExchangeBadCsv, NamesTheFaultAndLeavesTheDataFile) {
    Fixture f;
    const std::string before = records_bytes({{"kept", 3, 0.5, 'k'}});
    write_text("ABC.DAT", before);
    write_text("in.csv", GetParam().csv);
    for (const char* mode : {"--append", "--replace"}) {
        const test::Ran r = run_data({"import", "abc", "in.csv", mode});
        EXPECT_EQ(r.code, 1) << mode;
        EXPECT_EQ(r.err, "tolvan6 import: " + GetParam().error + "; nothing was imported\n") << mode;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(file_bytes("ABC.DAT"), before) << mode;
    }
    // The three are abc.var, ABC.DAT and in.csv.
    EXPECT_EQ(entries(), 3);  // nothing else is left in the folder
}

INSTANTIATE_TEST_SUITE_P(Inputs, ExchangeBadCsv, ::testing::ValuesIn(bad_inputs),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ExchangeImport, MissingCsv) {
    Fixture f;
    for (const auto& [name, said] : std::vector<std::pair<std::string, std::string>>{
             {"none.csv", "none.csv"}, {"\x1b]0;owned\x07.csv", "\\x1b]0;owned\\x07.csv"}}) {
        const test::Ran r = run_data({"import", "abc", name});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "tolvan6 import: cannot open " + said + ": No such file or directory; nothing was imported\n");
        EXPECT_FALSE(fs::exists("ABC.DAT"));
    }
}

// A full disk while the new file is written (a file size limit here)
// leaves the old data file as it was.
TEST(ExchangeImport, FullDiskLeavesTheOldFile) {
    Fixture f;
    const std::string before = records_bytes({{"kept", 3, 0.5, 'k'}});
    write_text("ABC.DAT", before);
    std::string csv = "name,age\n";
    // 20000 records of 48 bytes make 960000 bytes, far above the limit set below, so the write
    // fails partway through, after about 2100 records.
    for (int i = 0; i < 20000; ++i) csv += "someone," + std::to_string(i) + "\n";
    write_text("in.csv", csv);
    // bash counts ulimit -f in units of 1024 bytes, so 100 allows 102400. Going over it normally
    // kills the process with SIGXFSZ; the trap ignores that signal, the binary inherits this, and
    // its write fails with "File too large" instead.
    const std::string command = "trap '' XFSZ; ulimit -f 100; " + std::string(T6_BINARY) +
                                " import abc in.csv --append > out.txt 2> err.txt";
    // std::system runs sh, whose unit for ulimit -f may be another, so bash is called by name.
    // shell_quoted passes the whole command to it as one argument.
    EXPECT_NE(std::system(("bash -c " + test::shell_quoted(command)).c_str()), 0);
    EXPECT_EQ(file_bytes("err.txt"),
              "tolvan6 import: cannot write ABC.DAT: File too large; nothing was imported\n");
    // The records reached no part of the old file, although --append was asked for: the 49th byte
    // and on would be here if they had been written into it directly.
    EXPECT_EQ(file_bytes("ABC.DAT"), before);
    EXPECT_EQ(entries(), 5);  // abc.var, ABC.DAT, in.csv, out.txt, err.txt
}

}  // namespace
}  // namespace t6
