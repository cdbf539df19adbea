// Start-up, main procedure and program body as written at the end of
// NAME.pas: one text for every design but the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/files.h"
#include "design/run_end.h"
#include "tests/test_support.h"
#include "writer/writer.h"

namespace t6 {
namespace {

using Lines = std::vector<std::string>;

Lines split_crlf(const std::string& bytes) {
    Lines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "last line without CR LF";
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in: " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

Design titled(const std::string& title) {
    Design d = start_design();
    d.name = "ABC";
    d.title = title;
    d.next_field = 2;
    d.fields[1].declaration = "name : String20;";
    d.fields[1].length = 20;
    return d;
}

// Runs the section, then one more line of ours: the section leaves the
// file open for its caller.
Lines written(const Design& d, const std::string& after = "{ after }") {
    test::ScratchDir dir;
    TextOut out;
    open_out(out, "ABC.pas", false);
    write_main(out, d, key_facts(d, 1));
    out.line(after);
    out.close();
    return split_crlf(test::slurp("ABC.pas"));
}

// The whole text with `title_line` in its place.
Lines section_with(const std::string& title_line) {
    std::string text = R"(Procedure Startup;
Begin
   zero; { All Variables }
   clockon := true;
   DirectVideo := True;
   Init_Windows;
   Init;
   choice := 1;
)" + title_line + R"(
   f := white;
   b := blue;
   wf1 := white;
   fc := 11;
   wf2 := white;
   wb1 := red;
   wb2 := blue;
   bar_color := red;
   lfg := black;
   pattern := 11;
   lbg := 7;
   hf := white;
   hb := green;
   pr := 1;
   x := 3;
   configure;
   open_file;
End;

{ -------------------------------------------------------- }
{ ***** Main Program ***** }
Procedure Main(Err:Integer);
begin
   If Err = 0 then StartUp;
   ExitCode := 0;
   SavedExitProc := ExitProc;   { Save ExitProc pointer }
   ExitProc := @CustomExit;     { Install custom error procedure }
   cls;
   loadprn(compress,can);
   TextBackground(Black);
   main_menu;
   Display_Choices(3);

   with rec do
   repeat
      display_size;
      seek(d,0);
      done := false;
      SetCurs(1);
      { ****** Get choice ******* }
      Query(Menu, choice);
      { ************************* }
      if not done then
      case choice of
         1 : edit;
         2 : add;
         3 : report;
      end { Case }
      else
      begin
         Make_Window(15,8,65,11,f,b);
         write(' Are you sure you want to exit? (Y/N) ');
         if not yes then done := false;
         Remove_Window
      end;
   until done;
   close(d);
   Remove_Window;
   Remove_Window;
   textcolor(white);
   textbackground(black);
   setcurs(1); { Back to DOS default cursor }
   ClrScr;
   Halt(1)
end;

Begin
   Main(0);
End.
{ after })";
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

void expect_lines(const Lines& actual, const Lines& want) {
    for (std::size_t i = 0; i < std::min(actual.size(), want.size()); ++i)
        ASSERT_EQ(actual[i], want[i]) << "line " << i + 1;
    ASSERT_EQ(actual.size(), want.size());
}

TEST(WriterMain, WholeSectionCarriesTheTitle) {
    struct Case {
        const char* title;
        const char* line;
    } cases[] = {
        {"Address book", "   title := 'Address book';"},
        {"Bob's 'best' shop", "   title := 'Bob''s ''best'' shop';"},
        {"''", "   title := '''''';"},
        {"", "   title := '';"},
        {"  blanks kept  ", "   title := '  blanks kept  ';"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        expect_lines(written(titled(c.title)), section_with(c.line));
    }
}

TEST(WriterMain, TheLongestTitleIsWrittenWhole) {
    const std::string title(80, '\'');
    Lines all = written(titled(title));
    ASSERT_GT(all.size(), 8u);
    EXPECT_EQ(all[8], "   title := '" + std::string(160, '\'') + "';");
}

TEST(WriterMain, AFailedWriteEndsTheRun) {
    test::ScratchDir dir;
    TextOut out;
    open_out(out, "ABC.pas", false);
    inject_file_fault(FileOp::write, ENOSPC, 30);
    Design d = titled("T");
    EXPECT_THROW(write_main(out, d, key_facts(d, 1)), RunEnd);
    clear_file_faults();
}


// ---- whole generated programs compiled as Pascal -------------------------

bool have_fpc() { return std::system("fpc -iV >/dev/null 2>&1") == 0; }

struct FieldSpec {
    std::string declaration;
    std::string prompt;
    int row;  // prompt and input area on this row
};

int length_of(const std::string& declaration) {
    switch (field_kind(declaration)) {
    case FieldKind::Integer: return 150;
    case FieldKind::Real: return 200;
    case FieldKind::Char: return 1;
    case FieldKind::String: break;
    }
    auto p = declaration.find("String");
    return p == std::string::npos ? 0 : std::stoi(declaration.substr(p + 6));
}

Design program_of(const std::string& title, const std::vector<FieldSpec>& fields,
                  const std::vector<std::string>& formulas = {}) {
    Design d = start_design();
    d.name = "ABC";
    d.title = title;
    d.places_before = 5;
    d.places_after = 1;
    for (const FieldSpec& s : fields) {
        Field& f = d.fields[d.next_field++];
        f.declaration = s.declaration;
        f.prompt = s.prompt;
        f.length = static_cast<int16_t>(length_of(s.declaration));
        f.prompt_end_col = static_cast<int16_t>(2 + s.prompt.size());
        f.prompt_row = static_cast<int16_t>(s.row);
        f.input_col = static_cast<int16_t>(30);
        f.input_row = static_cast<int16_t>(s.row);
    }
    for (const std::string& text : formulas) {
        Formula& f = d.formulas[++d.formula_count];
        f.text = text;
        f.col = 60;
        f.row = static_cast<int16_t>(d.formula_count + 3);
    }
    return d;
}

// Names without trailing digits, so that the report's criteria variables
// (name1, name2) cannot meet another field's name.
Design many_fields(int n, const std::string& type) {
    std::vector<FieldSpec> fields;
    for (int i = 1; i <= n; ++i) {
        const std::string name = {'f', static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
        fields.push_back({name + " : " + type + ";", "F", i % 22 + 1});
    }
    return program_of("Many", fields);
}

TEST(WriterMain, WholeProgramsCompileAsPascal) {
    if (!have_fpc()) GTEST_SKIP() << "no Pascal compiler";
    const std::string stubs = std::string(T6_SOURCE_DIR) + "/tests/pascal_stubs";
    struct Case {
        const char* what;
        Design d;
        int key;
    } cases[] = {
        {"typical first run", program_of("Address book", {{"name : String20;", "Name", 4}, {"age : Integer;", "Age", 6}}), 1},
        {"real key with formulas",
         program_of("Prices",
                    {{"item : String10;", "Item", 4}, {"price : real;", "Price", 6}, {"qty : Integer;", "Qty", 6}},
                    {"price*qty:5:1", "price+qty:8:2", "length(copy(item,1,3))"}),
         2},
        {"Integer key and a char field",
         program_of("Codes", {{"flag : char;", "Flag", 4}, {"code : Integer;", "Code", 6}}), 2},
        {"quotes in prompts and title",
         program_of("Bob's 'shop'", {{"cust : String30;", "Customer's name", 4}, {"note : String80;", "'", 5}}), 1},
        {"25 String fields", many_fields(25, "String15"), 3},
        {"35 real fields", many_fields(35, "real"), 1},
        {"50 Integer fields", many_fields(50, "Integer"), 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        {
            const KeyFacts k = key_facts(c.d, c.key);
            TextOut out;
            open_out(out, "ABC.pas", false);
            write_prologue(out, c.d, k);
            write_support_procs(out, c.d, k);
            write_screen_procs(out, c.d, k);
            write_entry_printing(out, c.d, k);
            write_browser(out, c.d, k);
            write_add_report(out, c.d, k);
            write_main(out, c.d, k);
            out.close();
        }
        const std::string command = "fpc -Mtp -vew -FU. -Fu" + stubs + " -Fi" + stubs + " ABC.pas > fpc.log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << test::slurp("fpc.log");
    }
}

}  // namespace
}  // namespace t6
