// tolvan6 new NAME --from FILE.csv, as a user runs it: tables of the kinds
// people keep, each made a program that loads in the generator, compiles,
// shows every prompt inside its frame and exports the table back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_flow.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "design/design_file.h"
#include "exchange/cp437.h"
#include "exchange/csv.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::command_output;
using test::shell_quoted;

// What one run left behind. An exit_code of -1 means the command did not end by exiting, and it
// matches none of the codes the tests expect.
struct Made {
    int exit_code;
    std::string out, err;
};

// The built tolvan6 with these arguments, in the current folder.
Made tolvan6(const std::string& args) {
    // The arguments go to the shell unquoted, so a case can hold several of them and must do its
    // own quoting: --separator ';' without its quotes would end the command there.
    const int status = std::system((shell_quoted(T6_BINARY) + " " + args + " > out.txt 2> err.txt").c_str());
    // Both files are read before they are removed. They must be gone on return, because the
    // refusal tests compare the folder's entries with those from before the run.
    Made m{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::slurp("out.txt"), test::slurp("err.txt")};
    fs::remove("out.txt");
    fs::remove("err.txt");
    return m;
}

using Rows = std::vector<std::vector<std::string>>;

// Reads a table with the program's own CsvReader, so the source and the export are split into
// cells by the same rules. A file that cannot be opened gives no rows, which callers must rule out
// before they drop the heading.
Rows csv_rows(const std::string& file, char separator = ',') {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // The reader only borrows the handle; this pointer closes it on each way out. A unique_ptr
    // does not call its deleter on null, so a failed fopen needs no special care.
    std::unique_ptr<std::FILE, Closer> in(std::fopen(file.c_str(), "rb"));
    Rows rows;
    if (!in) return rows;
    CsvReader r;
    r.file = in.get();
    r.separator = separator;
    std::vector<std::string> row;
    while (r.next_row(row) == CsvReader::row) rows.push_back(row);
    return rows;
}

// Equal as text, or as numbers ("2.50" and "2.5"; "2,50" and "2,5" with
// a decimal comma).
bool same_value(std::string a, std::string b, bool decimal_comma) {
    // Text comes first because this is the one way two empty cells can match; the number test
    // below turns empty strings down.
    if (a == b) return true;
    // Both strings are copies, so the commas can be changed in place: "2,50" becomes "2.50", which
    // strtod then reads whole instead of stopping at the comma.
    if (decimal_comma)
        for (std::string* s : {&a, &b})
            for (char& c : *s)
                if (c == ',') c = '.';
    char *end_a = nullptr, *end_b = nullptr;
    const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
    // A number must use up its whole string: "555-1234" stops at the dash and stays text. Without
    // the empty checks "" would read as 0 and equal "0". Codes such as "007" and "7" count as
    // equal here, so that leading zeros are kept as text is held by the expected String
    // declarations instead.
    return !a.empty() && !b.empty() && *end_a == '\0' && *end_b == '\0' && x == y;
}

// The screen's line as characters (a frame's line is one character, not
// the three bytes of its UTF-8).
std::u32string characters(const std::string& utf8) {
    // Bytes of the form 10xxxxxx continue a character and are skipped; a lead byte becomes one
    // U+FFFD. So C3 A9 gives a single character and string indexes equal screen columns. Letters
    // beyond ASCII all compare equal: the tests see where one stands, not which one it is.
    std::u32string out;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) out += c < 0x80 ? char32_t{c} : U'\uFFFD';
    return out;
}
// Cuts at each line feed and keeps empty lines, so that entry n - 1 is screen row n. Text after
// the last line feed is left out.
std::vector<std::u32string> screen_lines(const std::string& screen) {
    std::vector<std::u32string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = screen.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(characters(screen.substr(at, end - at)));
    return lines;
}

// One table and what must come of it. The same csv text is the input of tolvan6 new and, later,
// the measure for the exported rows.
struct Table {
    const char* what;
    std::string csv;
    std::string options;                      // after NAME --from t.csv
    // In column order, each compared with the loaded field's declaration to the letter, so both
    // the name made from the heading and the chosen type are pinned.
    std::vector<std::string> declarations;    // the fields made
    // Counted from 1, like the design's fields; a table whose options name no --key expects the
    // first column.
    int key = 1;                              // the key's column
};

// 36 characters and 34 n's make 70, for which String75 is expected below. The semicolon inside
// must not split the cell, as that table is separated by commas.
const std::string note70 = std::string("A note that runs long; as notes do: ") + std::string(34, 'n');

// The headings try the naming rules: "Item #" has two characters no identifier takes and becomes
// Item__, "2nd line" starts with a digit and gets an F, and begin, End and Key get an underscore.
// The cells try the types: 007 keeps Code a string, and the empty cell in Age makes it String2
// although its other values are 34 and 1. note70 must stay defined above, since it is copied in
// here at start-up.
const Table tables[] = {
    {"headings with blanks and Pascal words",
     "First name,begin,End,type,Qty on hand,qty1,2nd line,Item #\r\n"
     "Ann,x,yes,A,3,4,here,1\r\nBob,y,no,B,10,-20,there,2\r\n",
     "",
     {"First_name : String3;", "begin_ : String1;", "End_ : String3;", "type_ : String1;",
      "Qty_on_hand : Integer;", "qty1 : Integer;", "F2nd_line : String5;", "Item__ : Integer;"}},
    {"codes with leading zeros stay text", "Code,Name\n007,Bond\n012,Bean\n100,Mask\n0,Zero\n", "",
     {"Code : String3;", "Name : String4;"}},
    {"decimals", "Item;Price;Weight\nnut;2,50;-0,125\nbolt;10;3\nwasher;0,05;1234,5\n",
     "--separator ';' --key price --title 'Prices and weights'",
     {"Item : String6;", "Price : real;", "Weight : real;"}, 2},
    {"long notes", "Id,Notes,Done\n3," + note70 + ",y\n1,short,n\n2,\"with, a comma\",y\n", "",
     {"Id : Integer;", "Notes : String75;", "Done_ : String1;"}},
    {"empty cells", "Name,Phone,Age,Remark\nAnn,,34,\nBob,555-1234,,\n\"\",,1,\n", "--key Phone",
     {"Name : String3;", "Phone : String10;", "Age : String2;", "Remark : String25;"}, 2},
    {"letters beyond ASCII", "Gr\xC3\xB6\xC3\x9F""e,Caf\xC3\xA9 \xE2\x82\xAC\n\xC3\xA9t\xC3\xA9,cr\xC3\xA8me\nabc,br\xC3\xBBl\xC3\xA9""e\n", "",
     {"Gr__e : String3;", "Caf___ : String6;"}},
    {"a value of 100 characters, cut", "Key,Text\n1," + std::string(100, 'x') + "\n2,y\n", "--cut",
     {"Key_ : Integer;", "Text : String80;"}},
};

// Thirty narrow columns: two columns of fields on the screen.
Table many_columns() {
    // The key is left at its default, column 1.
    Table t{"thirty columns", "", "", {}};
    std::string heading, row1, row2;
    for (int c = 1; c <= 30; ++c) {
        heading += (c > 1 ? "," : "") + std::string("Column ") + std::to_string(c);
        row1 += (c > 1 ? "," : "") + std::to_string(c * 100);
        row2 += (c > 1 ? "," : "") + std::string("v") + std::to_string(c);
        // Beside Column_1 the report's criteria Column_11 and Column_12 are taken.
        const bool criteria = c == 11 || c == 12 || c == 21 || c == 22;
        // Column 9 holds "900" and "v9", so String3; column 10 holds "1000" and "v10", so String4.
        // The v in the second row keeps each column from being a number. Columns 21 and 22 clash
        // with the criteria of Column_2 in the same way, so column 21 is expected as Column_21_2.
        t.declarations.push_back("Column_" + std::to_string(c) + (criteria ? "_2" : "") +
                                 (c < 10 ? " : String3;" : " : String4;"));
    }
    t.csv = heading + "\n" + row1 + "\n" + row2 + "\n";
    return t;
}

// The fixture has no state of its own; it only hands each test its Table.
struct NewProgram : ::testing::TestWithParam<Table> {};

// The design NAME.var loads in the generator as an existing program: the
// field editor menu opens on it and writing it again gives the same
// programs.
void loads_in_the_generator(const Design& d) {
    // Taken before the run, which writes both programs again under the same names.
    const std::string program = test::slurp("INV.pas"), sort_program = test::slurp("INVs.pas");
    ScriptedTerminal term;
    attach_terminal(term);
    term.type("inv\r");  // the name
    term.type("n");      // not a new program: the field editor menu
    term.type("q");      // quit it
    term.type("y");      // write the program
    term.type("\r");     // the title as it was
    // The question about formulas comes only for a design with a numeric field. Typed without it,
    // this n would answer the sort program's question and shift each answer after it.
    if (has_numeric_field(d)) term.type("n");  // no formulas
    term.type("y");      // the sort program again
    term.type("n");      // no conversion program
    const RunEnd end = run_generator();
    EXPECT_EQ(end.exit_code, 0) << end.message;
    EXPECT_EQ(end.message, "\n       Type COMPILE INV to compile.\n\n");
    EXPECT_EQ(term.tones, 0);
    EXPECT_EQ(test::slurp("INV.pas"), program);
    EXPECT_EQ(test::slurp("INVs.pas"), sort_program);
}

// Takes one table through the whole chain in a single folder: made, loaded, written again by the
// dialogue, compiled, shown, exported and checked. Later steps work on the files that earlier ones
// left, so their order matters.
TEST_P(NewProgram, LoadsCompilesShowsItsPromptsAndExportsTheTable) {
    const Table& t = GetParam();
    test::ScratchDir dir;
    test::write_bytes("t.csv", t.csv);
    const Made made = tolvan6("new inv --from t.csv " + t.options);
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_NE(made.out.find("\nType COMPILE INV to compile.\n"), std::string::npos) << made.out;
    for (const char* file : {"INV.var", "INV.DAT", "INV.pas", "INVs.pas", "inv.rcd", "rcd.inc"})
        EXPECT_TRUE(fs::exists(file)) << file;

    // The name is set before the load, as load_design is given nothing else that tells it which
    // design to read.
    Design d = start_design();
    d.name = "INV";
    load_design(d);
    // Stops the test on a wrong count, since the loop below indexes the declarations by field
    // number. Fields count from 1, the vector from 0.
    ASSERT_EQ(d.field_count(), static_cast<int>(t.declarations.size()));
    for (int i = 1; i <= d.field_count(); ++i) EXPECT_EQ(d.fields[i].declaration.text(), t.declarations[i - 1]);
    EXPECT_EQ(d.key_field, t.key);
    // Kept before the dialogue saves the design again, so that the comparison after it is between
    // two separate writings.
    const std::string var_text = test::slurp("INV.var");
    loads_in_the_generator(d);
    EXPECT_EQ(test::slurp("INV.var"), var_text);  // the design as the dialogue saves it

    // The checks above need neither tool and have run by now; only the compiling, the screen and
    // the export are left out.
    if (!test::have_fpc() || !test::have_tmux()) GTEST_SKIP() << "no fpc or tmux";
    ASSERT_EQ(test::compile("inv"), 0) << test::slurp("compile.log");

    // The add screen: every prompt where the design has it, inside the frame.
    {
        // Each wait comes before the next step, so that F9 is not sent to a program still starting
        // and the screen is not read half drawn.
        test::TmuxSession s(test::program_run("INV"));
        ASSERT_TRUE(s.shows("ADD RECORD")) << s.screen();
        s.keys("F9");
        ASSERT_TRUE(s.shows("Record")) << s.screen();
        const std::vector<std::u32string> lines = screen_lines(s.screen());
        // Must hold before rows are picked by index below.
        ASSERT_EQ(lines.size(), 25u);
        for (int i = 1; i <= d.field_count(); ++i) {
            // Columns and rows here count from 1. The prompt is in a one-byte code page, so its
            // size is also its width on the screen: one of 5 characters at column 2 ends at column
            // 6.
            const Field& f = d.fields[i];
            // The program shows placement column c at screen column c + 1.
            const int col = prompt_start(f) + 1, row = f.prompt_row + 1, end = col + static_cast<int>(f.prompt.size()) - 1;
            EXPECT_GE(col, 2) << f.prompt;
            EXPECT_LE(end, 78) << f.prompt;  // the frame stands at column 79
            EXPECT_GE(row, 5) << f.prompt;
            EXPECT_LE(row, 23) << f.prompt;
            const std::u32string& line = lines[row - 1];
            std::string prompt;
            // Turned into UTF-8 and then into characters, the prompt passes through the same
            // reduction as the screen's line, so an accented letter is one U+FFFD on both sides.
            append_utf8(prompt, f.prompt);  // the design holds code page 437
            EXPECT_EQ(line.substr(col - 1, f.prompt.size()), characters(prompt)) << prompt << "\n" << s.screen();
            // Index 78 is column 79. A prompt or field that ran over the frame would leave an
            // ASCII character or a blank there.
            EXPECT_EQ(line[78], U'\uFFFD') << "the frame on row " << row << "\n" << s.screen();
        }
    }  // the program ends with its terminal, before a record is typed

    // Export gives the table back: the rows in key order, numbers as numbers.
    const Made exported = tolvan6("export inv --csv back.csv" +
                                  std::string(t.options.find("--separator") != std::string::npos ? " --separator ';'" : ""));
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    const char separator = t.options.find("--separator") != std::string::npos ? ';' : ',';
    // Both files are read with the separator the table was made with, which the export was also
    // told to use.
    Rows in = csv_rows("t.csv", separator), back = csv_rows("back.csv", separator);
    // Erasing the first row of an empty vector is undefined, so a table that could not be read
    // ends the test here. The headings are dropped because only the records are compared.
    ASSERT_FALSE(in.empty());
    in.erase(in.begin());
    back.erase(back.begin());
    // With --cut the export can hold only the first 80 characters, so the 100 x's are expected as
    // 80. Shorter values pass through substr unchanged.
    if (t.options.find("--cut") != std::string::npos)
        for (auto& row : in)
            for (auto& v : row) v = v.substr(0, 80);
    ASSERT_EQ(back.size(), in.size());
    // Marks the source rows already paired, so two equal exported rows need two equal source rows.
    // As the counts are equal, a partner for each exported row also means that no source row was
    // lost.
    std::vector<bool> used(in.size());
    for (const auto& row : back) {
        bool found = false;
        for (std::size_t r = 0; r < in.size() && !found; ++r) {
            if (used[r] || in[r].size() != row.size()) continue;
            bool same = true;
            for (std::size_t c = 0; c < row.size(); ++c) same = same && same_value(in[r][c], row[c], separator == ';');
            if (same) found = used[r] = true;
        }
        EXPECT_TRUE(found) << "exported row not in the table: " << row[0];
    }
    // The pairing above ignores the order of the rows, so the order is left to the check command.
    const Made checked = tolvan6("check inv");
    EXPECT_EQ(checked.exit_code, 0) << checked.out;  // in key order
    EXPECT_EQ(checked.out.find("Screen:"), std::string::npos) << checked.out;
    // INV.LAY beside INV.DAT says the records are in this design's layout,
    // so that a changed design's programs refuse them until ./conv.
    EXPECT_NE(checked.out.find("Layout: this design's, as INV.LAY records"), std::string::npos) << checked.out;
}

// Whatever is refused, the folder holds what it held before, and the
// message says why.
TEST(NewProgramRefused, NothingIsWrittenAndTheMessageSaysWhy) {
    // The headings c1 to c51, one column over the limit of 50.
    std::string fifty_one;
    for (int c = 1; c <= 51; ++c) fifty_one += (c > 1 ? "," : "") + std::string("c") + std::to_string(c);
    const struct {
        const char* what;
        std::string csv;
        std::string args;
        std::string before;  // a file there already
        int exit_code;
        std::string message;
    } cases[] = {
        {"too many columns", fifty_one + "\n", "new inv --from t.csv", "", 1,
         "tolvan6 new: t.csv has 51 columns; a design holds at most 50 fields\nNothing was written.\n"},
        {"a value of 100 characters", "Key,Text\n1,a\n2," + std::string(100, 'x') + "\n", "new inv --from t.csv", "", 1,
         "tolvan6 new: t.csv row 3, column 2 (\"Text\"): the value is 100 characters long; a field holds at most 80 "
         "(--cut cuts such values to 80)\nNothing was written.\n"},
        {"a design there already", "a\n1\n", "new inv --from t.csv", "inv.VAR", 1,
         "tolvan6 new: inv.VAR is there already, and a program made from a table never replaces it: choose another "
         "NAME, or change the design with tolvan6 and add the rows with tolvan6 import\nNothing was written.\n"},
        {"a data file there already", "a\n1\n", "new inv --from t.csv", "Inv.dat", 1,
         "tolvan6 new: Inv.dat is there already, and a program made from a table never replaces it: choose another "
         "NAME, or change the design with tolvan6 and add the rows with tolvan6 import\nNothing was written.\n"},
        {"a row short of a value", "a,b\n1\n", "new inv --from t.csv", "", 1,
         "tolvan6 new: t.csv row 2: 1 value where the heading has 2 columns\nNothing was written.\n"},
        {"no such file", "", "new inv --from none.csv", "", 1,
         "tolvan6 new: cannot open none.csv: No such file or directory\nNothing was written.\n"},
    };
    // A fresh folder for each case, so that a file left by one cannot cause the refusal of the
    // next. The entries are listed after the case's own files are written and compared after the
    // run.
    for (const auto& c : cases) {
        test::ScratchDir dir;
        if (!c.csv.empty()) test::write_bytes("t.csv", c.csv);
        if (!c.before.empty()) test::write_bytes(c.before, "kept");
        const std::vector<std::string> entries = test::dir_entries();
        const Made made = tolvan6(c.args);
        EXPECT_EQ(made.exit_code, c.exit_code) << c.what;
        EXPECT_EQ(made.err, c.message) << c.what;
        EXPECT_EQ(made.out, "") << c.what;
        EXPECT_EQ(test::dir_entries(), entries) << c.what;
        if (!c.before.empty()) EXPECT_EQ(test::slurp(c.before), "kept") << c.what;
    }
}

// Usage errors end with 2, where a table or folder that is refused ends with 1.
TEST(NewProgramRefused, WrongUsageSaysHowWithExitCodeTwo) {
    const struct {
        std::string args, problem;
    } cases[] = {
        {"new inv", "--from FILE.csv is needed"},
        {"new --from t.csv", "NAME is missing"},
        {"new inv other --from t.csv", "one NAME only"},
        {"new inventory --from t.csv", "NAME inventory is longer than 7 characters"},
        {"new sort --from t.csv", "NAME sort cannot be a program's name (a Pascal word, a name of the generated "
                                  "program, or not a name of letters, digits and _)"},
        {"new a/b --from t.csv", "NAME is a program name, not a path: run the command in the program's folder"},
        {"new inv --from t.csv --separator ab", "--separator takes one ASCII character other than a quote or a line break"},
        {"new inv --from t.csv --key", "--key needs a value"},
        {"new inv --from t.csv --from u.csv", "--from is given twice"},
        {"new inv --from t.csv --cut=yes", "--cut takes no value"},
        {"new inv --from t.csv --append", "unknown option --append"},
    };
    // One folder serves all the cases, because none may write to it; the listing after the loop
    // proves that for all of them together.
    test::ScratchDir dir;
    test::write_bytes("t.csv", "a\n1\n");
    for (const auto& c : cases) {
        const Made made = tolvan6(c.args);
        EXPECT_EQ(made.exit_code, 2) << c.args;
        // Only the first line is compared whole, as the usage text follows it.
        EXPECT_EQ(made.err.substr(0, made.err.find('\n')), "tolvan6 new: " + c.problem) << c.args;
        EXPECT_NE(made.err.find("Usage: tolvan6 new NAME --from FILE.csv"), std::string::npos) << c.args;
    }
    EXPECT_EQ(test::dir_entries(), std::vector<std::string>{"t.csv"});
    const Made help = tolvan6("new --help");
    EXPECT_EQ(help.exit_code, 0);
    // An rfind limited to position 0 asks whether the text starts so. The help goes to standard
    // output and needs neither NAME nor --from.
    EXPECT_EQ(help.out.rfind("Usage: tolvan6 new NAME --from FILE.csv", 0), 0u) << help.out;
}

// A table added to the array runs only when it is listed here too. The test's name is made from
// `what`, so each table needs a different one.
INSTANTIATE_TEST_SUITE_P(Tables, NewProgram, ::testing::Values(tables[0], tables[1], tables[2], tables[3], tables[4],
                                                               tables[5], tables[6], many_columns()),
                         [](const auto& info) { return test::case_name(info.param.what); });

}  // namespace
}  // namespace t6
