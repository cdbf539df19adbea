// The layout record beside the data file, in the compiled programs of a
// changed design (tests/golden/changed: 112-byte records before, 96-byte
// ones after). 42 old records (4704 bytes) are also 49 new ones, and
// converted (4032 bytes) also 36 old ones: sizes alone cannot tell the
// layouts apart. The conversion runs once, killed or not; the new programs
// refuse the old file, but not one whose fields are only named otherwise
// (its bytes laid out the same); a layout record that another user can
// have placed is not trusted.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <iostream>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/main_flow.h"
#include "console/console.h"
#include "tests/command_output.h"
#include "tests/golden_support.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::command_output;
using test::slurp;
using test::write_text;

const fs::path golden = test::golden_root() / "changed";

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string tolvan6(const std::string& args) { return std::string(T6_BINARY) + " " + args; }

// Rows of the old design (item, price, qty, supplier, notes) and the same
// records as the conversion gives them in the new one.
std::string old_rows(int n) {
    std::string csv = "item,price,qty,supplier,notes\r\n";
    for (int i = 1; i <= n; ++i)
        csv += "item " + std::to_string(i) + "," + std::to_string(i) + ".5," + std::to_string(i) + ",sup " +
               std::to_string(i) + ",note\r\n";
    return csv;
}
std::string converted_rows(int n) {
    std::string csv = "item,code,price,qty,vendor,rating\r\n";
    for (int i = 1; i <= n; ++i)
        csv += "item " + std::to_string(i) + ",," + std::to_string(i) + ".5," + std::to_string(i) + ",,0\r\n";
    return csv;
}

// STOCK.DAT (and its layout record, when `record`) of the old design, made
// by import in a folder of its own.
std::string old_data(int n, bool record, std::string* layout_record = nullptr) {
    test::ScratchDir elsewhere;
    fs::copy_file(golden / "before" / "STOCK.var", "STOCK.var");
    write_text("old.csv", old_rows(n));
    EXPECT_EQ(run(tolvan6("import STOCK old.csv >/dev/null")), 0);
    if (layout_record) *layout_record = slurp("STOCK.LAY");
    EXPECT_EQ(fs::exists("STOCK.LAY"), true);
    return slurp("STOCK.DAT");
}

// The export of `csv` imported into the new design, where export writes it.
std::string new_export(const std::string& csv) {
    test::ScratchDir elsewhere;
    fs::copy_file(golden / "STOCK.var", "STOCK.var");
    write_text("new.csv", csv);
    EXPECT_EQ(run(tolvan6("import STOCK new.csv >/dev/null")), 0);
    return command_output(tolvan6("export STOCK"));
}

struct LayoutTest : ::testing::Test {
    test::ScratchDir dir;

    void SetUp() override {
        if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
        for (const char* f : {"STOCK.pas", "STOCKs.pas", "conv.pas", "stock.rcd", "STOCK.var"})
            fs::copy_file(golden / f, f);
        ASSERT_EQ(test::compile("STOCK"), 0) << slurp("compile.log");
    }

    void place_old(int n, bool record) {
        std::string lay;
        write_text("STOCK.DAT", old_data(n, record, &lay));
        if (record) write_text("STOCK.LAY", lay);
    }

    // The data-entry program in a terminal: its exit code and what it said.
    std::pair<int, std::string> data_program() {
        fs::remove("rc.txt");
        test::TmuxSession s(test::program_run("STOCK", "2>err.txt"));
        const int code = s.exit_code();
        return {code, slurp("err.txt")};
    }

    void expect_both_refuse(const std::string& said) {
        const std::string before = slurp("STOCK.DAT");
        EXPECT_EQ(run("./STOCKs </dev/null >out.txt 2>err.txt"), 2);
        EXPECT_NE(slurp("err.txt").find(said), std::string::npos) << slurp("err.txt");
        if (test::have_tmux()) {
            const auto [code, err] = data_program();
            EXPECT_EQ(code, 2);
            EXPECT_NE(err.find(said), std::string::npos) << err;
        }
        EXPECT_EQ(slurp("STOCK.DAT"), before);
    }
};

const char* const other_layout =
    "STOCK.DAT holds records of another layout of the design (STOCK.LAY): ./conv carries them over to this one; "
    "it was not used.";
const char* const already = "STOCK.DAT is already in the new layout (STOCK.LAY): there is nothing to convert";

// With a layout record (the old file made by the old design's import) and
// without one (a file of an earlier version): conv converts once, the
// second run changes nothing and says so, and check agrees.
TEST_F(LayoutTest, ConversionRunTwiceConvertsOnce) {
    const std::string want = new_export(converted_rows(42));
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "with a layout record" : "without one");
        fs::remove("STOCK.LAY");
        place_old(42, record);
        if (record) {
            expect_both_refuse(other_layout);
            const std::string checked = command_output(tolvan6("check STOCK"));
            EXPECT_NE(checked.find("Layout: another layout of the design"), std::string::npos) << checked;
            EXPECT_EQ(run(tolvan6("check STOCK >/dev/null")), 1);
            EXPECT_EQ(run(tolvan6("export STOCK >/dev/null 2>&1")), 1);
        }
        ASSERT_EQ(run("./conv </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
        ASSERT_EQ(fs::file_size("STOCK.DAT"), 42u * 96);
        const std::string converted = slurp("STOCK.DAT");
        EXPECT_EQ(command_output(tolvan6("export STOCK")), want);

        EXPECT_EQ(run("./conv </dev/null >out.txt 2>err.txt"), 0);
        EXPECT_NE(slurp("err.txt").find(already), std::string::npos) << slurp("err.txt");
        EXPECT_EQ(slurp("STOCK.DAT"), converted);

        const std::string checked = command_output(tolvan6("check STOCK"));
        EXPECT_NE(checked.find("Layout: this design's, as STOCK.LAY records\n"), std::string::npos) << checked;
        EXPECT_NE(checked.find("The file fits the design."), std::string::npos) << checked;
        EXPECT_EQ(run("./STOCKs </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
    }
}

// A conversion killed at any moment: run again, it converts what is still
// old, or says that nothing is left to convert; the file ends converted
// exactly once, and its record in the plain form.
TEST_F(LayoutTest, KilledConversionRunAgainConvertsOnce) {
    const int n = 42 * 2000;
    place_old(n, true);
    const std::string old_file = slurp("STOCK.DAT"), old_record = slurp("STOCK.LAY");
    ASSERT_EQ(run("./conv </dev/null >/dev/null 2>&1"), 0);
    const std::string converted = slurp("STOCK.DAT");
    const std::string plain = slurp("STOCK.LAY");
    int killed_before = 0, killed_after = 0;
    for (int delay_ms : {1, 3, 6, 10, 15, 25, 40, 60, 90}) {
        SCOPED_TRACE(delay_ms);
        write_text("STOCK.DAT", old_file);
        write_text("STOCK.LAY", old_record);
        const pid_t pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "r", stdin);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl("./conv", "./conv", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (slurp("STOCK.DAT") == old_file) ++killed_before;
        else ++killed_after;
        ASSERT_EQ(run("./conv </dev/null >/dev/null 2>err.txt"), 0) << slurp("err.txt");
        EXPECT_TRUE(slurp("STOCK.DAT") == converted);
        EXPECT_EQ(run("./conv </dev/null >/dev/null 2>err.txt"), 0);
        EXPECT_NE(slurp("err.txt").find(already), std::string::npos) << slurp("err.txt");
        EXPECT_EQ(slurp("STOCK.LAY"), plain);
        EXPECT_TRUE(slurp("STOCK.DAT") == converted);
    }
    std::cout << "killed before the data file was replaced: " << killed_before << ", after: " << killed_after << "\n";
}

// A record another user can have placed, or a damaged one, is refused with
// what is wrong and the data file left alone; a record in the second form
// tells the old layout while the data file is the one it names.
TEST_F(LayoutTest, LayoutRecordIsNotTakenAsItStands) {
    place_old(42, true);
    const std::string old_record = slurp("STOCK.LAY");
    ASSERT_EQ(run("./conv </dev/null >/dev/null 2>&1"), 0);
    const std::string new_record = slurp("STOCK.LAY");
    // (the words after "tolvan6 layout ")
    const auto words = [](const std::string& rec) { return rec.substr(15, rec.size() - 16); };
    // (naming the data file as it is now: the sort program replaces it)
    const auto second_form = [&] {
        struct stat st;
        stat("STOCK.DAT", &st);
        return "tolvan6 layout " + words(new_record) + " from " + words(old_record) + " unless " +
               std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + "\n";
    };

    struct Case {
        const char* what;
        std::function<void()> place;
        const char* said;  // "" when the programs take the file
    };
    const Case cases[] = {
        {"another user's", [&] { write_text("STOCK.LAY", new_record); chown("STOCK.LAY", 65534, 65534); },
         "STOCK.LAY, the layout record of STOCK.DAT, is not used: it belongs to nobody"},
        {"writable by others", [&] { write_text("STOCK.LAY", new_record); chmod("STOCK.LAY", 0666); },
         "is not used: others can write it"},
        {"a link", [&] { write_text("real.lay", new_record); fs::create_symlink("real.lay", "STOCK.LAY"); },
         "is not used: it is a link"},
        {"a FIFO", [&] { mkfifo("STOCK.LAY", 0644); }, "is not used: it is a FIFO"},
        {"damaged", [&] { write_text("STOCK.LAY", new_record.substr(0, 20) + "\n"); },
         "is not used: it is not a layout record"},
        {"a second line", [&] { write_text("STOCK.LAY", new_record + new_record); },
         "is not used: it is not a layout record"},
        {"another user's, where others may write the data file too",
         [&] {
             write_text("STOCK.LAY", new_record);
             chown("STOCK.LAY", 65534, 65534);
             chmod("STOCK.DAT", 0666);
         },
         ""},
        {"the second form, the data file not yet replaced", [&] { write_text("STOCK.LAY", second_form()); },
         other_layout},
        {"the second form, the data file replaced",
         [&] {
             write_text("STOCK.LAY", second_form());
             fs::copy_file("STOCK.DAT", "copy.dat");
             fs::rename("copy.dat", "STOCK.DAT");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("STOCK.LAY");
        fs::remove("real.lay");
        chmod("STOCK.DAT", 0644);
        c.place();
        if (*c.said) {
            expect_both_refuse(c.said);
            EXPECT_EQ(run(tolvan6("check STOCK >/dev/null")), 1);
        } else {
            EXPECT_EQ(run("./STOCKs </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
            EXPECT_EQ(slurp("STOCK.LAY"), new_record) << "the plain form again";
        }
    }
}

// In a folder anybody may write to, as /tmp: another user plants a layout
// record beside root's data file, which has none, then one that says the
// layout root's programs have. Both are refused, and the data file kept;
// a conversion that user runs on their own data file there is taken by
// root's programs.
TEST_F(LayoutTest, AnotherUsersRecordInASharedFolder) {
    if (!test::can_run_as_nobody()) GTEST_SKIP() << "needs root and setpriv";
    fs::permissions(".", fs::perms(01777));
    place_old(42, false);
    const std::string nobody = std::string(test::as_nobody) + " ";
    ASSERT_EQ(run(nobody + "sh -c 'printf \"tolvan6 layout 0000000000000001 0000000000000001 112\\n\" > STOCK.LAY'"), 0);
    expect_both_refuse("STOCK.LAY, the layout record of STOCK.DAT, is not used: it belongs to nobody");
    fs::remove("STOCK.LAY");
    // nobody's own data file, converted by nobody: their record is theirs.
    fs::remove("STOCK.DAT");
    write_text("old.dat", old_data(42, false));
    ASSERT_EQ(run("chown nobody old.dat && " + nobody + "cp old.dat STOCK.DAT"), 0);
    ASSERT_EQ(run(nobody + "./conv </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
    struct stat st;
    ASSERT_EQ(stat("STOCK.LAY", &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(run(nobody + "./conv </dev/null >out.txt 2>err.txt"), 0);
    EXPECT_NE(slurp("err.txt").find(already), std::string::npos) << slurp("err.txt");
    EXPECT_EQ(run("./conv </dev/null >out.txt 2>err.txt"), 0);
    EXPECT_NE(slurp("err.txt").find(already), std::string::npos) << slurp("err.txt");
}

// The sort program and the data-entry program take STOCK.DAT and its
// `records`, saying nothing.
void expect_both_take(const std::string& records) {
    EXPECT_EQ(run("./STOCKs </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
    EXPECT_EQ(slurp("err.txt"), "");
    if (!test::have_tmux()) return;
    fs::remove("rc.txt");
    test::TmuxSession s(test::program_run("STOCK", "2>err.txt"));
    EXPECT_TRUE(s.shows("Records: " + records)) << s.screen() << slurp("err.txt");
    s.keys("Escape");
    ASSERT_TRUE(s.shows("Are you sure you want to exit? (Y/N)")) << s.screen();
    s.type("y");
    EXPECT_EQ(s.exit_code(), 1) << slurp("err.txt");
}

// The programs of a design whose record is laid out as the data file's, only
// a name or the order of two fields of one type changed (no conv run): they
// take the records and leave the record as it is; a conv of that change then
// converts once, from the old names to the new ones.
TEST(LayoutSameShape, OtherNamesAreTakenAndConvertedOnce) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    // Five records of the golden design, each field set.
    std::string data, record;
    {
        test::ScratchDir elsewhere;
        fs::copy_file(golden / "STOCK.var", "STOCK.var");
        std::string csv = "item,code,price,qty,vendor,rating\r\n";
        for (int i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i);
            csv += "item " + n + ",c" + n + "," + n + ".5," + n + ",v" + n + "," + n + ".25\r\n";
        }
        write_text("in.csv", csv);
        ASSERT_EQ(run(tolvan6("import STOCK in.csv >/dev/null")), 0);
        data = slurp("STOCK.DAT");
        record = slurp("STOCK.LAY");
    }
    const auto replace_word = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;) {
            const auto word = [&](std::size_t i) {
                return i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_');
            };
            const bool whole = !(at > 0 && word(at - 1)) && !word(at + from.size());
            if (whole) text.replace(at, from.size(), to);
            at += whole ? to.size() : from.size();
        }
        return text;
    };
    const std::string price = "price : real;", rating = "rating : real;";
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> change;  // of STOCK.pas and STOCKs.pas
        std::vector<std::pair<std::string, std::string>> fields;  // the new record: declaration, old name
        bool same_bytes;  // whether conv leaves the data as it was
    };
    const Case cases[] = {
        {"vendor renamed vendr", [&](const std::string& t) { return replace_word(t, "vendor", "vendr"); },
         {{"item : String30;", "item"}, {"code : String10;", "code"}, {price, "price"}, {"qty : Integer;", "qty"},
          {"vendr : String25;", "vendor"}, {rating, "rating"}},
         true},
        {"price and rating swapped",
         [&](const std::string& t) {
             std::string r = t;
             const auto p = r.find(price), q = r.find(rating);
             r.replace(q, rating.size(), price);
             r.replace(p, price.size(), rating);
             return r;
         },
         {{"item : String30;", "item"}, {"code : String10;", "code"}, {rating, "rating"}, {"qty : Integer;", "qty"},
          {"vendor : String25;", "vendor"}, {price, "price"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir changed;
        for (const char* f : {"STOCK.pas", "STOCKs.pas"}) write_text(f, c.change(slurp(golden / f)));
        // conv.pas as the writer lays it out, each field copied by its old name.
        std::string conv = "program conv;\r\nUses\r\n   Crt;\r\n   { Convert Data Base }\r\n   {$I TYPES.INC}\r\n\r\n"
                           "recs = record\r\n";
        for (const char* f : {"item : String30;", "code : String10;", "price : real;", "qty : Integer;",
                              "vendor : String25;", "rating : real;"})
            conv += "   " + std::string(f) + "\r\n";
        conv += "End;\r\nrecout = record\r\n";
        for (const auto& f : c.fields) conv += "   " + f.first + "\r\n";
        conv += "End;\r\n\r\nvar\r\n   i : Integer;\r\n   filein : file of recs;\r\n   fileout : file of recout;\r\n"
                "   inrec : recs;\r\n   outrec : recout;\r\n\r\nbegin { Convert }\r\n   ClrScr;\r\n   GoToXY(20,12);\r\n"
                "   Write('Converting STOCK.DAT');\r\n   assign(filein,'STOCK.DAT');\r\n   reset(filein);\r\n"
                "   assign(fileout,'STOCK.TMP');\r\n   rewrite(fileout);\r\n   while not eof(filein) do\r\n   begin\r\n"
                "      read(filein,inrec);\r\n";
        for (const auto& f : c.fields)
            conv += "      outrec." + f.first.substr(0, f.first.find(' ')) + "  := inrec." + f.second + " ;\r\n";
        conv += "      write(fileout,outrec);\r\n   end;\r\n   close(filein);\r\n   close(fileout); \r\n"
                "   assign(fileout,'STOCK.TMP');\r\n   rename(fileout,'STOCK.DAT');\r\n   Writeln(' Done.');\r\nend.\r\n";
        write_text("conv.pas", conv);
        ASSERT_EQ(test::compile("STOCK"), 0) << slurp("compile.log");
        write_text("STOCK.DAT", data);
        write_text("STOCK.LAY", record);

        expect_both_take("5");
        EXPECT_EQ(slurp("STOCK.DAT"), data);
        EXPECT_EQ(slurp("STOCK.LAY"), record) << "left for the conversion";

        ASSERT_EQ(run("./conv </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
        EXPECT_EQ(slurp("err.txt"), "");
        const std::string converted = slurp("STOCK.DAT"), converted_record = slurp("STOCK.LAY");
        EXPECT_EQ(converted.size(), data.size());
        EXPECT_EQ(converted == data, c.same_bytes);
        EXPECT_NE(converted_record, record);
        EXPECT_EQ(converted_record.substr(0, 32), record.substr(0, 32)) << "the same shape";
        EXPECT_EQ(run("./conv </dev/null >out.txt 2>err.txt"), 0);
        EXPECT_NE(slurp("err.txt").find(already), std::string::npos) << slurp("err.txt");
        EXPECT_EQ(slurp("STOCK.DAT"), converted);
        EXPECT_EQ(slurp("STOCK.LAY"), converted_record);
        EXPECT_EQ(run("./STOCKs </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
    }
}

// A field renamed with the field editor's Change (its type kept), the
// conversion declined: the new programs take the records as they are, and
// check says only the names differ. The conversion of that rename, written
// after all, converts once.
TEST(LayoutSameShape, FieldRenamedInTheEditor) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    fs::copy_file(golden / "STOCK.var", "STOCK.var");
    write_text("in.csv", "item,code,price,qty,vendor,rating\r\nbolt,b2,2.5,9,acme,3\r\nnut,n1,1.5,4,acme,2\r\n");
    ASSERT_EQ(run(tolvan6("import STOCK in.csv >/dev/null")), 0);
    const std::string design = slurp("STOCK.var"), data = slurp("STOCK.DAT"), record = slurp("STOCK.LAY");
    const auto rename_vendor = [](bool conv) {
        ScriptedTerminal term;
        attach_terminal(term);
        test::type_script(term, std::string("stock<Enter>n\n"
                                            "C5<Enter>vendr<Enter>11<Enter>\n"
                                            "<Enter>Vendor:<Enter>\n"
                                            "<Right><Enter>n\n"
                                            "Qy<Enter>n\n"
                                            "y") + (conv ? "y" : "n"));
        const RunEnd end = run_generator();
        ASSERT_EQ(end.exit_code, 0) << end.message << "\n" << test::screen_dump();
        ASSERT_TRUE(term.keys.empty()) << test::screen_dump();
        ASSERT_NE(slurp("STOCK.pas").find("      vendr : String25;"), std::string::npos);
        ASSERT_EQ(fs::exists("conv.pas"), conv);
        ASSERT_EQ(test::compile("STOCK"), 0) << slurp("compile.log");
    };
    rename_vendor(false);
    expect_both_take("2");
    EXPECT_EQ(slurp("STOCK.DAT"), data);
    EXPECT_EQ(slurp("STOCK.LAY"), record);
    const std::string checked = command_output(tolvan6("check STOCK"));
    EXPECT_NE(checked.find("Layout: this design's, its fields named otherwise"), std::string::npos) << checked;
    EXPECT_EQ(run(tolvan6("check STOCK >/dev/null")), 0);
    EXPECT_EQ(command_output(tolvan6("export STOCK")),
              "item,code,price,qty,vendr,rating\r\nbolt,b2,2.5,9,acme,3\r\nnut,n1,1.5,4,acme,2\r\n");

    // The same rename, its conversion written: it runs once (the renamed
    // field, changed, starts empty).
    write_text("STOCK.var", design);
    rename_vendor(true);
    ASSERT_EQ(run("./conv </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
    const std::string converted = slurp("STOCK.DAT"), converted_record = slurp("STOCK.LAY");
    EXPECT_NE(converted_record, record);
    EXPECT_EQ(command_output(tolvan6("export STOCK")),
              "item,code,price,qty,vendr,rating\r\nbolt,b2,2.5,9,,3\r\nnut,n1,1.5,4,,2\r\n");
    EXPECT_EQ(run("./conv </dev/null >out.txt 2>err.txt"), 0);
    EXPECT_NE(slurp("err.txt").find(already), std::string::npos) << slurp("err.txt");
    EXPECT_EQ(slurp("STOCK.DAT"), converted);
    EXPECT_EQ(slurp("STOCK.LAY"), converted_record);
    EXPECT_NE(command_output(tolvan6("check STOCK")).find("Layout: this design's, as STOCK.LAY records\n"),
              std::string::npos);
}

// A new data file takes the layout record of the program that makes it,
// which check and the data commands read as the design's.
TEST_F(LayoutTest, NewDataFileGetsItsRecord) {
    if (!test::have_tmux()) GTEST_SKIP() << "no tmux";
    fs::remove("rc.txt");
    {
        test::TmuxSession s(test::program_run("STOCK", "2>err.txt"));
        ASSERT_TRUE(s.shows("Records:")) << s.screen();
        s.keys("Escape");
        ASSERT_TRUE(s.shows("Are you sure you want to exit? (Y/N)")) << s.screen();
        s.type("y");
        EXPECT_EQ(s.exit_code(), 1) << slurp("err.txt");  // the program's own Halt(1)
    }
    ASSERT_TRUE(fs::exists("STOCK.LAY"));
    const std::string checked = command_output(tolvan6("check STOCK"));
    EXPECT_NE(checked.find("Layout: this design's, as STOCK.LAY records\n"), std::string::npos) << checked;
    write_text("more.csv", converted_rows(3));
    EXPECT_EQ(run(tolvan6("import STOCK more.csv --append >/dev/null")), 0);
    EXPECT_EQ(run("./STOCKs </dev/null >/dev/null 2>err.txt"), 0) << slurp("err.txt");
}

}  // namespace
}  // namespace t6

namespace t6 {
namespace {

// The layout fpc gives a design's record is the one the data commands
// reckon: a file that import makes (its record written by tolvan6) is taken
// by the compiled sort program, for every golden design with programs.
struct LayoutOfEveryDesign : ::testing::TestWithParam<std::string> {};

std::vector<std::string> designs_with_programs() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(test::golden_root())) {
        if (!e.is_directory()) continue;
        for (const auto& f : fs::directory_iterator(e.path()))
            if (f.path().extension() == ".pas" && f.path().stem().string().back() == 's')
                names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(LayoutOfEveryDesign, ImportedFileIsTakenByTheSortProgram) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    const fs::path from = test::golden_root() / GetParam();
    test::ScratchDir dir;
    std::string name;
    for (const auto& f : fs::directory_iterator(from)) {
        if (!f.is_regular_file() || f.path().filename() == "answers") continue;
        fs::copy_file(f.path(), f.path().filename());
        if (f.path().extension() == ".var") name = f.path().stem().string();
    }
    ASSERT_EQ(test::compile(name), 0) << slurp("compile.log");
    // One record, its first field 1 (a string, a number or a char alike).
    const std::string var = slurp(name + ".var");
    const auto decl_end = var.find(" :");
    std::size_t line_start = var.rfind('\n', decl_end) + 1;
    write_text("one.csv", var.substr(line_start, decl_end - line_start) + "\r\n1\r\n");
    ASSERT_EQ(run(tolvan6("import " + name + " one.csv >out.txt 2>&1")), 0) << slurp("out.txt");
    ASSERT_TRUE(fs::exists(name + ".LAY"));
    EXPECT_EQ(run("./" + name + "s </dev/null >out.txt 2>err.txt"), 0) << slurp("err.txt");
    EXPECT_EQ(slurp("err.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Designs, LayoutOfEveryDesign, ::testing::ValuesIn(designs_with_programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace t6
