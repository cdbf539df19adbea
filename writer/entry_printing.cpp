// Record entry and printing of the generated program: the input procedure
// that walks the form field by field, its entry point, and the printout of
// one record.
#include <string>

#include "design/text_util.h"
#include "writer/writer.h"

namespace t6 {
namespace {

// Labels 1 to n with a line break before every multiple of 21, the last
// followed by the exit label.
void label_list(TextOut& out, int n) {
    std::string line;
    for (int i = 1; i <= n; ++i) {
        if (i % 21 == 0) {
            out.line(line);
            line.clear();
        }
        line += right_aligned(i, 2) + ",";
    }
    out.line(line + "EOD;");
}

// The read of one field, by its kind: a char is read right after its prompt.
std::string input_statement(const Field& f) {
    const std::string name(f.declaration.name_blank());
    switch (f.declaration.kind()) {
    case FieldKind::String:
        return filled("EditLine($name$,$length$,$col$,$row$,LegalChars,Term,Tc);",
                      {{"name", name}, {"length", f.length}, {"col", f.input_col}, {"row", f.input_row}});
    case FieldKind::Char:
        return filled("readchar($name$,$col$,$row$);",
                      {{"name", name}, {"col", f.prompt_end_col}, {"row", f.prompt_row}});
    case FieldKind::Integer:
        return filled("getintval($name$,$col$,$row$,up,q);",
                      {{"name", name}, {"col", f.input_col}, {"row", f.input_row}});
    case FieldKind::Real:
        return filled("getrealval($name$,$col$,$row$,up,q);",
                      {{"name", name}, {"col", f.input_col}, {"row", f.input_row}});
    }
    return {};
}

void key_personal_data(TextOut& out, const Design& d) {
    block(out, R"(
procedure key_personal_data(var modified:boolean);
{ Main input procedure }
label
)");
    const int n = fields_in(d);
    label_list(out, n);
    block(out, R"(

var
   add, up, q : boolean;
   temp, num : String10;

begin
   setcurs(7);
   fwrite(64,2,f,'Record ');
   str(filepos(d)+1:5,num);
   fwrite(72,2,f,num);
   with rec do
   begin
      if not modified then init;
)");
    for (int i = 1; i <= n; ++i) {
        block(out, "$label$:      $input$",
              {{"label", right_aligned(i, 2)}, {"input", input_statement(d.fields[i])}});
        // Going back is offered on fields 2 to 29 only.
        if (i >= 2 && i <= 29)
            block(out, "   display_data; If Tc = UpKey then goto $back$;",
                  {{"back", right_aligned(i - 1, 2)}});
        out.line("   If Tc = Esc then goto EOD;");
    }
    out.line("EOD:");
    if (formulas_in(d) > 0) out.line("   formulas;");
    block(out, R"(
   end;
end;

)");
}

void change_record(TextOut& out) {
    out.line(separator_line);
    block(out, R"(
procedure change_record(key:String80; c:char; var modified:boolean);

var
   num : String5;
   rec_num, checknumber, i, row : Integer;
   q, up, add : boolean;
   tday, ttype, tamount, ret, act : String12;
   issued : String40;
   check : String80;
   temp : String80;
   edit : boolean;
   ch : char;

begin
   row := 18;
   modified := true;
   with rec do
   begin
      add  := false;
      edit := false;
      q := false;
      ret := '';
      act := '';
      tday := '';
      ttype := '';
      tamount := '';
      key_personal_data(modified);
   end;
end;
)");
    out.line(separator_line);
    out.line();
}

// The printer line and the screen line of one value; `value` is what goes
// into write() after the file argument.
void print_pair(TextOut& out, bool same_row_follows, const std::string& value) {
    block(out, R"(
      if printer then $write$(lst,$value$);
      $write$($value$);)",
          {{"write", same_row_follows ? "write" : "Writeln"}, {"value", value}});
}

void print_record(TextOut& out, const Design& d) {
    block(out, R"(
procedure print_record(printer:boolean);
var
   l : Integer;

begin
   with rec do
   begin
      if printer then begin write(lst,normal); Writeln(lst); end;
      Writeln;
)");
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) {
        const Field& f = d.fields[i];
        const bool shares = i < n && d.fields[i + 1].prompt_row == f.prompt_row;
        const std::string name(f.declaration.name());
        switch (f.declaration.kind()) {
        case FieldKind::String:
            // padded to its length and two blanks
            print_pair(out, shares,
                       filled("$name$,spaces($width$-length($name$))",
                              {{"name", name}, {"width", long{f.length} + 2}}));
            break;
        case FieldKind::Real:
            print_pair(out, shares,
                       filled("$name$:$before$:$after$",
                              {{"name", name}, {"before", d.places_before}, {"after", d.places_after}}));
            break;
        case FieldKind::Integer:
        case FieldKind::Char:
            print_pair(out, shares, filled("$name$:$before$", {{"name", name}, {"before", d.places_before}}));
            break;
        }
    }
    const int m = formulas_in(d);
    for (int k = 1; k <= m; ++k) {
        const bool shares = k < m && d.formulas[k + 1].row == d.formulas[k].row;
        print_pair(out, shares, filled("$formula$,'  '", {{"formula", d.formulas[k].text}}));
    }
    block(out, R"(
   end;
   if printer then Writeln(lst);
   Writeln;
end;

)");
}

}  // namespace

void write_entry_printing(TextOut& out, const Design& d, const KeyFacts&) {
    key_personal_data(out, d);
    change_record(out);
    print_record(out, d);
}

}  // namespace t6
