// The screen of a design laid out without the cursor: for designs of every
// shape, each prompt and input area inside the generated program's frame,
// none over another, prompts and areas aligned in their columns.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "design/design_check.h"
#include "design/form_layout.h"
#include "design/model.h"

namespace t6 {
namespace {

struct FieldWanted {
    std::string prompt;
    int type;  // of the type table
};

Design design_of(const std::vector<FieldWanted>& fields) {
    Design d = start_design();
    d.places_before = 5;
    d.places_after = 2;
    for (const FieldWanted& s : fields) {
        Field& f = d.fields[d.next_field];
        f.declaration = "f" + std::to_string(d.next_field) + std::string(type_table[s.type].suffix);
        f.length = type_table[s.type].length;
        f.prompt = s.prompt;
        ++d.next_field;
    }
    return d;
}

std::vector<FieldWanted> many(int n, const std::string& prompt, int type) {
    std::vector<FieldWanted> v;
    for (int i = 1; i <= n; ++i) v.push_back({prompt + " " + std::to_string(i), type});
    return v;
}

// Cells taken, as placement column and screen row; every one inside the
// frame (placement columns 1 to 77, which the program shows at 2 to 78)
// and on the placement area's rows.
void expect_inside_and_apart(const Design& d, const std::string& what) {
    std::set<std::pair<int, int>> taken;
    auto take = [&](int col, int row, int width, const std::string& item) {
        EXPECT_GE(row, 5) << what << ": " << item;
        EXPECT_LE(row, 23) << what << ": " << item;
        for (int c = col; c < col + width; ++c) {
            EXPECT_TRUE(taken.insert({c, row}).second) << what << ": " << item << " over another at " << c << "," << row;
        }
    };
    for (int i = 1; i <= d.field_count(); ++i) {
        const Field& f = d.fields[i];
        const int width = input_area_width(d, f);
        EXPECT_GE(prompt_start(f), 2) << what << ": prompt " << i;
        EXPECT_LE(f.prompt_end_col - 1, 77) << what << ": prompt " << i;
        EXPECT_FALSE(f.prompt.empty()) << what;
        EXPECT_EQ(entry_screen_fault(d, i), "") << what;
        take(prompt_start(f), f.prompt_row + 1, static_cast<int>(f.prompt.size()) + 1, "prompt " + std::to_string(i));
        if (width <= 77) {
            EXPECT_GE(f.input_col, 2) << what << ": input " << i;
            EXPECT_LE(f.input_col + width - 1, 77) << what << ": input " << i;
            take(f.input_col, f.input_row + 1, width, "input " + std::to_string(i));
        } else {
            // Wider than the program's window: from column 1, its end on the row below.
            EXPECT_EQ(f.input_col, 1) << what;
            take(f.input_col, f.input_row + 1, 77, "input " + std::to_string(i));
            take(1, f.input_row + 2, width - 77, "the end of input " + std::to_string(i));
        }
    }
}

TEST(FormLayout, EveryShapeStaysInsideTheFrameWithNothingOverAnother) {
    const struct {
        const char* what;
        std::vector<FieldWanted> fields;
    } cases[] = {
        {"one field", {{"Name", 10}}},
        {"a short form", {{"Name", 10}, {"Age", 19}, {"Price", 20}}},
        {"nineteen fields", many(19, "Field", 7)},
        {"long prompts", many(12, std::string(40, 'p'), 12)},
        {"long notes", {{"Id", 19}, {"Notes", 17}, {"More notes", 17}, {"Text", 18}}},
        {"thirty fields", many(30, "Column", 4)},
        {"fifty fields", many(50, "C", 3)},
        {"forty with notes", [] {
             auto v = many(40, "Item", 2);
             v.push_back({"Notes", 16});
             return v;
         }()},
        {"wide in two columns", many(24, "Description", 11)},
    };
    for (const auto& c : cases) {
        Design d = design_of(c.fields);
        ASSERT_EQ(lay_out_form(d), "") << c.what;
        expect_inside_and_apart(d, c.what);
    }
}

TEST(FormLayout, AShortFormIsOneAlignedColumnOnEveryOtherRow) {
    Design d = design_of({{"Name", 10}, {"Age", 19}, {"Price each", 20}});
    ASSERT_EQ(lay_out_form(d), "");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(prompt_start(d.fields[i]), 3);
        EXPECT_EQ(d.fields[i].prompt_row + 1, 4 + 2 * i);
        EXPECT_EQ(d.fields[i].input_col, 3 + 10 + 1);  // after the longest prompt and a blank
        EXPECT_EQ(d.fields[i].input_row, d.fields[i].prompt_row);
    }
}

TEST(FormLayout, TooManyForOneColumnTakeTwo) {
    Design d = design_of(many(30, "Column", 4));
    ASSERT_EQ(lay_out_form(d), "");
    std::set<int> starts;
    for (int i = 1; i <= 30; ++i) starts.insert(prompt_start(d.fields[i]));
    EXPECT_EQ(starts.size(), 2u);
    // Column after column, in field order.
    EXPECT_EQ(prompt_start(d.fields[15]), prompt_start(d.fields[1]));
    EXPECT_GT(prompt_start(d.fields[16]), prompt_start(d.fields[15]));
    EXPECT_EQ(d.fields[16].prompt_row, d.fields[1].prompt_row);
}

TEST(FormLayout, AnAreaTooWideBesideItsPromptGoesBelowIt) {
    Design d = design_of({{"Id", 19}, {std::string(30, 'n'), 17}});
    ASSERT_EQ(lay_out_form(d), "");
    const Field& notes = d.fields[2];
    EXPECT_EQ(notes.input_row, notes.prompt_row + 1);
    EXPECT_EQ(d.fields[1].input_row, d.fields[1].prompt_row);
}

TEST(FormLayout, FieldsThatNoScreenHoldsAreRefused) {
    Design d = design_of(many(20, "Text", 13));  // twenty String40: one to a row at most
    const std::string why = lay_out_form(d);
    EXPECT_NE(why.find("the 20 fields do not fit on the screen"), std::string::npos) << why;
    EXPECT_NE(why.find("of the 19 there are"), std::string::npos) << why;
}

}  // namespace
}  // namespace t6
