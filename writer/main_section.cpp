// The end of the generated program: start values and colours, the menu loop
// with its orderly end, and the program body. Only the title depends on the
// design.
#include "design/text_util.h"
#include "writer/writer.h"

namespace t6 {
namespace {

void startup(TextOut& out, const Design& d) {
    block(out, R"(
Procedure Startup;
Begin
   zero; { All Variables }
   clockon := true;
   DirectVideo := True;
   Init_Windows;
   Init;
   choice := 1;
   title := '$title$';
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

)",
          {{"title", quote_doubled(d.title)}});
}

void main_and_body(TextOut& out) {
    out.line(separator_line);
    block(out, R"(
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
)");
}

}  // namespace

// The caller closes the file after these lines.
void write_main(TextOut& out, const Design& d, const KeyFacts&) {
    startup(out, d);
    main_and_body(out);
}

}  // namespace t6
