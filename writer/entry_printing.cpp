// Record entry and printing of the generated program: the input procedure
// that walks the form field by field, its entry point, and the printout of
// one record.
#include <string>

#include "writer/text_util.h"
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

// The read of one field, by its kind.
std::string input_statement(const Field& f) {
    const std::string name = field_name_blank(f.declaration);
    const std::string xy = decimal(f.input_col) + "," + decimal(f.input_row);
    switch (field_kind(f.declaration)) {
    case FieldKind::String:
        return "      EditLine(" + name + "," + decimal(f.length) + "," + xy + ",LegalChars,Term,Tc);";
    case FieldKind::Char:
        return "      readchar(" + name + "," + decimal(f.prompt_end_col) + "," + decimal(f.prompt_row) + ");";
    case FieldKind::Integer:
        return "      getintval(" + name + "," + xy + ",up,q);";
    case FieldKind::Real:
        return "      getrealval(" + name + "," + xy + ",up,q);";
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
   temp, num : String5;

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
        out.line(right_aligned(i, 2) + ":" + input_statement(d.fields[i]));
        // Going back is offered on fields 2 to 29 only.
        if (i >= 2 && i <= 29)
            out.line("   display_data; If Tc = UpKey then goto " + right_aligned(i - 1, 2) + ";");
        out.line("   If Tc = Esc then goto EOD;");
    }
    out.line("EOD:");
    if (formulas_in(d) > 0) out.line("   formulas;");
    out.line("   end;");
    out.line("end;");
    out.line();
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
    const std::string w = same_row_follows ? "write" : "Writeln";
    out.line("      if printer then " + w + "(lst," + value + ");");
    out.line("      " + w + "(" + value + ");");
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
    const std::string b = decimal(d.places_before);
    const std::string e = decimal(d.places_after);
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) {
        const Field& f = d.fields[i];
        const bool shares = i < n && d.fields[i + 1].prompt_row == f.prompt_row;
        const std::string g = field_name(f.declaration);
        switch (field_kind(f.declaration)) {
        case FieldKind::String:
            print_pair(out, shares,
                       g + ",spaces(" + decimal(long{f.length} + 2) + "-length(" + g + "))");
            break;
        case FieldKind::Real:
            print_pair(out, shares, g + ":" + b + ":" + e);
            break;
        case FieldKind::Integer:
        case FieldKind::Char:
            print_pair(out, shares, g + ":" + b);
            break;
        }
    }
    const int m = formulas_in(d);
    for (int k = 1; k <= m; ++k) {
        const bool shares = k < m && d.formulas[k + 1].row == d.formulas[k].row;
        print_pair(out, shares, d.formulas[k].text + ",'  '");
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
