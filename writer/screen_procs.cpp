// The screen and search procedures of the generated program: the empty
// form, the formula display, blanking the input areas, the key search, the
// record display and two small helpers.
#include <string>

#include "design/text_util.h"
#include "writer/writer.h"

namespace t6 {
namespace {

// 1-based position of the first comma; 0 when there is none.
long first_comma(std::string_view text) {
    auto p = text.find(',');
    return p == std::string_view::npos ? 0 : static_cast<long>(p) + 1;
}

// Width of the area of a number or formula: the places before and after
// the point, the point, and the position of a first comma in its text.
long numeric_width(const Design& d, std::string_view text) {
    // With 6 places before and 2 after, a text without a comma gives 6 + 2 + 1 = 9; one whose
    // first comma is its fourth character gives 13.
    return long{d.places_before} + d.places_after + 1 + first_comma(text);
}

// Writes the fixed part of the form: the title, two lines across and the prompts. Values are left
// to display_data, so the browser calls this first and display_data after it. The local constant
// title hides the global Title within the procedure.
void display_edit_screen(TextOut& out, const Design& d) {
    out.line(separator_line);
    block(out, R"(
procedure display_edit_screen;
const
   title = '$title$';
var
   temp : String80;
   up,q : boolean;
begin
Make_Window(1,1,79,25,0,0);
cls;
   TextBackground(0);
      temp := Strings(77,#196);
      fwrite(1,3,9,temp);
      fwrite(1,23,9,temp);
      GoToXY($title_col$,1);
      Writeln(title);)",
          {{"title", quote_doubled(d.title)}, {"title_col", title_col(d)}});
    for (int i = 1; i <= fields_in(d); ++i) {
        const Field& f = d.fields[i];
        // Quotes are doubled because the prompt lands inside a Pascal literal, which a single one
        // would end early.
        block(out, R"(
GoToXY($col$,$row$);
write('$prompt$');)",
              {{"col", prompt_start(f)}, {"row", f.prompt_row}, {"prompt", quote_doubled(f.prompt)}});
    }
    out.line("end;");
}

void formulas(TextOut& out, const Design& d) {
    out.line(" ");
    block(out, R"(
procedure formulas;
{ Display computed formulas }
var
   i : Integer;
begin
   with rec do
   begin
)");
    // The old result is blanked before the new one is written, as a shorter number would leave the
    // tail of a longer one on screen. Places of 6 and 2 blank 9 columns.
    const long width = long{d.places_before} + d.places_after + 1;
    for (int k = 1; k <= formulas_in(d); ++k) {
        const Formula& f = d.formulas[k];
        block(out, R"(
      GoToXY($col$,$row$);
      write(spaces($width$));
      GoToXY($col$,$row$);
      write($formula$);)",
              {{"col", f.col}, {"row", f.row}, {"width", width}, {"formula", f.text}});
    }
    out.line("   end;");
    out.line("end;");
}

void clear_fields(TextOut& out, const Design& d) {
    block(out, R"(
procedure clear_fields(ch:char);
var temp : String80;
begin
   textbackground(blue);
)");
    auto area = [&](long width, long col, long row) {
        block(out, R"(
   temp := spaces($width$);
   fwrite($col$,$row$,31,temp);)",
              {{"width", width}, {"col", col}, {"row", row}});
    };
    for (int i = 1; i <= fields_in(d); ++i) {
        const Field& f = d.fields[i];
        // A String is blanked over its length. The other kinds, Char included, take the numeric
        // width, as display_data writes them with the design's places.
        const long width = f.declaration.kind() == FieldKind::String
                               ? long{f.length}
                               : numeric_width(d, f.declaration.text());
        area(width, f.input_col, f.input_row);
    }
    for (int k = 1; k <= formulas_in(d); ++k) {
        const Formula& f = d.formulas[k];
        area(numeric_width(d, f.text), f.col, f.row);
    }
    out.line("end;");
    out.line();
}

// Writes a search in two passes: halving, which relies on the file being sorted by key, then a
// scan from the last record back, which finds records added since. On success rec holds the match
// and the file stands just past it, so the browser can take filepos(d) as the 1-based record
// number.
void find(TextOut& out, const Design& d, const KeyFacts& k) {
    const Field& key = d.fields[k.key];
    const bool string_key = k.key_is_string;
    // Has to agree with key_input in the browser, which picks the type of the variable passed as
    // RecID.
    const bool real_key =
        !string_key && !k.key_is_integer && key.declaration.kind() == FieldKind::Real;

    block(out, R"(
procedure find(RecID:$param$;var found:boolean);
{ Binary search procedure }
var
   mid, lo, hi, rec_count, i, n, counter  : Integer;
   key_search, collided    : boolean;
   ID $type_part$

begin)",
          {{"param", string_key ? "String80" : real_key ? "real" : "Integer"},
           {"type_part", key.declaration.type_part()}});
    // A String key meets without regard to case.
    if (string_key) out.line("   RecID := uppercase(RecID);");
    // With 5 records and a key above them all, mid runs 2, 3, 4 and 4 again, where it meets lo and
    // sets collided. The record at mid is still compared in that round, which a file of one record
    // depends on. The integer halving keeps mid below hi, so seek stays within the records. An
    // empty file skips both loops and leaves found false.
    block(out, R"(
   rec_count := filesize(d);
   hi := rec_count;
   i := 0;
   lo := 0;
      key_search := false; found := false; collided := false;
      mid := (lo + hi) div 2;    { Calc first midpoint }
      if rec_count > 0 then      { Don't search if file is empty }
    repeat
       seek(d,MID);
       counter := mid;
       read(d,rec);
       ID := rec.$key$; $upper_id$
           { Was there a collision between MID & LO or MID & HI? }
      if (lo = mid) OR (hi = mid) then collided := true;
      if $same_key$ then  { Found it! }
      begin
          found := true;             { Set found flag... }
          key_search := true;        { ...and function value... }
      end
      else
      begin
          if RecID > ID then lo := mid
            else hi := mid;             { Halve the field }
          mid := (lo + hi) div 2;       { Recalc the midpoint }
      end;
    until collided or found;
    if not found then
    begin
       make_window(10,15,70,18,f,b);
       write(' Binary search failed. Attempting sequential search...');
       n := filesize(d);
       for i := n downto 1 do  { Search backwards sequentially }
       begin                   { Because new data is at the end }
          seek(d,i-1);         { Until the file is sorted. }
          read(d,rec);
          ID := rec.$key$; $upper_id$
          if $same_key$ then
          begin
             found := true;
             remove_window;
             exit
          end;
       end;
       remove_window;
   end;
end;


)",
          {{"key", key.declaration.name_blank()},
           {"upper_id", string_key ? "ID := uppercase(ID);" : ""},
           {"same_key", string_key ? "match(RecID,ID)" : "RecID = ID"}});
}

void display_data(TextOut& out, const Design& d) {
    block(out, R"(
procedure display_data;
var
   rec_num, i : Integer;
   temp : String80;
   num : String5;

begin
   with rec do
   begin
      textbackground(blue);
)");
    for (int i = 1; i <= fields_in(d); ++i) {
        const Field& f = d.fields[i];
        const std::string name(f.declaration.name_blank());
        switch (f.declaration.kind()) {
        case FieldKind::String:
            block(out, "        fwrite($col$,$row$,b*16+f,$name$);",
                  {{"col", f.input_col}, {"row", f.input_row}, {"name", name}});
            break;
        case FieldKind::Real:
            // The first number is the least width of the whole value, not the digits before the
            // point: places of 6 and 2 write 3.5 as two blanks and 3.50.
            block(out, R"(
         GoToXY($col$,$row$);
         write($name$:$before$:$after$);)",
                  {{"col", f.input_col},
                   {"row", f.input_row},
                   {"name", name},
                   {"before", d.places_before},
                   {"after", d.places_after}});
            break;
        case FieldKind::Integer:
        case FieldKind::Char:
            block(out, R"(
         GoToXY($col$,$row$);
         write($name$:$before$);)",
                  {{"col", f.input_col}, {"row", f.input_row}, {"name", name}, {"before", d.places_before}});
            break;
        }
    }
    // The procedure formulas is written only when the design has formulas, so the call needs the
    // same test as write_screen_procs.
    if (formulas_in(d) > 0) out.line("   formulas;");
    out.line("   end;");
    out.line("end;");
    out.line();
}

// Neither procedure depends on the design. format leaves text that is no number as it was and pads
// both cases to 7 columns: 12.5 with b = 0 and e = 2 becomes 12.50 behind two blanks. readchar
// serves the Char fields of key_personal_data.
void format_and_readchar(TextOut& out) {
    block(out, R"(
procedure format(var tamount:String10; b,e:Integer);
var
   num  : real;
   code : Integer;

begin
   val(tamount,num,code);
   if code = 0 then        { If a legal real number }
   str(num:b:e,tamount);   { Convert to fixed point format }
   tamount := spaces(7-length(tamount))+tamount
end;

procedure readchar(var ch:char;x,y:Integer);
begin
   GoToXY(x,y);
   Ch := ReadKey;
   write(ch);
end;

)");
}

}  // namespace

void write_screen_procs(TextOut& out, const Design& d, const KeyFacts& k) {
    display_edit_screen(out, d);
    // formulas has to come before display_data, which calls it.
    if (formulas_in(d) > 0) formulas(out, d);
    out.line();
    clear_fields(out, d);
    find(out, d, k);
    display_data(out, d);
    format_and_readchar(out);
}

}  // namespace t6
