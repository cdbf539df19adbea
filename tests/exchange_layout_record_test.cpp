// The data commands and the layout record NAME.LAY: check says which layout
// it gives, export and an added import refuse another layout, an import
// that replaces the file leaves the design's layout recorded; the second
// form tells the old layout only while NAME.DAT is the file it names. A
// record of the design's shape whose names differ (a field renamed) is
// taken, and left as it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "exchange/layout.h"
#include "exchange/layout_record.h"
#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::run_data;
using test::write_text;

struct LayoutRecordTest : ::testing::Test {
    test::ScratchDir dir;
    Design design = test::design_of("abc", {"code : String3;", "n : Integer;"});
    LayoutPrint mine;
    std::string ours, other, renamed;

    void SetUp() override {
        test::write_design(design);
        RecordLayout layout;
        std::string error;
        ASSERT_TRUE(record_layout(design, layout, error)) << error;
        mine = layout_fingerprint(design, layout);
        ours = layout_line(mine) + "\n";
        other = layout_line({mine.shape ^ 1, mine.names, 8}) + "\n";
        renamed = layout_line({mine.shape, mine.names ^ 1, 8}) + "\n";
        write_text("in.csv", "code,n\r\nab,1\r\nxy,2\r\n");
        ASSERT_EQ(run_data({"import", "abc", "in.csv"}).code, 0);
        ASSERT_EQ(test::slurp("ABC.LAY"), ours) << "a file import made is the design's";
    }
    std::string checked() { return run_data({"check", "abc"}).out; }
};

TEST_F(LayoutRecordTest, CheckSaysWhichLayout) {
    EXPECT_NE(checked().find("Layout: this design's, as ABC.LAY records\n"), std::string::npos) << checked();
    struct stat st;
    ASSERT_EQ(stat("ABC.DAT", &st), 0);
    // (the words after "tolvan6 layout ")
    const auto words_of = [](const std::string& line) { return line.substr(15, line.size() - 16); };
    const std::string words = words_of(ours), other_words = words_of(other);
    const std::string unless = " unless " + std::to_string(st.st_dev) + " ";
    struct Case {
        const char* what;
        std::string record;
        int code;
        const char* said;
    } cases[] = {
        {"another layout", other, 1, "Layout: another layout of the design, not this one's, as ABC.LAY records"},
        {"another record size", layout_line({mine.shape, mine.names, 9}) + "\n", 1, "Layout: another layout"},
        {"fields named otherwise", renamed, 0,
         "Layout: this design's, its fields named otherwise, as ABC.LAY records: the programs take the records as "
         "they are\nThe file fits the design."},
        {"the second form, ABC.DAT not yet replaced",
         "tolvan6 layout " + words + " from " + other_words + unless + std::to_string(st.st_ino) + "\n", 1,
         "Layout: another layout"},
        {"the second form, ABC.DAT replaced since",
         "tolvan6 layout " + words + " from " + other_words + unless + std::to_string(st.st_ino + 1) + "\n", 0,
         "Layout: this design's, as"},
        {"the second form, a rename not yet in place",
         "tolvan6 layout " + words + " from " + words_of(renamed) + unless + std::to_string(st.st_ino) + "\n",
         0, "Layout: this design's, its fields named otherwise"},
        {"one fingerprint alone (an earlier form)", "tolvan6 layout " + words.substr(0, 16) + " 8\n", 1,
         "it is not a layout record"},
        {"the names missing in the old layout",
         "tolvan6 layout " + words + " from " + other_words.substr(0, 16) + " 8" + unless +
             std::to_string(st.st_ino) + "\n",
         1, "it is not a layout record"},
        {"no line end", ours.substr(0, ours.size() - 1), 1, "Layout: not known: ABC.LAY is not used, it is not a layout record"},
        {"upper-case digits", "tolvan6 layout " + std::string(16, 'A') + " 8\n", 1, "it is not a layout record"},
        {"no record", "", 0, "Records: 2\nThe file fits the design."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("ABC.LAY");
        if (!c.record.empty()) write_text("ABC.LAY", c.record);
        const test::Ran r = run_data({"check", "abc"});
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
    fs::remove("ABC.LAY");
    write_text("ABC.LAY", ours);
    chmod("ABC.LAY", 0666);
    EXPECT_NE(checked().find("Layout: not known: ABC.LAY is not used, others can write it"), std::string::npos)
        << checked();
}

TEST_F(LayoutRecordTest, DataCommandsKeepToTheLayout) {
    write_text("ABC.LAY", other);
    const std::string data = test::slurp("ABC.DAT");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export", "abc"}, {"export", "abc", "--sqlite", "out.db"}, {"import", "abc", "in.csv", "--append"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 3 ? " " + args[3] : ""));
        const test::Ran r = run_data(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("ABC.DAT holds records of another layout of the design (ABC.LAY): ./conv carries "
                             "them over to this one"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(test::slurp("ABC.DAT"), data);
    EXPECT_EQ(test::slurp("ABC.LAY"), other);
    // Names that differ alone keep no data command off the records, and
    // the record says still what it said.
    write_text("ABC.LAY", renamed);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export", "abc"}, {"import", "abc", "in.csv", "--append"}, {"export", "abc"}}) {
        SCOPED_TRACE(args[0]);
        const test::Ran r = run_data(args);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    EXPECT_NE(run_data({"export", "abc"}).out.find("xy,2\r\nab,1\r\nxy,2"), std::string::npos);
    EXPECT_EQ(test::slurp("ABC.LAY"), renamed);
    // A replaced file is in the design's layout, and says so.
    const test::Ran r = run_data({"import", "abc", "in.csv", "--replace"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(test::slurp("ABC.LAY"), ours);
    EXPECT_EQ(run_data({"export", "abc"}).code, 0);
}

}  // namespace
}  // namespace t6
