// Start-up, main procedure and program body as written at the end of
// NAME.pas: one text for every design but the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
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

}  // namespace
}  // namespace t6
