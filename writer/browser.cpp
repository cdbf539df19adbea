// The record browser `edit` of the generated program: one record at a time
// on the edit screen, driven by one-key commands.
#include <string>

#include "design/text_util.h"
#include "writer/writer.h"

namespace t6 {
namespace {

enum class KeyInput { Text, Integer, Real };

// The same choice as the parameter type of `find`: a kind that is neither
// String nor real is read as an Integer.
KeyInput key_input(const Field& key, const KeyFacts& k) {
    if (k.key_is_string) return KeyInput::Text;
    if (!k.key_is_integer && key.declaration.kind() == FieldKind::Real) return KeyInput::Real;
    return KeyInput::Integer;
}

std::string id_type(KeyInput input) {
    switch (input) {
    case KeyInput::Text: return "String80";
    case KeyInput::Real: return "real";
    case KeyInput::Integer: break;
    }
    return "Integer";
}

// Find opens on the last search of the run, and on nothing the first time.
std::string id_start(KeyInput input) { return input == KeyInput::Text ? "ID := '';" : "ID := 0;"; }

// The call that reads the key to find.
std::string id_input(const Field& key, KeyInput input) {
    switch (input) {
    case KeyInput::Text:
        return filled("EditLine(ID,$length$,wherex,wherey,LegalChars,Term,Tc)", {{"length", key.length}});
    case KeyInput::Real: return "getrealval(ID,wherex,wherey,up,q)";
    case KeyInput::Integer: break;
    }
    return "getintval(ID,wherex,wherey,up,q)";
}

// Numbers are zeroed by `init`; only String fields need a blank.
void blanking_lines(TextOut& out, const Design& d) {
    for (int i = 1; i <= fields_in(d); ++i) {
        const Declaration& decl = d.fields[i].declaration;
        if (decl.kind() == FieldKind::String)
            block(out, "              rec.$name$ := ' ';", {{"name", decl.name_blank()}});
    }
}

}  // namespace

// A failed find leaves `rec` and the file position at some other record (its
// search reads through the file), so the browser reads the record on screen
// back: else C would write that other record over it, P would print it and
// + on the last record would read past the end of the file.
void write_browser(TextOut& out, const Design& d, const KeyFacts& k) {
    const Field& key = d.fields[k.key];
    const KeyInput input = key_input(key, k);

    block(out, R"(
procedure edit;
var
   ID : $id_type$;
   clr : String80;
   firstname, lastname, fname, lname : String15;
   num : String10;
   key : String80;
   recnum, i : Integer;
   ch : char;
   quit, found, up, q, modified : boolean;
   textfile : text;

begin
   recnum := 1;
   $id_start$
   clr := spaces(78);
   quit := false;
   modified := false;
   if filesize(d) = 0 then
   begin
      beep;
      exit
   end;
   display_edit_screen;
   clear_fields(#39);
   seek(d,recnum-1);
   read(d,rec);
   display_data;
   repeat;
      fwrite(64,2,f,'Record ');
      str(filepos(d):5,num);
      fwrite(72,2,f,num);
      fwrite(1,24,f,'<B>egin  <E>nd  <D>el  <F>ind  '+
      '<+>Forward  <->Back <C>hange  <P>rint  <ESC>');
      GoToXY(70,24);
      repeat
         GoToXY(1,23);
         Ch := ReadKey;
         ch := upcase(ch);
      until ch in ['A','B','C','D','E','N','+','-','F','P',F1,F2,F3,ESC];
   case(ch) of
   'B': begin
           recnum := 1;
           seek(d,recnum-1);
           read(d,rec);
           clear_fields(#32);
           display_data;
        end;
   'C': begin
           make_window(20,10,60,13,f,b);
           write('Change? (Y/N) ');
           repeat
              Ch := ReadKey;
              ch := upcase(ch);
           until ch in ['Y','N'];
           remove_window;
           if ch = 'Y' then
           begin
              modified := true;
              change_record(' ','C',modified);
              seek(d,recnum-1);
              write(d,rec)
           end;
        end;

   'D': begin
           make_window(10,10,70,13,f,b);
           write('Are you sure you want to delete this record? (Y/N) ');
           repeat until keypressed;
           remove_window;
           if yyes then
           begin
              init;
              seek(d,recnum-1);
)",
          {{"id_type", id_type(input)}, {"id_start", id_start(input)}});
    blanking_lines(out, d);
    block(out, R"(
              write(d,rec); { Write a space to all variables in record }
              clear_fields(#32)  { Clear screen fields }
           end;
        end;

   'E': begin
           seek(d,filesize(d)-1);
           read(d,rec);
           recnum := filepos(d);
           clear_fields(#32);
           display_data
        end;

   'P': begin
           print_record(true);
           remove_window;
           display_edit_screen;
           display_data
        end;

   '+': begin
           recnum := succ(recnum);
           if eof(d) then
           begin
              beep;
              make_window(20,10,60,13,f,b);
              write(' End of file reached.');
              delay(1000);
              remove_window;
              recnum := pred(recnum);
           end else
           begin
              seek(d,recnum-1);
              read(d,rec);
              clear_fields(#32);
              display_data
           end;
        end;
   '-': begin
           if recnum > 1 then recnum := pred(recnum);
           seek(d,recnum-1);
           read(d,rec);
           clear_fields(#32);
           display_data;
        end;

   'F': begin
           make_window(2,10,78,13,f,b);
           write('$prompt$ ');
           $id_input$;
           remove_window;
           find(ID,found);
           if found then
           begin
              recnum := filepos(d);
              seek(d,recnum-1);
              read(d,rec);
              clear_fields(#32);
              display_data
           end else
           begin
              make_window(20,10,60,13,f,b);
              beep;
              write('Record not found...');
              delay(1000);
              remove_window;
              seek(d,recnum-1);
              read(d,rec)
           end;
        end;

   F1 : help(29);

   end; { Case }

   quit := (ch = ESC) and not keypressed;
   if quit then
   begin
      make_window(20,10,60,13,f,b);
      write(' Quit? (Y/N) ');
      Ch := UpCase(ReadKey);
      write(ch);
      if ch = 'Y' then quit := true
      else quit := false;
      remove_window
   end;
   until quit;
   Remove_Window;
 {  if modified then sort }
end;

)",
          {{"prompt", quote_doubled(key.prompt)}, {"id_input", id_input(key, input)}});
}

}  // namespace t6
