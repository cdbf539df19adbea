// What a message shows of user data: controls and bytes that are not UTF-8
// as escapes, long values cut.
#include <gtest/gtest.h>

#include "design/shown.h"

namespace t6 {
namespace {

// One input and the exact text expected for it. `what` also becomes the generated test's name, so
// it must be unique and hold just letters, digits and underscores.
struct ShownCase {
    const char* what;
    std::string text, shown;
};

// The limit is sixty characters, not bytes: fifty a's and ten of the twelve é are kept, then the
// dots follow.
const std::vector<ShownCase> cases = {
    {"plain", "Grün, ─═ α", "Grün, ─═ α"},
    {"title_sequence", "a\x1b]0;owned\x07z", "a\\x1b]0;owned\\x07z"},
    {"line_breaks_and_tab", "a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
    {"delete_and_zero", std::string("x\x7f\0y", 4), "x\\x7f\\x00y"},
    {"c1_csi", "a\xC2\x9B" "2Jb", "a\\u009b2Jb"},
    {"not_utf8", "Gr\xFCn \xE2\x82", "Gr\\xfcn \\xe2\\x82"},
    {"sixty_kept", std::string(60, 'v'), std::string(60, 'v')},
    {"sixty_one_cut", std::string(61, 'v'), std::string(60, 'v') + "..."},
    {"cut_counts_characters", std::string(50, 'a') + "éééééééééééé", std::string(50, 'a') + "éééééééééé..."},
    {"ten_megabytes", std::string(10 << 20, 'm'), std::string(60, 'm') + "..."},
    {"escapes_count_once", std::string(70, '\x1b'), [] {
         // An escaped byte counts as one character towards the limit, so sixty of the seventy are
         // kept, which is 240 characters of output before the dots.
         std::string s;
         for (int i = 0; i < 60; ++i) s += "\\x1b";
         return s + "...";
     }()},
};

class DesignShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(DesignShown, EscapedAndCut) { EXPECT_EQ(shown(GetParam().text), GetParam().shown); }

// Takes each test's name suffix from `what`, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Texts, DesignShown, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace t6
