// Sort key selection on the scripted terminal.
#include <gtest/gtest.h>

#include <vector>

#include "design/run_end.h"
#include "dialogs/dialogs.h"
#include "tests/dialog_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using namespace test;

Design design_with(int count) {
    Design d = start_design();
    for (int i = 1; i <= count; ++i) d.fields[i].declaration = "Amount" + std::to_string(i) + " : real;";
    d.next_field = static_cast<int16_t>(count + 1);
    return d;
}

struct SortKey : ScriptedDialog {};

TEST_F(SortKey, AcceptsOnly1To20AndNotAboveTheFieldCount) {
    struct Case {
        int fields;
        std::vector<std::string> replies;
        int16_t want;
    } cases[] = {
        {3, {"0", "4", "3"}, 3},
        {3, {"-1", "1"}, 1},
        {25, {"21", "25", "20"}, 20},  // field 21 is listed, yet cannot be the key
        {2, {"2"}, 2},
        {50, {"50", "$14"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        restart();
        Design d = design_with(c.fields);
        for (const std::string& r : c.replies) {
            term.type(r);
            term.key(key::enter);
        }
        ASSERT_NO_THROW(sort_key_selection(d, c.fields));
        EXPECT_EQ(d.key_field, c.want);
        EXPECT_TRUE(term.keys.empty());
        EXPECT_EQ(term.tones, 0);  // refused silently
        EXPECT_EQ(console().depth, 0);
        EXPECT_EQ(console().bg, 0);
        EXPECT_EQ(screen_row(1), "");  // the window is gone
    }
}

TEST_F(SortKey, WindowListsTheFieldsAndAsksAgainOnTheNextLine) {
    Design d = design_with(3);
    d.key_field = 5;  // held from before, out of range now
    EXPECT_THROW(sort_key_selection(d, 3), RunEnd);  // stops at the first question
    EXPECT_EQ(screen_text(2, 6, 13), " Sort key # 5");  // starts from the number held

    restart();
    term.type("0");
    term.key(key::enter);
    EXPECT_THROW(sort_key_selection(d, 3), RunEnd);  // stops at the second question
    EXPECT_EQ(screen_text(1, 1, 1), std::string(1, char(213)));
    EXPECT_EQ(screen_text(79, 24, 1), std::string(1, char(190)));
    EXPECT_EQ(screen_attr(1, 1), 31);
    EXPECT_EQ(screen_text(2, 2, 20), "   1 Amount1 : real;");
    EXPECT_EQ(screen_text(2, 4, 20), "   3 Amount3 : real;");
    EXPECT_EQ(screen_attr(2, 2) >> 4, 1);
    EXPECT_EQ(screen_text(2, 5, 20), std::string(20, ' '));
    EXPECT_EQ(screen_text(2, 6, 13), " Sort key # 0");
    EXPECT_EQ(screen_text(2, 7, 13), " Sort key # 0");
    EXPECT_EQ(screen_text(2, 8, 13), std::string(13, ' '));
    EXPECT_EQ(d.key_field, 0);
}

TEST_F(SortKey, LongListScrollsAndKeepsItsLastLines) {
    Design d = design_with(25);
    term.type("x");  // stop at the second question, after a refused text
    term.key(key::enter);
    EXPECT_THROW(sort_key_selection(d, 25), RunEnd);
    EXPECT_EQ(term.tones, 1);
    // 22 rows inside the frame: the lines of fields 1 to 5 scrolled away.
    EXPECT_EQ(screen_text(2, 2, 20), "   6 Amount6 : real;");
    EXPECT_EQ(screen_text(2, 21, 21), "  25 Amount25 : real;");
    EXPECT_EQ(screen_text(2, 23, 13), " Sort key # 0");
}

}  // namespace
}  // namespace t6
