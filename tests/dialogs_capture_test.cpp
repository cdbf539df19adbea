// The capture before the programs are written: the title, the places of a
// new design's prompts and input areas, the formulas and their places.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "design/run_end.h"
#include "dialogs/dialogs.h"
#include "tests/console_keys.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

// A scripted terminal that also keeps every new text of message row 2, so
// the instructions shown along the way can be checked afterwards.
struct RecordingTerminal final : Terminal {
    ScriptedTerminal keys;
    std::vector<std::string> messages;
    int tones = 0;

    int read_byte() override { return keys.read_byte(); }
    bool byte_waiting() override { return keys.byte_waiting(); }
    void tone() override { ++tones; }
    void present(const ScreenView& view) override {
        std::string row;
        for (int c = 0; c < screen_cols; ++c) row += static_cast<char>(view.cells[screen_cols + c].ch);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (!row.empty() && (messages.empty() || messages.back() != row)) messages.push_back(row);
    }
};

Design design_with(std::initializer_list<const char*> declarations) {
    Design d = start_design();
    d.name = "abc";
    d.places_before = 5;
    d.places_after = 1;
    d.new_design = true;
    for (const char* decl : declarations) d.fields[d.next_field++].declaration = decl;
    return d;
}

// Runs the capture on `keys`; every key must be used. `tones` counts the
// tones given.
std::vector<std::string> capture(Design& d, const std::string& keys, int* tones = nullptr) {
    RecordingTerminal term;
    test::queue_keys(term.keys, keys);
    attach_terminal(term);
    capture_layout(d);
    EXPECT_TRUE(term.keys.keys.empty()) << term.keys.keys.size() << " keys left";
    if (tones) *tones = term.tones;
    return term.messages;
}

bool shown(const std::vector<std::string>& messages, const std::string& text) {
    for (const auto& m : messages)
        if (m == text) return true;
    return false;
}

// The typical first run: both prompts and input areas placed, no formulas.
TEST(Capture, NewDesignPlacesEveryFieldFromTheLastPosition) {
    Design d = design_with({"name : String20;", "age : Integer;"});
    std::string keys = "Address list<Enter>";
    keys += "<Left*35><Up*6><Enter>Name:<Enter>";  // prompt at 5,6
    keys += "<Right><Enter>";                      // input at 11,6
    keys += "<Left*6><Down*2><Enter>Age:<Enter>";  // prompt at 5,8
    keys += "<Right*2><Enter>";                    // input at 11,8
    keys += "n";
    auto messages = capture(d, keys);

    EXPECT_EQ(d.title, "Address list");
    struct Want {
        const char* prompt;
        int end_col, prompt_row, input_col, input_row;
    };
    const Want want[] = {{"Name:", 10, 5, 11, 5}, {"Age:", 9, 7, 11, 7}};
    for (int i = 1; i <= 2; ++i) {
        const Field& f = d.fields[i];
        const Want& w = want[i - 1];
        EXPECT_EQ(f.prompt, w.prompt) << i;
        EXPECT_EQ(f.prompt_end_col, w.end_col) << i;
        EXPECT_EQ(f.prompt_row, w.prompt_row) << i;
        EXPECT_EQ(f.input_col, w.input_col) << i;
        EXPECT_EQ(f.input_row, w.input_row) << i;
    }
    EXPECT_EQ(d.formula_count, 0);
    EXPECT_TRUE(shown(messages, "Title for program:"));
    EXPECT_TRUE(shown(messages, "Move cursor to location for name prompt and press ENTER"));
    EXPECT_TRUE(shown(messages, "Now move cursor to location for name input and press ENTER"));
    EXPECT_TRUE(shown(messages, "Move cursor to location for age prompt and press ENTER"));
    EXPECT_TRUE(shown(messages, "Now move cursor to location for age input and press ENTER"));
    EXPECT_EQ(messages.back(), "Do you want to add formulas? (Y/N)");
}

// A prompt of 12 characters at column 5, row 6 ends at 17; the input
// placement starts right after it.
TEST(Capture, InputPlacementStartsJustAfterThePrompt) {
    Design d = design_with({"street : String40;"});
    std::string keys = "<Enter><Left*35><Up*6><Enter>Street name:<Enter><Enter>";
    capture(d, keys);
    const Field& f = d.fields[1];
    EXPECT_EQ(f.prompt_end_col, 17);
    EXPECT_EQ(f.prompt_row, 5);
    EXPECT_EQ(f.input_col, 17);
    EXPECT_EQ(f.input_row, 5);
}

// The old prompt text is not offered again for a new design.
TEST(Capture, NewDesignStartsEveryPromptEmpty) {
    Design d = design_with({"name : String20;"});
    d.fields[1].prompt = "old text";
    capture(d, "<Enter><Enter>New:<Enter><Enter>");
    EXPECT_EQ(d.fields[1].prompt, "New:");
}

TEST(Capture, ExistingDesignKeepsItsLayoutAndAppendsFormulas) {
    Design d = design_with({"price : real;", "qty : Integer;"});
    d.new_design = false;
    d.title = "Stock";
    d.fields[1].prompt = "Price:";
    d.fields[1].prompt_end_col = 9;
    d.fields[1].input_col = 12;
    d.formula_count = 1;
    d.formulas[1] = {"price*2:5:1", 30, 9};
    Design before = d;
    // The title editor starts on the held title; End then appends.
    std::string keys = "<End> list<Enter>y<Right*3><Down*2><Enter>price*qty<Enter>n";
    auto messages = capture(d, keys);
    EXPECT_EQ(d.title, "Stock list");
    EXPECT_EQ(d.fields[1].prompt, "Price:");
    EXPECT_EQ(d.fields[1].prompt_end_col, 9);
    EXPECT_EQ(d.fields[1].input_col, 12);
    EXPECT_EQ(d.formula_count, 2);
    EXPECT_EQ(d.formulas[1].text, "price*2:5:1");
    EXPECT_EQ(d.formulas[2].text, "price*qty:5:1");
    // Placement starts at column 40, row 12 when no field was placed.
    EXPECT_EQ(d.formulas[2].col, 43);
    EXPECT_EQ(d.formulas[2].row, 13);
    EXPECT_FALSE(shown(messages, "Move cursor to location for price prompt and press ENTER"));
    EXPECT_TRUE(shown(messages, "Move cursor to location for formula and press ENTER"));
    EXPECT_TRUE(shown(messages, "Formula ="));
    EXPECT_EQ(messages.back(), "Another formula? (Y/N)");
}

TEST(Capture, OnlyStringFieldsNeverAskForFormulas) {
    Design d = design_with({"name : String20;", "initial : char;"});
    d.new_design = false;
    d.formula_count = 2;
    auto messages = capture(d, "<Enter>");
    EXPECT_EQ(d.formula_count, 2);
    for (const auto& m : messages) EXPECT_EQ(m.find("formula"), std::string::npos) << m;
}

// A formula without a colon gets the places, each cut to two characters;
// one with a colon stays as typed.
TEST(Capture, FormulaGetsThePlacesWhenItHasNoWidth) {
    struct Case {
        const char* typed;
        int before, after;
        std::string held;
    };
    const std::string long_formula(77, 'q');
    const Case cases[] = {
        {"price*qty", 5, 1, "price*qty:5:1"},
        {"a+b", 7, 2, "a+b:7:2"},
        {"total:8:2", 7, 2, "total:8:2"},
        {"price,' each'", 5, 1, "price,' each':5:1"},
        {"x", 123, 45, "x:12:45"},
        {"x", 0, 0, "x:0:0"},
        {"x", -7, 10, "x:-7:10"},
    };
    for (const Case& c : cases) {
        Design d = design_with({"price : real;"});
        d.new_design = false;
        d.places_before = static_cast<int16_t>(c.before);
        d.places_after = static_cast<int16_t>(c.after);
        capture(d, std::string("<Enter>y<Enter>") + c.typed + "<Enter>n");
        EXPECT_EQ(d.formulas[1].text, c.held) << c.typed;
    }
}

// A formula that cannot take its places within 80 characters is refused
// with the tone and kept for editing, never cut to what does not compile;
// one with its own width is kept whole. An empty formula adds nothing.
TEST(Capture, FormulaTooLongForItsPlacesIsKeptForEditing) {
    struct Case {
        std::string keys;
        int count, tones;
        std::string held;
    };
    const std::string q77(77, 'q'), q76(76, 'q');
    const Case cases[] = {
        {q77 + "<Enter><End><Bksp><Enter>", 1, 1, q76 + ":5:1"},
        {q76 + "<Enter>", 1, 0, q76 + ":5:1"},
        {q77 + "<Enter><End><Bksp><Bksp><Bksp><Bksp>:5:1<Enter>", 1, 1, std::string(73, 'q') + ":5:1"},
        {std::string(74, 'q') + ":7:2<Enter>", 1, 0, std::string(74, 'q') + ":7:2"},
        {"<Enter>", 0, 0, ""},
        {"   <Enter>", 0, 0, ""},
        {q77 + "<Enter><Home><CtrlY><Enter>", 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Design d = design_with({"price : real;"});
        d.new_design = false;
        int tones = 0;
        capture(d, "<Enter>y<Enter>" + c.keys + "n", &tones);
        EXPECT_EQ(d.formula_count, c.count);
        EXPECT_EQ(d.formulas[1].text, c.held);
        EXPECT_EQ(tones, c.tones);
        if (c.count == 0) {
            EXPECT_EQ(d.formulas[1].col, 0);
        }
    }
}

// A formula of the Integer fields, div, mod, digits and + - * ( ) is a
// whole number: it gets the places before the point only. Anything else in
// it (a real, a char, a point, /, a quote, a name of no Integer field)
// gives both places as before.
TEST(Capture, WholeNumberFormulaGetsThePlacesBeforeThePointOnly) {
    struct Case {
        const char* typed;
        std::string held;
    };
    const Case cases[] = {
        {"qty*2", "qty*2:5"},
        {"(qty + 3) div 2", "(qty + 3) div 2:5"},
        {"QTY MOD Count", "QTY MOD Count:5"},
        {"-qty", "-qty:5"},
        {"qty*price", "qty*price:5:1"},
        {"qty/2", "qty/2:5:1"},
        {"qty*2.5", "qty*2.5:5:1"},
        {"qty+initial", "qty+initial:5:1"},
        {"qty+name", "qty+name:5:1"},
        {"qty2*2", "qty2*2:5:1"},
        {"divqty", "divqty:5:1"},
        {"2*3", "2*3:5"},
        {"7", "7:5"},
        {"(2 + 3) div 2", "(2 + 3) div 2:5"},
        {"2/3", "2/3:5:1"},
        {"2.5", "2.5:5:1"},
        {"1e3", "1e3:5:1"},
        {"()", "():5:1"},
        {"qty,' each'", "qty,' each':5:1"},
        {"qty:3", "qty:3"},
    };
    for (const Case& c : cases) {
        Design d = design_with({"qty : Integer;", "count : Integer;", "price : real;", "initial : char;",
                                "name : String20;"});
        d.new_design = false;
        capture(d, std::string("<Enter>y<Enter>") + c.typed + "<Enter>n");
        EXPECT_EQ(d.formulas[1].text, c.held) << c.typed;
    }
}

TEST(Capture, FormulasGoOnWhileTheAnswerIsYes) {
    Design d = design_with({"qty : Integer;"});
    d.new_design = false;
    std::string keys = "<Enter>y";
    keys += "<Up><Enter>qty*2<Enter>y";
    keys += "<Left><Enter>qty*3:4:0<Enter>y";
    keys += "<Enter>qty+1<Enter>n";
    capture(d, keys);
    ASSERT_EQ(d.formula_count, 3);
    struct Want {
        const char* text;
        int col, row;
    };
    const Want want[] = {{"qty*2:5", 40, 10}, {"qty*3:4:0", 39, 10}, {"qty+1:5", 39, 10}};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(d.formulas[k].text, want[k - 1].text);
        EXPECT_EQ(d.formulas[k].col, want[k - 1].col);
        EXPECT_EQ(d.formulas[k].row, want[k - 1].row);
    }
}

// The design holds 50 formulas: nothing more is asked or stored.
TEST(Capture, NoFormulaBeyondTheLimit) {
    Design full = design_with({"qty : Integer;"});
    full.new_design = false;
    full.formula_count = max_formulas;
    auto messages = capture(full, "<Enter>");
    EXPECT_EQ(full.formula_count, max_formulas);
    for (const auto& m : messages) EXPECT_EQ(m.find("formula"), std::string::npos) << m;

    Design almost = design_with({"qty : Integer;"});
    almost.new_design = false;
    almost.formula_count = max_formulas - 1;
    messages = capture(almost, "<Enter>y<Enter>qty<Enter>");
    EXPECT_EQ(almost.formula_count, max_formulas);
    EXPECT_EQ(almost.formulas[max_formulas].text, "qty:5");
    EXPECT_FALSE(shown(messages, "Another formula? (Y/N)"));
}

TEST(Capture, TitleIsHeldToSeventyTypedCharacters) {
    Design d = design_with({"name : String20;"});
    d.new_design = false;
    capture(d, std::string(75, 't') + "<Enter>");
    EXPECT_EQ(d.title, std::string(70, 't'));
}

}  // namespace
}  // namespace t6
