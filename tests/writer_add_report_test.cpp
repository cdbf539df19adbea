// Procedures add and report (whole texts are in the golden files): the lines
// that change with the number and the kinds of the fields; and the browser,
// add and report together must compile as Pascal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using namespace test;

// n fields of one type, "f1x : Integer;" and so on, one row each. (The x
// keeps the criteria names of f1, f1x1 and f1x2, apart from field f11x.)
Design design_of_count(int n, const std::string& type = "Integer", int length = 150) {
    std::vector<SizedField> fields;
    // Every prompt is set to end at column 20 and every entry to start at column 22, both on row
    // i, so the expected columns and rows can be worked out from the field number alone. Numbers
    // start at 1, like the labels in the generated code.
    for (int i = 1; i <= n; ++i)
        fields.push_back({"f" + std::to_string(i) + "x : " + type + ";", "F" + std::to_string(i), length,
                          20, i, 22, i});
    return sized_design(fields);
}

Lines section_lines(const Design& d) {
    // The two flags say that the key is a String and not an Integer; with both false harness_head
    // takes it as real. The key facts stay fixed here, so tests that use this helper vary only the
    // design.
    return written_section(write_add_report, d, KeyFacts{1, true, false}, "ADD.pas");
}

// The lines of `report` from its separator line on.
Lines report_lines(const Design& d) {
    // The section holds add as well as report. Cutting off what comes before report keeps short
    // markers such as "var" from matching a line ahead of it.
    Lines all = section_lines(d);
    auto header = std::find(all.begin(), all.end(), "procedure report;");
    EXPECT_NE(header, all.end());
    // EXPECT_NE records the failure but carries on, and the ASSERT forms cannot be used in a
    // function that returns a value, so a missing header needs its own exit. The caller then gets
    // an empty report, and its searches for markers fail as well.
    if (header == all.end()) return {};
    // The separator is the single line above the header, hence the step back by one.
    return Lines(header - 1, all.end());
}

// Lines strictly between the first `after` and the next `before`.
Lines between(const Lines& lines, const std::string& after, const std::string& before) {
    // Markers are compared with whole lines, leading blanks included: "      begin" does not match
    // "   begin". Only the first match counts.
    auto from = std::find(lines.begin(), lines.end(), after);
    EXPECT_NE(from, lines.end()) << after;
    if (from == lines.end()) return {};
    // The search starts after the first marker, so the marker line itself can never end the range.
    // An empty `before` stops at the next blank line, which is how several tests read one
    // paragraph of the output.
    auto to = std::find(from + 1, lines.end(), before);
    EXPECT_NE(to, lines.end()) << before;
    // When `before` is not found, `to` is the end and the rest of the lines is returned, next to
    // the failure already recorded. Markers on adjacent lines give an empty result.
    return Lines(from + 1, to);
}

// The last line written before the prompts of the criteria form, used as the marker in front of
// them. The string holds 76 copies of one byte, so it covers columns 2 to 77.
const std::string rule = "   fwrite(2,2,white,'" + std::string(76, '\xC4') + "');";

// Labels 1 to 20 on the first line, then 21 per line.
TEST(AddReport, LabelListByFieldCount) {
    struct Case {
        int fields;
        Lines labels;
    };
    const std::string first20 =
        " 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,16,17,18,19,20,";
    // The counts sit on both sides of each line break: 20 still ends on the first line, 21 opens
    // the second, and 42 opens the third because the second holds 21 to 41. Numbers are padded to
    // two places, and EOD follows the last number on its line without counting as a label of its
    // own.
    const Case cases[] = {
        {1, {" 1,EOD;"}},
        {3, {" 1, 2, 3,EOD;"}},
        {20, {first20 + "EOD;"}},
        {21, {first20, "21,EOD;"}},
        {25, {first20, "21,22,23,24,25,EOD;"}},
        {35, {first20, "21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,EOD;"}},
        {42, {first20, "21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,", "42,EOD;"}},
        {50, {first20, "21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,",
              "42,43,44,45,46,47,48,49,50,EOD;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Lines report = report_lines(design_of_count(c.fields));
        Lines labels = between(report, "label", "var");
        Lines want = c.labels;
        // A blank line stands between the label list and "var", and it falls inside the range that
        // is compared.
        want.push_back("");
        EXPECT_EQ(labels, want);
    }
}

// Up goes back one field from field 2 on; Esc leaves from the middle
// fields; the last field has the Up jump only.
TEST(AddReport, EntryStepsByFieldCount) {
    // The prompt of the last field is the line just before the steps. "F3" has two characters and
    // ends at column 20, so it starts at 18.
    Lines three = between(report_lines(design_of_count(3)), "   fwrite(18,3,b*16+f,'F3');", "   EOD:");
    // Field 1 has nothing to go back to and so has three lines, while the others have four. The
    // numbers in labels and jumps are padded to two places, which gives the double blank in "goto
    // 1".
    EXPECT_EQ(three, (Lines{
                         " 1:",
                         "f1x1 := '';",
                         "   EditLine(f1x1,10,22,1,LegalChars,Term,Tc);",
                         " 2:",
                         "f2x1 := '';",
                         "   EditLine(f2x1,10,22,2,LegalChars,Term,Tc);",
                         "   If Tc = UpKey then goto  1; If Tc = Esc then goto EOD;",
                         " 3:",
                         "f3x1 := '';",
                         "   EditLine(f3x1,10,22,3,LegalChars,Term,Tc);",
                         "   If Tc = UpKey then goto  2;",
                     }));

    // In the steps, field i (from 2 on) starts at line 4i-5 with its label
    // and ends at line 4i-2 with its jump line.
    struct Case {
        int fields;
        std::vector<std::pair<int, std::string>> jumps;  // field, its last line
    };
    // Fields 9 and 10 show the padding where numbers grow from one digit to two: field 10 is
    // itself two digits wide but still jumps to a padded 9. The last field of each design shows
    // the line without the Esc jump.
    const Case cases[] = {
        {25,
         {{9, "   If Tc = UpKey then goto  8; If Tc = Esc then goto EOD;"},
          {10, "   If Tc = UpKey then goto  9; If Tc = Esc then goto EOD;"},
          {21, "   If Tc = UpKey then goto 20; If Tc = Esc then goto EOD;"},
          {25, "   If Tc = UpKey then goto 24;"}}},
        {35,
         {{2, "   If Tc = UpKey then goto  1; If Tc = Esc then goto EOD;"},
          {21, "   If Tc = UpKey then goto 20; If Tc = Esc then goto EOD;"},
          {34, "   If Tc = UpKey then goto 33; If Tc = Esc then goto EOD;"},
          {35, "   If Tc = UpKey then goto 34;"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string n = std::to_string(c.fields);
        // The marker is again the last prompt, whose length is the letter F plus the digits of n.
        // For 25 fields that is three characters, so it starts at column 20 - 2 - 1 = 17.
        Lines steps = between(report_lines(design_of_count(c.fields)),
                              "   fwrite(" + std::to_string(20 - static_cast<int>(n.size()) - 1) + "," + n +
                                  ",b*16+f,'F" + n + "');", "   EOD:");
        // Three lines for each field and a jump line for all but the first: 25 fields give 75 + 24
        // = 99 lines. This has to be an ASSERT, since the slices below index into the steps and
        // would run past the end of a shorter list.
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(3 * c.fields + c.fields - 1));
        for (const auto& [i, jump] : c.jumps) {
            const std::string f = "f" + std::to_string(i) + "x";
            // The end of the slice is exclusive, hence 4i-1. Field 25 takes indexes 95 to 98, and
            // 98 is the last of the 99 lines.
            EXPECT_EQ(Lines(steps.begin() + (4 * i - 5), steps.begin() + (4 * i - 1)),
                      (Lines{(i < 10 ? " " : "") + std::to_string(i) + ":", f + "1 := '';",
                             "   EditLine(" + f + "1,10,22," + std::to_string(i) +
                                 ",LegalChars,Term,Tc);",
                             jump}));
        }
    }
}

// From three fields on every criterion is emptied before the form is shown,
// in field order, so that Esc on one leaves the later ones empty too.
TEST(AddReport, CriteriaStartEmptyFromThreeFields) {
    struct Case {
        int fields;
        Lines start;
    };
    // With one or two fields the two marker lines must be adjacent, so the expected list is empty.
    // These assignments are indented by three blanks, unlike those in the entry steps, which start
    // at the margin.
    const Case cases[] = {
        {1, {}},
        {2, {}},
        {3, {"   f1x1 := '';", "   f2x1 := '';", "   f3x1 := '';"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(between(report_lines(design_of_count(c.fields)), "   printer := false;", "   textbackground(black);"),
                  c.start);
    }
    // For a long form the count and two samples stand for the full list. Indexes start at 0, so
    // field 2 is at 1 and field 35 at 34.
    Lines start35 = between(report_lines(design_of_count(35)), "   printer := false;", "   textbackground(black);");
    ASSERT_EQ(start35.size(), 35u);
    EXPECT_EQ(start35[1], "   f2x1 := '';");
    EXPECT_EQ(start35[34], "   f35x1 := '';");
}

// Declaration, entry limit, conversion and match term of each field kind;
// a char field is treated as a one-character String field.
TEST(AddReport, EachFieldKindInReport) {
    struct Case {
        SizedField field;
        // Digits before and after the decimal point, as given to sized_design. They shape the str
        // conversion: 7 and 2 give ":7:2" for a real field, but only ":7" for an Integer one,
        // which has no decimals.
        int before, after;
        std::string declaration, editline;
        Lines conversion;
        std::string match;
    };
    // String and char criteria keep the field's own length as entry limit and are matched against
    // the field directly, so they need no conversion. Numeric criteria are typed as text with a
    // limit of 10, whatever length the field carries (150 or 200 here), and are matched against
    // the second variable, which str fills.
    const Case cases[] = {
        {{"city : String20;", "City:", 20, 20, 4, 22, 4}, 5, 1, "   city1,city2: String20;",
         "   EditLine(city1,20,22,4,LegalChars,Term,Tc);", {}, "(match(city1,city ))"},
        {{"x : String1;", "X", 1, 20, 4, 22, 4}, 5, 1, "   x1,x2: String1;",
         "   EditLine(x1,1,22,4,LegalChars,Term,Tc);", {}, "(match(x1,x ))"},
        {{"note : String80;", "Note", 80, 20, 4, 1, 5}, 5, 1, "   note1,note2: String80;",
         "   EditLine(note1,80,1,5,LegalChars,Term,Tc);", {}, "(match(note1,note ))"},
        {{"age : Integer;", "Age:", 150, 20, 4, 22, 4}, 5, 1, "   age1,age2: String;",
         "   EditLine(age1,10,22,4,LegalChars,Term,Tc);", {"      str(rec.age:5,age2);"},
         "(match(age1,age2))"},
        {{"price : real;", "Price:", 200, 20, 4, 22, 4}, 5, 1, "   price1,price2: String;",
         "   EditLine(price1,10,22,4,LegalChars,Term,Tc);", {"      str(rec.price:5:1,price2);"},
         "(match(price1,price2))"},
        {{"total : real;", "Total:", 200, 20, 4, 22, 4}, 7, 2, "   total1,total2: String;",
         "   EditLine(total1,10,22,4,LegalChars,Term,Tc);", {"      str(rec.total:7:2,total2);"},
         "(match(total1,total2))"},
        {{"count : Integer;", "Count:", 150, 20, 4, 22, 4}, 7, 2, "   count1,count2: String;",
         "   EditLine(count1,10,22,4,LegalChars,Term,Tc);", {"      str(rec.count:7,count2);"},
         "(match(count1,count2))"},
        {{"c : char;", "C", 1, 20, 4, 22, 4}, 5, 1, "   c1,c2: String1;",
         "   EditLine(c1,1,22,4,LegalChars,Term,Tc);", {}, "(match(c1,c ))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.declaration);
        Lines report = report_lines(sized_design({c.field}, c.before, c.after));
        EXPECT_EQ(between(report, "   ch : char;", ""), Lines{c.declaration});
        // The field's name is the declaration up to its first blank: "city : String20;" gives the
        // marker "city1 := '';". A single field has no jump line, so EditLine is all that comes
        // before the next blank line.
        EXPECT_EQ(between(report, c.field.declaration.substr(0, c.field.declaration.find(' ')) +
                                      "1 := '';",
                          ""),
                  Lines{c.editline});
        // The conversions must follow the read, because they take their values from the record
        // just read. For String and char fields nothing stands between the two markers.
        EXPECT_EQ(between(report, "      read(d,rec);", "      if keypressed then if abort then"),
                  c.conversion);
        // The last line before "then" holds the condition. With one field the first term is also
        // the last, so it has the "if" in front and no " and" behind.
        EXPECT_EQ(between(report, "      begin", "      then print_record(printer);").back(),
                  "         if " + c.match);
    }
}

// Conversions and match terms in field order; only the last term lacks
// " and".
TEST(AddReport, MixedFieldsInFieldOrder) {
    // Kinds alternate so that output grouped by kind instead of by field order would fail. The
    // digits are left to the defaults of sized_design, which show up below as 5 and 1.
    Design d = sized_design({
        {"city : String20;", "City", 20},
        {"age : Integer;", "Age", 150},
        {"name : String30;", "Name", 30},
        {"price : real;", "Price", 200},
        {"qty : Integer;", "Qty", 150},
    });
    Lines report = report_lines(d);
    EXPECT_EQ(between(report, "   ch : char;", ""), (Lines{
                                                       "   city1,city2: String20;",
                                                       "   age1,age2: String;",
                                                       "   name1,name2: String30;",
                                                       "   price1,price2: String;",
                                                       "   qty1,qty2: String;",
                                                   }));
    // Only the three numeric fields appear; city and name are skipped without leaving a gap.
    EXPECT_EQ(between(report, "      read(d,rec);", "      if keypressed then if abort then"),
              (Lines{
                  "      str(rec.age:5,age2);",
                  "      str(rec.price:5:1,price2);",
                  "      str(rec.qty:5,qty2);",
              }));
    EXPECT_EQ(between(report, "      with rec do", "      then print_record(printer);"),
              (Lines{
                  "      begin",
                  "         if (match(city1,city )) and",
                  "         (match(age1,age2)) and",
                  "         (match(name1,name )) and",
                  "         (match(price1,price2)) and",
                  "         (match(qty1,qty2))",
              }));
}

// The prompt starts at its end column minus its length as typed; quotes
// are doubled only inside the literal.
TEST(AddReport, CriteriaScreenPrompts) {
    struct Case {
        SizedField field;
        std::string line;
    };
    // "Cust's:" has seven characters as typed, so it starts at 20 - 7 = 13 although its literal
    // holds eight. A prompt of two quotes ending at column 3 starts at 1 and becomes six quotes in
    // the output: four inside and two around them. An empty prompt starts at its end column, 12.
    const Case cases[] = {
        {{"name : String20;", "Name:", 20, 20, 5, 22, 5}, "   fwrite(15,5,b*16+f,'Name:');"},
        {{"cust : String20;", "Cust's:", 20, 20, 5, 22, 5}, "   fwrite(13,5,b*16+f,'Cust''s:');"},
        {{"q : String20;", "''", 20, 3, 0, 22, 0}, "   fwrite(1,0,b*16+f,'''''');"},
        {{"e : Integer;", "", 150, 12, 23, 12, 23}, "   fwrite(12,23,b*16+f,'');"},
        {{"long : Integer;", std::string(40, 'P'), 150, 80, 24, 1, 24},
         "   fwrite(40,24,b*16+f,'" + std::string(40, 'P') + "');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.prompt);
        Lines report = report_lines(sized_design({c.field}));
        // With one field exactly one prompt line stands between the rule and the label of the
        // first entry step.
        EXPECT_EQ(between(report, rule, " 1:"), Lines{c.line});
    }
}

// Nothing beyond the fifty slots is read when the field count is out of
// range, as a hand-made design file can set it.
TEST(AddReport, FieldCountBeyondTheModel) {
    Design full = design_of_count(max_fields);
    Design stray = full;
    // next_field is one past the last field in use, so 400 claims 399 fields. The output must
    // equal that of a full design, line for line and for add as well as report.
    stray.next_field = 400;
    EXPECT_EQ(section_lines(stray), section_lines(full));

    Design none = sized_design({});
    Lines report = report_lines(none);
    // Without fields the label list is EOD alone, and the condition has no "if" line at all.
    EXPECT_EQ(between(report, "label", "var"), (Lines{"EOD;", ""}));
    EXPECT_EQ(between(report, "      with rec do", "      then print_record(printer);"),
              Lines{"      begin"});
}

// ---- compiling edit, add and report as Pascal ----------------------------

using test::have_fpc;

// Declarations of everything the three procedures use from the rest of the
// generated program and from its units, with empty bodies.
std::string harness_head(const Design& d, const KeyFacts& k) {
    std::string fields;
    // Slot 0 is not used: fields run from 1 to next_field - 1. Each declaration already ends in a
    // semicolon, so it can go into the record as it stands.
    for (int i = 1; i < d.next_field; ++i) fields += "      " + d.fields[i].declaration.text() + "\n";
    // The type of the parameter of find has to fit the key that the generated code passes. String
    // keys of any length use String80.
    const std::string key_type = k.key_is_string ? "String80" : k.key_is_integer ? "Integer" : "real";
    // The text is in three pieces, joined around the record's fields and the key type. {$V-} lets
    // a shorter string type such as String20 be passed to EditLine's var parameter of type String.
    // Names such as textbackground, keypressed and white come from Crt. The functions return fixed
    // values, since the program is compiled but not run.
    return R"(Program HARNESS;
Uses Crt;
{$V-}
type
   CharSet = Set of Char;
   String80  = String[80];
   String30  = String[30];
   String20  = String[20];
   String15  = String[15];
   String10  = String[10];
   String5   = String[5];
   String1   = String[1];
const
   F1 = ';'; F2 = '<'; F3 = '=';
   esc = #27;
   UpKey = #200; DownKey = #208; Tab = #9;
   LegalChars : CharSet = [#32..#122];
   Term       : CharSet = [#13,#27,UpKey,DownKey,Tab];
   TC : Char = #13;
type
   recs = record
)" + fields + R"(   end;
var
   rec : recs;
   d : file of recs;
   f, b, wf2, wb2 : Integer;
procedure make_window(x1,y1,x2,y2,fg,bg:Integer); begin end;
procedure remove_window; begin end;
procedure EditLine(var s:String; len,x,y:Integer; legal,term:CharSet; var tc:char); begin end;
procedure getintval(var v:Integer; x,y:Integer; var up,q:boolean); begin end;
procedure getrealval(var v:real; x,y:Integer; var up,q:boolean); begin end;
function spaces(n:Integer):String; begin spaces := '' end;
procedure beep; begin end;
procedure fwrite(col,row,attr:Integer; s:String); begin end;
function yes:boolean; begin yes := true end;
function yyes:boolean; begin yyes := true end;
procedure help(n:Integer); begin end;
function match(c,v:String):boolean; begin match := true end;
function abort:boolean; begin abort := true end;
procedure cls; begin end;
Procedure Init; begin end;
procedure display_edit_screen; begin end;
procedure clear_fields(ch:char); begin end;
procedure find(RecID:)" + key_type + R"(;var found:boolean); begin found := false end;
procedure display_data; begin end;
procedure change_record(key:String80; c:char; var modified:boolean); begin end;
procedure print_record(printer:boolean); begin end;

)";
}

TEST(AddReport, SectionsCompileAsPascal) {
    if (!have_fpc()) GTEST_SKIP() << "fpc not installed";
    struct Case {
        const char* what;
        Design d;
        KeyFacts k;
    };
    // The cases cover all three key kinds. The quote in "Cust's name:" must come out doubled or
    // the literal would end early, and 35 fields make the label list run over more than one line.
    const Case cases[] = {
        {"String key, mixed fields",
         sized_design({{"name : String20;", "Cust's name:", 20},
                       {"age : Integer;", "Age", 150},
                       {"price : real;", "Price", 200},
                       {"c : char;", "C", 1}}),
         {1, true, false}},
        {"Integer key, one field", sized_design({{"number : Integer;", "No.", 150}}), {1, false, true}},
        {"real key, 35 fields", design_of_count(35, "real", 200), {2, false, false}},
        {"String key, 25 String fields", design_of_count(25, "String15", 15), {3, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One folder for each case, entered here before any file is written, so the relative names
        // below land in it. It goes away at the end of the loop body, after the log has been read.
        test::ScratchDir dir;
        {
            // The section file must be complete on disk before the compiler includes it, so it is
            // closed before the block ends.
            TextOut out;
            open_out(out, "SECTIONS.INC", false);
            write_browser(out, c.d, c.k);
            write_add_report(out, c.d, c.k);
            out.close();
        }
        {
            std::ofstream prog("harness.pas", std::ios::binary);
            prog << harness_head(c.d, c.k) << "{$I SECTIONS.INC}\n\nbegin\nend.\n";
        }
        // -Mtp selects Turbo Pascal mode and -vew reports errors and warnings. Both output streams
        // go to the log, and only the exit status decides, so a warning alone does not fail the
        // case.
        int rc = std::system("fpc -Mtp -vew harness.pas > fpc.log 2>&1");
        // EXPECT lets the remaining cases run after a failure. The log is printed with the
        // generated source, because the folder with both is removed afterwards.
        EXPECT_EQ(rc, 0) << test::slurp("fpc.log") << test::slurp("SECTIONS.INC");
    }
}

}  // namespace
}  // namespace t6
