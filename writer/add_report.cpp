// The procedures `add` (append records) and `report` (list the records that
// meet the criteria typed on a full-screen form) of the generated program.
#include <string>

#include "writer/text_util.h"
#include "writer/writer.h"

namespace t6 {
namespace {

// A char field is handled as a one-character String field.
bool compared_as_text(const Field& f) {
    FieldKind kind = field_kind(f.declaration);
    return kind == FieldKind::String || kind == FieldKind::Char;
}

void write_add(TextOut& out) {
    out.line(separator_line);
    block(out, R"(
procedure add;
var
   key : String80;
   ch, c : char;
   recnum : Integer;
   modified, add, up : boolean;

begin
   add := false;
   seek(d,filesize(d));
   recnum := filepos(d) + 1;
   display_edit_screen;
   textbackground(wb2);
   repeat
      ch := 'C';
      clear_fields(#254);
      init;
      FillChar(Rec,SizeOf(Rec),0);
      change_record(key,ch,modified);
      write(d,rec);
      Make_Window(20,13,60,16,wf2,wb2);
      write('Add another record? (Y/N) ');
      repeat Ch := ReadKey; until upcase(ch) in ['Y','N'];
      remove_window;
   until upcase(ch) <> 'Y';
   remove_window;
   { sort; }
end;

)");
}

// Labels 1 to 20 on the first line, 21 on every further line.
void label_list(TextOut& out, const Design& d) {
    std::string text;
    int counter = 0;
    for (int i = 1; i <= fields_in(d); ++i) {
        if (++counter > 20) {
            counter = 0;
            out.line(text);
            text.clear();
        }
        text += right_aligned(i, 2) + ",";
    }
    out.line(text + "EOD;");
    out.line();
}

// A number's text goes into a full-length String: str of a real writes past
// the declared length of a shorter one.
std::string criteria_declaration(const Field& f) {
    const std::string name = field_name(f.declaration);
    std::string type = ": String;";
    switch (field_kind(f.declaration)) {
    case FieldKind::String: type = field_type_part(f.declaration); break;
    case FieldKind::Char: type = ": String1;"; break;
    case FieldKind::Integer:
    case FieldKind::Real: break;
    }
    return "   " + name + "1," + name + "2" + type;
}

int entry_limit(const Field& f) {
    switch (field_kind(f.declaration)) {
    case FieldKind::String: return f.length;
    case FieldKind::Char: return 1;
    case FieldKind::Integer:
    case FieldKind::Real: break;
    }
    return 10;  // what a typed number criterion needs
}

std::string prompt_line(const Field& f) {
    return "   fwrite(" + decimal(prompt_start(f)) + "," + decimal(f.prompt_row) + ",b*16+f,'" +
           quote_doubled(f.prompt) + "');";
}

void entry_steps(TextOut& out, const Design& d) {
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) {
        const Field& f = d.fields[i];
        const std::string name1 = field_name(f.declaration) + "1";
        out.line(right_aligned(i, 2) + ":");
        out.line(name1 + " := '';");
        out.line("   EditLine(" + name1 + "," + decimal(entry_limit(f)) + "," + decimal(f.input_col) +
                 "," + decimal(f.input_row) + ",LegalChars,Term,Tc);");
        if (i > 1) {
            std::string back = "   If Tc = UpKey then goto " + right_aligned(i - 1, 2) + ";";
            if (i < n) back += " If Tc = Esc then goto EOD;";
            out.line(back);
        }
    }
    if (n == 1) out.line();
}

// Numbers reach `match` as text in the width of the numeric output.
void conversion_lines(TextOut& out, const Design& d) {
    for (int i = 1; i <= fields_in(d); ++i) {
        const std::string& decl = d.fields[i].declaration;
        const std::string name = field_name(decl);
        switch (field_kind(decl)) {
        case FieldKind::Integer:
            out.line("      str(rec." + name + ":" + decimal(d.places_before) + "," + name + "2);");
            break;
        case FieldKind::Real:
            out.line("      str(rec." + name + ":" + decimal(d.places_before) + ":" +
                     decimal(d.places_after) + "," + name + "2);");
            break;
        case FieldKind::String:
        case FieldKind::Char: break;
        }
    }
}

void match_test(TextOut& out, const Design& d) {
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) {
        const Field& f = d.fields[i];
        const std::string value =
            compared_as_text(f) ? field_name_blank(f.declaration) : field_name(f.declaration) + "2";
        std::string term = i == 1 ? "         if " : "         ";
        term += "(match(" + field_name(f.declaration) + "1," + value + "))";
        if (i < n) term += " and";
        out.line(term);
    }
}

void write_report(TextOut& out, const Design& d) {
    out.line(separator_line);
    out.line("procedure report;");
    out.line("label");
    label_list(out, d);
    out.line("var");
    out.line("   up, q, printer : boolean;");
    out.line("   ch : char;");
    for (int i = 1; i <= fields_in(d); ++i) out.line(criteria_declaration(d.fields[i]));
    block(out, R"(

begin
   printer := false;
   textbackground(black);
   make_window(1,1,79,25,black,black);
   fwrite(7,1,b*16+f,'Key in search info, or Press ENTER for fields not wanted.');
   fwrite(7,3,b*16+f,'>     <     >=     <=       are valid operators.');
)");
    out.line("   fwrite(2,2,white,'" + std::string(76, '\xC4') + "');");
    for (int i = 1; i <= fields_in(d); ++i) out.line(prompt_line(d.fields[i]));
    entry_steps(out, d);
    block(out, R"(
   EOD:
   make_window(20,10,60,13,f,b);
   write(' Output to printer? (Y/N) ');
   if yes then printer := true;
   remove_window;
   cls;
   seek(d,0);
   while not eof(d) do
   begin
      read(d,rec);
)");
    conversion_lines(out, d);
    block(out, R"(
      if keypressed then if abort then
      begin
         remove_window;
         exit
      end;
      with rec do
      begin
)");
    match_test(out, d);
    block(out, R"(
      then print_record(printer);
      end;
   end;
   if not printer then Ch := ReadKey;
   remove_window;
end;

)");
}

}  // namespace

void write_add_report(TextOut& out, const Design& d, const KeyFacts&) {
    write_add(out);
    write_report(out, d);
}

}  // namespace t6
