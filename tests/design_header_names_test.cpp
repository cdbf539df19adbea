// Field names made from column headings: what the variable definition
// would take, as near the heading as it can be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/header_names.h"
#include "design/model.h"

namespace t6 {
namespace {

// Each heading in turn becomes a field of one design.
std::vector<std::string> names_for(const std::vector<std::string>& headings) {
    Design d = start_design();
    std::vector<std::string> names;
    for (const std::string& h : headings) {
        names.push_back(field_name_from_heading(d, h, d.next_field));
        d.fields[d.next_field++].declaration = names.back() + " : String10;";
    }
    return names;
}

TEST(HeaderNames, HeadingsBecomeNamesTheDialogueTakes) {
    const struct {
        std::vector<std::string> headings, names;
    } cases[] = {
        {{"First name", " Qty  ", "Item #", "e-mail", "Größe"}, {"First_name", "Qty", "Item__", "e_mail", "Gr__e"}},
        {{"2nd line", "1", "_x"}, {"F2nd_line", "F1_", "_x"}},  // F1 is a word of the programs
        {{"begin", "End", "string", "Key", "b", "length", "F10"}, {"begin_", "End_", "string_", "Key_", "b_", "length_", "F10_"}},
        {{"name", "Name", "NAME", "name_2"}, {"name", "Name_2", "NAME_3", "name_2_2"}},
        {{"qty", "qty1", "qty2", "qty3"}, {"qty", "qty1_2", "qty2_2", "qty3"}},  // the report's criteria of qty
        {{"", "  ", "%"}, {"column1", "column2", "_"}},
        {{"A heading much longer than twenty", "A heading much longer than that"},
         {"A_heading_much_longe", "A_heading_much_lon_2"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> names = names_for(c.headings);
        EXPECT_EQ(names, c.names);
        Design d = start_design();
        for (const std::string& n : names) {
            EXPECT_TRUE(check_identifier(d, n)) << n;
            EXPECT_LE(n.size(), 20u) << n;
            d.fields[d.next_field++].declaration = n + " : String10;";
        }
    }
}

}  // namespace
}  // namespace t6
