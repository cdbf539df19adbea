// A design made from a CSV table: the type each column's values call for,
// the places, the key, and every refusal, made before anything is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/data_file.h"
#include "exchange/layout.h"
#include "exchange/table_design.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

TEST(TableDesign, EachColumnTakesTheTypeItsValuesCallFor) {
    const struct {
        std::vector<std::string> values;
        bool decimal_comma;
        int type, whole_chars, decimals;
    } cases[] = {
        {{"1", "22", "-3", "0"}, false, 19, 2, 0},
        {{"2147483647", "-2147483648"}, false, 19, 11, 0},
        {{"2147483648"}, false, 20, 10, 0},                  // past an Integer: a real holds it
        {{"12345678901234567890"}, false, 10, 0, 0},         // no real holds it exactly: text
        {{"007", "1"}, false, 3, 0, 0},                      // codes stay text
        {{"00.5"}, false, 4, 0, 0},
        {{"2.5", "10", "-0.125"}, false, 20, 2, 3},
        {{"2.50"}, false, 20, 1, 2},                         // the decimals as written
        {{".5", "5."}, false, 20, 1, 1},
        {{"2,5"}, true, 20, 1, 1},
        {{"2,5"}, false, 3, 0, 0},
        {{"1", ""}, false, 1, 0, 0},                          // an empty value is no number
        {{"", ""}, false, 11, 0, 0},                          // nothing to go by: the dialogue's first offer
        {{}, false, 11, 0, 0},
        {{"+5", " 5", "1e5", "-", "."}, false, 3, 0, 0},
        {{"h\xC3\xA9llo"}, false, 5, 0, 0},                  // counted in code page 437 characters
        {{std::string(40, 'x')}, false, 13, 0, 0},
        {{std::string(41, 'x')}, false, 14, 0, 0},
        {{std::string(76, 'x')}, false, 18, 0, 0},
    };
    for (const auto& c : cases) {
        const ColumnType t = column_type(c.values, c.decimal_comma);
        // A column with no values has no values[0] to read, so its failures are labelled "(none)".
        const std::string first = c.values.empty() ? "(none)" : c.values[0];
        EXPECT_EQ(t.type, c.type) << first;
        EXPECT_EQ(t.whole_chars, c.whole_chars) << first;
        EXPECT_EQ(t.decimals, c.decimals) << first;
    }
}

// Builds a table as if read from t.csv, without a file. The arguments are moved from, so the loop
// must count t.rows and not rows.
CsvTable table(std::vector<std::string> heading, std::vector<std::vector<std::string>> rows) {
    CsvTable t{"t.csv", std::move(heading), std::move(rows), {}};
    for (std::size_t r = 0; r < t.rows.size(); ++r) t.row_lines.push_back(static_cast<long>(r) + 2);
    return t;
}

// Returns the message design_from_table refuses with, or "" when it accepts the table. The table
// is taken by value because a design can change its rows, as cutting does. Anything thrown other
// than a DataError passes through and fails the test.
std::string refusal(CsvTable t, const TableDesignOptions& o = {"inv"}) {
    try {
        design_from_table(t, o);
    } catch (const DataError& e) {
        return e.message;
    }
    return "";
}

TEST(TableDesign, WhatCannotBeADesignIsRefusedWithWhereAndWhy) {
    std::vector<std::string> fifty_one;
    for (int c = 1; c <= 51; ++c) fifty_one.push_back("c" + std::to_string(c));
    EXPECT_EQ(refusal(table(fifty_one, {})), "t.csv has 51 columns; a design holds at most 50 fields");
    fifty_one.pop_back();
    // Exactly 50 columns is still accepted, here with one-digit values that need little room on
    // the screen.
    EXPECT_EQ(refusal(table(fifty_one, {std::vector<std::string>(50, "1")})), "");
    // Headings alone: fifty columns of String25 hold no screen, of String10 they do.
    CsvTable headings = table(fifty_one, {});
    const Design d = design_from_table(headings, {"inv"});
    // Design fields count from 1, so fields[50] is the last of the fifty.
    EXPECT_EQ(d.fields[50].declaration.text(), "c50 : String10;");
    CsvTable few = table({"a", "c"}, {});
    EXPECT_EQ(design_from_table(few, {"inv"}).fields[2].declaration.text(), "c : String25;");

    const CsvTable long_value = table({"Key", "Text"}, {{"1", "short"}, {"2", std::string(100, 'x')}});
    EXPECT_EQ(refusal(long_value),
              "t.csv row 3, column 2 (\"Text\"): the value is 100 characters long; a field holds at most 80 "
              "(--cut cuts such values to 80)");
    // The boundary: 80 characters fit without cutting.
    EXPECT_EQ(refusal(table({"Key", "Text"}, {{"1", std::string(80, 'x')}})), "");
    EXPECT_EQ(refusal(table({"Name"}, {{"\xE6\x97\xA5"}})),
              "t.csv row 2, column 1 (\"Name\"): the value holds \"\xE6\x97\xA5\", which code page 437 (the data "
              "file's character set) does not have");

    const CsvTable keyed = table({"Name", "Qty on hand"}, {{"a", "1"}});
    // The message lists field names, in which the blanks of a heading have become underscores.
    EXPECT_EQ(refusal(keyed, {"inv", "", false, "price"}),
              "--key price is no heading or field of t.csv (its fields: Name, Qty_on_hand)");
    std::vector<std::string> twenty_one;
    for (int c = 1; c <= 21; ++c) twenty_one.push_back("c" + std::to_string(c));
    // c21 does name a column, so it is refused for its position and not as unknown.
    EXPECT_EQ(refusal(table(twenty_one, {}), {"inv", "", false, "c21"}),
              "the key c21 is column 21; the key must be one of the first 20 columns");
    EXPECT_EQ(refusal(keyed, {"inv", std::string(71, 't'), true}), "--title has 71 characters; a title has at most 70");
    std::vector<std::string> forties(20, "Text");
    // Twenty columns of 40 characters are within the column limit and the field length, but too
    // wide together. Only part of the message is compared.
    EXPECT_NE(refusal(table(forties, {std::vector<std::string>(20, std::string(40, 'x'))})).find("do not fit on the screen"),
              std::string::npos);
}

TEST(TableDesign, CutValuesLongValuesToEightyCharacters) {
    // 100 characters in 101 bytes, since the last one takes two bytes in UTF-8.
    CsvTable t = table({"Key", "Text"}, {{"1", std::string(99, 'x') + "\xC3\xA9"}});
    TableDesignOptions o{"inv"};
    o.cut = true;
    const Design d = design_from_table(t, o);
    // The cut is made in the caller's own table, so records built from it afterwards hold the
    // shortened values.
    EXPECT_EQ(t.rows[0][1], std::string(80, 'x'));
    EXPECT_EQ(d.fields[2].declaration.text(), "Text : String80;");
}

TEST(TableDesign, PromptsTitleKeyAndPlacesComeFromTheTable) {
    CsvTable t = table({" Qty on hand ", "Price", "", "Line\nbreak", "Caf\xC3\xA9 \xE6\x97\xA5"},
                       {{"1234567890", "2.50", "", "x", "y"}, {"3", "-1234.125", "", "y", "z"}});
    TableDesignOptions o{"inv"};
    // The key is matched to the heading "Price" without regard to case.
    o.key = "price";
    // The title is the file's name without its folder and extension.
    t.file = "dir/My stock.csv";
    const Design d = design_from_table(t, o);
    EXPECT_EQ(d.title, "My stock");
    EXPECT_EQ(d.key_field, 2);
    EXPECT_EQ(d.fields[1].prompt, "Qty on hand");
    EXPECT_EQ(d.fields[3].prompt, "column3");      // no heading: the field's name
    EXPECT_EQ(d.fields[4].prompt, "Line break");   // one line of the screen
    EXPECT_EQ(d.fields[5].prompt, "Caf\x82 ?");    // code page 437, "?" for what it lacks
    EXPECT_EQ(d.places_after, 3);                   // the reals' most decimals
    // -1234 alone would need 5 places. The ten characters of 1234567890 must fit the whole area,
    // places before, point and places after, so 10 - 1 - 3 gives 6.
    EXPECT_EQ(d.places_before, 6);                  // -1234 before the point, 1234567890 in the area
    EXPECT_GE(d.places_before + d.places_after + 1, 10);
    EXPECT_TRUE(d.new_design);
    EXPECT_EQ(d.default_type, d.fields[5].declaration.type().type);  // the last type chosen

    // No numeric field: the places stay 0, as the dialogue leaves them.
    CsvTable text = table({"Name"}, {{"a"}});
    const Design plain = design_from_table(text, {"inv"});
    EXPECT_EQ(plain.places_before, 0);
    EXPECT_EQ(plain.places_after, 0);
}

// The rows b2, a3, b1, a4 must come out as a3, a4, b2, b1. Breaking ties by Qty would end in 1, 2
// instead of 2, 1.
TEST(TableDesign, RecordsComeInKeyOrderRowsOfOneKeyAsTheyStood) {
    CsvTable t = table({"Name", "Qty"}, {{"b", "2"}, {"a", "3"}, {"b", "1"}, {"a", "4"}});
    TableDesignOptions o{"inv"};
    o.key = "Name";
    const Design d = design_from_table(t, o);
    const std::string records = records_from_table(d, t, ',');
    RecordLayout layout;
    std::string why;
    ASSERT_TRUE(record_layout(d, layout, why)) << why;
    // The records follow each other with nothing before or between them; this also keeps the reads
    // below inside the string.
    ASSERT_EQ(records.size(), 4 * layout.size);
    std::vector<int> qty;
    // Layout fields count from 0, unlike the design's, so fields[1] is Qty.
    for (std::size_t r = 0; r < 4; ++r) qty.push_back(integer_value(records.data() + r * layout.size, layout.fields[1]));
    EXPECT_EQ(qty, (std::vector<int>{3, 4, 2, 1}));
}

TEST(TableDesign, ReadingRefusesWhatImportRefuses) {
    // Must come before the files are written, as they are named without a folder.
    test::ScratchDir dir;
    test::write_bytes("empty.csv", "");
    test::write_bytes("ragged.csv", "a,b\n1,2\n3\n");
    // The literal is split after the byte order mark because the "a" would otherwise be read as
    // another hex digit of \xBF.
    test::write_bytes("ok.csv", "\xEF\xBB\xBF" "a,b\r\n1,\"x\ny\"\r\n");
    auto message = [](const std::string& file) {
        try {
            read_csv_table(file, ',');
        } catch (const DataError& e) {
            return e.message;
        }
        // Not "": every return of the lambda must have the same type as e.message.
        return std::string();
    };
    EXPECT_EQ(message("empty.csv"), "empty.csv is empty: its first row must name the columns");
    EXPECT_EQ(message("ragged.csv"), "ragged.csv row 3: 1 value where the heading has 2 columns");
    EXPECT_EQ(message("missing.csv"), "cannot open missing.csv: No such file or directory");
    const CsvTable t = read_csv_table("ok.csv", ',');
    // The byte order mark is not part of the first heading.
    EXPECT_EQ(t.heading, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(t.rows.size(), 1u);
    // The line break inside the quotes is kept, while the CR LF that ends the row is not.
    EXPECT_EQ(t.rows[0][1], "x\ny");
}

}  // namespace
}  // namespace t6
