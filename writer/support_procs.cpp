// Init, empty, sort, the menu bar procedure Query and open_file.
#include "writer/writer.h"

namespace t6 {
namespace {

// Init sets every numeric field of rec to 0.
void zero_lines(TextOut& out, const Design& d) {
    for (int i = 1; i <= d.field_count(); ++i) {
        const Declaration& decl = d.fields[i].declaration;
        if (decl.numeric())
            block(out, "       $name$ := 0;", {{"name", decl.name_blank()}});
    }
}

// empty is false as soon as a String field holds more than one blank; an
// add left with Esc writes its Strings empty, a delete one blank. A design
// without String fields is told blank by its numbers instead, all 0
// after a delete; otherwise every record would count as blank.
void blank_tests(TextOut& out, const Design& d) {
    bool any_string = false;
    for (int i = 1; i <= d.field_count(); ++i) {
        const Declaration& decl = d.fields[i].declaration;
        if (decl.kind() == FieldKind::String) {
            any_string = true;
            block(out, "      if ($name$ <> ' ') and ($name$ <> '') then deleted := false;",
                  {{"name", decl.name_blank()}});
        }
    }
    if (any_string) return;
    for (int i = 1; i <= d.field_count(); ++i) {
        const Declaration& decl = d.fields[i].declaration;
        if (decl.numeric())
            block(out, "      if $name$ <> 0 then deleted := false;", {{"name", decl.name_blank()}});
    }
}

void write_init(TextOut& out, const Design& d) {
    block(out, R"(
Procedure Init;
var
   i : Integer;

begin
      menu[1]  := ' EDIT RECORD';
      menu[2]  := ' ADD RECORD';
      menu[3]  := ' REPORT';
 with rec do
    begin  )");
    zero_lines(out, d);
    block(out, R"(
    end;
end;

)");
}

void write_empty(TextOut& out, const Design& d) {
    block(out, R"(
function empty:boolean;
var
   deleted : boolean;
begin
   deleted := true;
   with rec do
   begin)");
    blank_tests(out, d);
    block(out, R"(
   end;
   empty := deleted;
end;)");
}

void write_sort(TextOut& out, const Design& d) {
    block(out, R"(
procedure sort;
begin
   make_window(1,1,79,8,f,b);
   if not exist('$name$S.EXE') then
   begin
      Writeln(#7'Sort program $name$S.EXE not found...');
      delay(1000)
   end else
   begin
      write(' Sort in progress...');
      close(d);
      exec('$name$s.exe');
      reset(d)
   end;
   remove_window
end;)",
          {{"name", d.name}});
}

// The same for every design. Up and Down step the answer first; the one
// wrap-around line then brings 0 to 3 and 4 to 1. F8 and F9 leave at once,
// so they take the bar off first: the menu is shown again with the bar on
// the entry they chose.
constexpr std::string_view query_and_open_file = R"(
procedure Query(Menu:choices;var answer:Integer);
{ Get cursor keystrokes and return with answer }
var

   input, ch : char;
   i , num, row, col : Integer;
begin
   num := 3;
   row := 1;
   col := 1;
   i := 0;
   bar_color := red;
   GoToXY(col,row+answer);
   textbackground(bar_color);
      write(arrow+Menu[answer],spaces(19-length(Menu[answer])));
   repeat
      clock;
      ch := ReadKey;
      if (ch = esc) and not keypressed then
      begin
         done := true;
         exit;
      end
      else done := false;
      if ch = #0 then
      begin
      input := ReadKey;
      if input in [F8,F9] then
      begin
         GoToXY(col,row+answer);
         if Color_Monitor then textbackground(b) else textbackground(black);
         write(' '+Menu[answer],spaces(19-length(Menu[answer])));
      end;
      case input of
         F1 : Help(1);
         F2 : setprn(compress,can);
         F3 : Get_Colors;
         F4 : clockon := not(clockon);
         F5 : begin
                 make_window(20,10,60,13,f,b);
                 write('Sort? (Y/N) ');
                 if yes then sort;
                 remove_window;
              end;
         F6 : begin
                 shrink(' ',' ');
                 display_size;
              end;
         F7 : backup;
         F8 : begin answer := 1; exit; end;
         F9 : begin answer := 2; exit; end;
      end;
      if not(clockon) then    fwrite(50,2,7*16+black,spaces(25));
      GoToXY(col,row+answer);
      if Color_Monitor then textbackground(b) else textbackground(black);
      write(' '+Menu[answer],spaces(19-length(Menu[answer])));
      case ord(input) of
         72 : answer := answer - 1;
         80 : answer := answer + 1;
      end;
      answer := 1 + (answer + num - 1) mod num;
      GoToXY(col,row+answer);
      textbackground(bar_color);
      write(arrow+Menu[answer],spaces(19-length(Menu[answer])));
      end;
   until ch = #13;
   if Color_Monitor then textbackground(f);
end;

procedure open_file;
begin
   assign(d,filename);
   if not exist(filename) then
   rewrite(d) else
   reset(d)
end;

)";

}  // namespace

void write_support_procs(TextOut& out, const Design& d, const KeyFacts&) {
    write_init(out, d);
    write_empty(out, d);
    block(out, R"(
{$I IBMLIB1.INC}

)");
    write_sort(out, d);
    block(out, R"(
{$I IBMLIB2.INC}

)");
    block(out, query_and_open_file);
}

}  // namespace t6
